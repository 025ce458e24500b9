// A named script variable and the variable table that spaces and namespaces keep their
// variables in. Names are stored lower case; the table compares them exactly.
#pragma once

#include "core/MapStringToClass.h"
#include "core/RefString.h"
#include "script/GameValue.h"
#include "script/debug/IDebugVariable.h"

#include <cstdint>

class ParamArchive;

// One variable: its lower-case name, its value and the read-only flag of its last assignment.
class GameVariable : public IDebugVariable
{
public:
  using RelocatableTag = void; // held by value in the table's buckets; nothing points at it but debugger views

  GameVariable() = default;
  GameVariable(const char *name, const GameValue &value, bool readOnly)
      : _name(name), _value(value), _readOnly(readOnly)
  {
  }
  GameVariable(const GameVariable &) = default;
  GameVariable &operator=(const GameVariable &) = default;
  ~GameVariable() = default;

  // The key under which the table keeps the variable.
  const char *GetKey() const { return _name.Text(); }
  char *GetName(char *buffer, int32_t size) const override;
  IDebugValue *GetValue() const override;
  // The read-only flag.
  bool IsReadOnly() const { return _readOnly; }
  // Saves or loads "name", the value and "readOnly"; in the second loading pass a name
  // that differs from the variable's is code 3.
  int32_t Serialize(ParamArchive &archive);

  RefString _name;        // always lower case
  GameValue _value;       // the current value; shares its data
  bool _readOnly = false; // the flag given by the last assignment
};

// A table of variables by name: 15 buckets when new or cleared, iterated bucket by bucket
// and in insertion order within a bucket; a failed lookup gives a shared not-found slot.
using GameVariableTable = MapStringToClass<GameVariable>;

// Lists the variables of table for a debugger: stores each variable's view at
// array[index] and advances index; answers true when the array is full (index reached
// capacity) while variables remain, false after the last variable.
bool CollectVariables(GameVariableTable &table, IDebugVariable **array, int32_t capacity, int32_t &index);
