// A named script variable and the variable table that spaces and namespaces keep their
// variables in. Names are stored lower case; the table compares them exactly.
#pragma once

#include "core/MapStringToClass.h"
#include "core/RefString.h"
#include "script/GameValue.h"
#include "script/ScriptBlockPool.h"
#include "script/debug/IDebugVariable.h"

#include <atomic>
#include <cstdint>
#include <cstring>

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
  // The same sharing the name's text (already lower case).
  GameVariable(const RefString &name, const GameValue &value, bool readOnly)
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
// Its storage is recycled: frames declare "_this" or "_x" in a table of their own at every
// step of a loop.
// Names are compared as texts; the same text (a name compiled once and shared by the
// variables made from it) is equal at once.
struct GameVariableTraits : MapClassTraits<GameVariable>
{
  static int CmpKey(const char *a, const char *b) { return a == b ? 0 : std::strcmp(a, b); }
};

using GameVariableTable = MapStringToClass<GameVariable, AutoArray<GameVariable, MemAllocScriptPool>,
                                           GameVariableTraits, MemAllocScriptPool>;

// The count of changes, anywhere in the process, that can make a lookup along a chain of
// local spaces find another variable: a variable table's variables added, removed or moved
// (every new stamp below), a space built or destroyed. While it stays the same, every chain
// of spaces holds the same spaces with the same variables at the same addresses, so a lookup
// remembered from the same first space is still right without walking the chain again.
class GameVarChainEpoch
{
public:
  static uint64_t Current() { return _epoch.load(std::memory_order_relaxed); }
  static void Advance() { _epoch.fetch_add(1, std::memory_order_relaxed); }

private:
  static inline std::atomic<uint64_t> _epoch{1};
};

// A variable table that takes a new stamp, unique in the process, whenever variables are
// added or removed or the table is emptied or rebuilt. While the stamp stays the same the
// table holds the same variables at the same addresses, so a lookup remembered with the
// stamp is still right. A table that never held a variable has the stamp 0.
class StampedVariableTable : public GameVariableTable
{
public:
  int32_t Insert(const GameVariable &item)
  {
    int32_t bucket = GameVariableTable::Insert(item);
    Restamp();
    return bucket;
  }
  bool Remove(const char *key)
  {
    bool removed = GameVariableTable::Remove(key);
    Restamp();
    return removed;
  }
  void Rehash(int32_t n)
  {
    GameVariableTable::Rehash(n);
    Restamp();
  }
  void Reserve(int64_t n)
  {
    GameVariableTable::Reserve(n);
    Restamp();
  }
  void Clear(bool reset = false)
  {
    GameVariableTable::Clear(reset);
    Restamp();
  }
  void Compact()
  {
    GameVariableTable::Compact();
    Restamp();
  }
  // The stamp of the last change.
  uint64_t Stamp() const { return _stamp; }

private:
  void Restamp();

  uint64_t _stamp = 0;
};

// The full hash of a lower-case variable name, computed once (when code is compiled or a
// frame is built) and handed to the lookups that take it.
inline uint32_t GameVariableHash(const char *name) { return StringHash(name, 0); }

// A lower-case variable name with its hash, for code that uses the same name again and
// again (the variables frames declare for their code).
struct GameVariableName
{
  RefString _name; // lower case
  uint32_t _hash = 0;

  GameVariableName() = default;
  explicit GameVariableName(const RefString &name) : _name(name), _hash(GameVariableHash(name.Text())) {}
};

// Lists the variables of table for a debugger: stores each variable's view at
// array[index] and advances index; answers true when the array is full (index reached
// capacity) while variables remain, false after the last variable.
bool CollectVariables(GameVariableTable &table, IDebugVariable **array, int32_t capacity, int32_t &index);
