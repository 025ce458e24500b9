// The descriptors of the script vocabulary: the operator objects of nular, unary and binary
// operations with their declared types, the table entries that name them, the groups that
// collect the overloads of one name, and the kinds of call-stack frame a saved script is
// rebuilt from.
#pragma once

#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "script/GameType.h"
#include "script/GameValue.h"
#include "script/ScriptBlockPool.h"

#include <cstdint>

class CallStackItem;
class GameState;
class GameVarSpace;

// The operation of a nular operator (a name without argument).
using NularFunction = GameValue (*)(GameState *state);
// The operation of a unary function.
using UnaryFunction = GameValue (*)(GameState *state, const GameValue &argument);
// The operation of a binary operator.
using BinaryFunction = GameValue (*)(GameState *state, const GameValue &left, const GameValue &right);
// A binary operation of two numbers giving a number, without any report.
using ScalarFunction = float (*)(float left, float right);
// A binary operation over a number on the right whose result, in the usual case, is a number
// held in a value of the left operand (an element read): true with that number and nothing
// recorded; false, with nothing done, where the operation itself must run.
using HeldNumberFunction = bool (*)(const GameValue &left, float right, float &number);
// A binary operation whose right operand is an array of two, given its two elements.
using PairFunction = GameValue (*)(GameState *state, const GameValue &left, const GameValue &first,
                                   const GameValue &second);
// Makes an empty frame of one class (count 0; the caller holds it through a shared
// reference) below parent, its variable space hanging below parentVariables.
using CallStackFactory = CallStackItem *(*)(CallStackItem *parent, GameVarSpace *parentVariables, GameState *state,
                                            bool serialize);

// A nular operation with its result type.
class NularOperator : public RefCount
{
public:
  NularOperator(NularFunction callback, const GameType &resultType) : _callback(callback), _resultType(resultType) {}

  NularFunction _callback; // the operation
  GameType _resultType;    // declared result type
};

// A unary operation with its result and argument types.
class UnaryOperator : public RefCount
{
public:
  UnaryOperator(UnaryFunction callback, const GameType &resultType, const GameType &argType)
      : _callback(callback), _resultType(resultType), _argType(argType)
  {
  }

  UnaryFunction _callback; // the operation
  GameType _resultType;    // declared result type
  GameType _argType;       // accepted argument type
};

// A binary operation with its result and operand types.
class BinaryOperator : public RefCount
{
public:
  BinaryOperator(BinaryFunction callback, const GameType &resultType, const GameType &leftType,
                 const GameType &rightType)
      : _callback(callback), _resultType(resultType), _leftType(leftType), _rightType(rightType)
  {
  }

  BinaryFunction _callback; // the operation
  GameType _resultType;     // declared result type
  GameType _leftType;       // accepted left operand type
  GameType _rightType;      // accepted right operand type
  // The operation only reads its operands: it runs no script code, pushes no frame and
  // changes no variable, so the virtual machine may hand it values that stay where they
  // are (in a variable, in an instruction) instead of counted copies.
  bool _readsOnly = false;
  // The same operation on the operands' numbers when it is one of two numbers giving a number
  // that never reports (the callback then gives a number of what this gives): the virtual
  // machine may then compute it without making values for the operands or the result. Null
  // for the others.
  ScalarFunction _scalar = nullptr;
  // The same operation for a right operand that is an array of two elements, given the two
  // values themselves (read, never kept by reference): the virtual machine may then skip
  // building the array of a pair written in the code ("a set [i, v]"). Null for the others.
  PairFunction _pair = nullptr;
  // The operation reads its right operand only while it runs and changes no variable a
  // running script can see before it is done with it (what it keeps, such as the code of a
  // frame it pushes, it holds counted): the virtual machine may hand it the value of a local
  // variable where it is held instead of a counted copy on the stack ("x call _f").
  bool _readsRightInPlace = false;
  // The same operation for a number on the right where it gives a number held in a value of
  // the left operand ("a select i" of a number element): the virtual machine may then take
  // that number without making a value of it or asking the operands their types (the
  // function answers only for an array on the left, for which the overload of ARRAY and SCALAR
  // is the one chosen). Null for the others.
  HeldNumberFunction _heldNumber = nullptr;
};

// A nular operator as registered: its name as written, the lower-case name, the operator.
struct NularOperatorEntry
{
  using RelocatableTag = void;

  RefString _name;         // as written in the table, any case
  RefString _lowerName;    // the name with A-Z lower-cased; the map key
  Ref<NularOperator> _op;  // the operation

  NularOperatorEntry() = default;
  NularOperatorEntry(const GameType &resultType, const char *name, NularFunction callback);
  // The key under which the state's map keeps the entry.
  const char *GetKey() const { return _lowerName.Text(); }
};

// The overloads of one name in registration order: one list shared by the state's group and
// every instruction compiled with it, so that a copy counts one reference. Adding to a list
// that others share copies it first: each holder keeps the overloads as they were when it
// took them.
template <class Entry> class OverloadList
{
public:
  using RelocatableTag = void; // one handle, nothing points at it

  int32_t Size() const { return _list ? _list->_entries.Size() : 0; }
  // The capacity of the list's storage.
  int32_t MaxSize() const { return _list ? _list->_entries.MaxSize() : 0; }
  const Entry &operator[](int32_t i) const { return _list->_entries[i]; }
  const Entry *begin() const { return _list ? _list->_entries.Data() : nullptr; }
  const Entry *end() const { return _list ? _list->_entries.Data() + _list->_entries.Size() : nullptr; }
  // Appends an overload.
  void Add(const Entry &entry) { Own()._entries.Add(entry); }
  // Sets the capacity of the storage to n entries.
  void Realloc(int32_t n)
  {
    if (_list)
      Own()._entries.Realloc(n);
  }

private:
  // The counted list; released by whichever thread drops the last holder.
  struct List : public RefCount
  {
    AutoArray<Entry, MemAllocScriptPool> _entries; // recycled storage
  };
  // The list, made or copied so that nothing else holds it.
  List &Own()
  {
    if (!_list)
      _list = new List;
    else if (_list->RefCounter() > 1)
    {
      Ref<List> copy = new List;
      copy->_entries = _list->_entries;
      _list = copy;
    }
    return *_list;
  }

  Ref<List> _list; // null until the first overload
};

// A unary function as registered.
struct UnaryOperatorEntry
{
  using RelocatableTag = void;

  RefString _name;        // as written in the table, any case
  RefString _lowerName;   // the name with A-Z lower-cased; in a state shared with the group's key
  Ref<UnaryOperator> _op; // the operation

  UnaryOperatorEntry() = default;
  UnaryOperatorEntry(const GameType &resultType, const char *name, UnaryFunction callback, const GameType &argType);
};

// A binary operator as registered.
struct BinaryOperatorEntry
{
  using RelocatableTag = void;

  RefString _name;         // as written in the table, any case
  RefString _lowerName;    // the name with A-Z lower-cased; in a state shared with the group's key
  int32_t _priority = 0;   // higher binds tighter
  Ref<BinaryOperator> _op; // the operation

  BinaryOperatorEntry() = default;
  BinaryOperatorEntry(const GameType &resultType, const char *name, int32_t priority, BinaryFunction callback,
                      const GameType &leftType, const GameType &rightType);
};

// The overloads of one unary function name.
struct UnaryOperatorGroup
{
  using RelocatableTag = void;

  // In registration order; shared with every compiled instruction that copies the group.
  OverloadList<UnaryOperatorEntry> _overloads;
  RefString _name;                          // the name of the first entry, case as written
  RefString _key;                           // the lower-case name; the map key

  // The key under which the state's map keeps the group.
  const char *GetKey() const { return _key.Text(); }
  // The first overload whose argument type intersects argType, or null.
  const UnaryOperatorEntry *Choose(const GameType &argType) const;
};

// The overloads of one binary operator name.
struct BinaryOperatorGroup
{
  using RelocatableTag = void;

  // In registration order; shared with every compiled instruction that copies the group.
  OverloadList<BinaryOperatorEntry> _overloads;
  RefString _name;                           // the name of the first entry, case as written
  RefString _key;                            // the lower-case name; the map key
  int32_t _priority = 0;                     // the first entry's priority; the compiler uses it

  // The key under which the state's map keeps the group.
  const char *GetKey() const { return _key.Text(); }
  // The first overload whose left and right types intersect leftType and rightType, or null.
  const BinaryOperatorEntry *Choose(const GameType &leftType, const GameType &rightType) const;
};

// A kind of call-stack frame by the name it is saved under.
struct CallStackKind
{
  using RelocatableTag = void;

  CallStackFactory _factory; // makes an empty frame of the kind
  RefString _name;           // the saved name
};
