// GameVarSpace, a local variable scope. Every evaluation context and call-stack frame has
// one, chained to the space of the code that called it, so code sees its callers' locals.
#pragma once

#include "script/GameDataScalar.h"
#include "script/GameValue.h"
#include "script/GameVariable.h"

class GameVarSpace;
class ParamArchive;

// A lookup along a chain of spaces that one instruction remembers: the spaces of the chain
// that held variables, each with its table's stamp, up to the space that had the name (or
// to the end of the chain when none had it), and the variable found. The next lookup from
// a chain with the same spaces and stamps takes the variable without hashing or comparing
// names. It is checked from the live chain inwards out, so a space that has gone is never
// touched; a new space at the same address has another stamp once it holds variables, and
// spaces without variables cannot hold the name, so they are passed over.
struct GameVarLookupCache
{
  static constexpr int32_t MaxSpaces = 4; // longer chains are not remembered

  const GameVarSpace *_spaces[MaxSpaces];
  uint64_t _stamps[MaxSpaces];
  int32_t _count = -1;               // spaces remembered; -1 when nothing is
  GameVariable *_variable = nullptr; // in the last space remembered; null: no space had it
  // The space the last lookup started from and the chain epoch then (GameVarChainEpoch):
  // the same space in the same epoch has the same answer without a walk.
  const GameVarSpace *_start = nullptr;
  uint64_t _epoch = 0;

  // Whether the chain from space still holds what was remembered.
  bool Matches(const GameVarSpace *space) const;
};

// The variables of one scope with a link to the enclosing scope. The owner of a space
// keeps it alive as long as the spaces whose parent it is. Names given here must already
// be lower case.
class GameVarSpace
{
public:
  // An empty scope below parent (null for none).
  GameVarSpace(GameVarSpace *parent, bool serialize) : _parent(parent), _serialize(serialize)
  {
    GameVarChainEpoch::Advance();
  }
  // An empty scope without parent.
  explicit GameVarSpace(bool serialize) : _serialize(serialize) { GameVarChainEpoch::Advance(); }
  // A space built later at the same address starts another chain: remembered lookups
  // from this one must not be taken for it.
  ~GameVarSpace() { GameVarChainEpoch::Advance(); }
  GameVarSpace(const GameVarSpace &) = delete;
  GameVarSpace &operator=(const GameVarSpace &) = delete;

  // Looks name up in this space and then the enclosing ones: true with the variable's value,
  // or false with the shared nil.
  bool VarGet(const char *name, GameValue &value) const;
  // The same for a name hashed beforehand (GameVariableHash).
  bool VarGet(const char *name, uint32_t hash, GameValue &value) const;
  // The same remembering the lookup in cache.
  bool VarGet(const char *name, uint32_t hash, GameValue &value, GameVarLookupCache &cache) const;
  // The innermost variable of the name along the chain, or null.
  GameVariable *FindVariable(const char *name, uint32_t hash) const;
  // The same, the lookup taken from cache when the chain has not changed, else made and
  // remembered there.
  [[gnu::always_inline]] GameVariable *FindVariable(const char *name, uint32_t hash, GameVarLookupCache &cache) const
  {
    if (cache._start == this && cache._epoch == GameVarChainEpoch::Current())
      return cache._variable;
    return FindVariableAgain(name, hash, cache);
  }
  // Assigns the innermost existing variable of the name along the chain (false), or creates
  // it in this space (true). Warns when a value that cannot be saved goes into a space that
  // is saved; the assignment happens all the same.
  bool VarSet(const char *name, const GameValue &value, bool readOnly);
  // The same for a name hashed beforehand; a created variable shares the name's text.
  bool VarSet(const RefString &name, uint32_t hash, const GameValue &value, bool readOnly);
  // The same remembering the lookup in cache; value is moved into the variable.
  bool VarSet(const RefString &name, uint32_t hash, GameValue &value, bool readOnly, GameVarLookupCache &cache)
  {
    // The remembered variable, and a value that raises no serialization warning here.
    float number;
    if (cache._start == this && cache._epoch == GameVarChainEpoch::Current() && cache._variable &&
        (!_serialize || value.IsEmpty() || value.GetPlainNumber(number)))
    {
      cache._variable->_value = std::move(value);
      cache._variable->_readOnly = readOnly;
      return false;
    }
    return VarSetAgain(name, hash, value, readOnly, cache);
  }
  // Declares name in this space with the shared nil unless this space has it, so that it
  // hides a variable of the same name further out.
  void VarLocal(const char *name);
  // Declares and sets name in this space's own table (VarLocal, then VarSet here), for a
  // name hashed beforehand.
  void VarSetOwn(const RefString &name, uint32_t hash, const GameValue &value, bool readOnly);
  // The same remembering the lookup in cache.
  void VarSetOwn(const RefString &name, uint32_t hash, const GameValue &value, bool readOnly,
                 GameVarLookupCache &cache);
  // VarSetOwn of a number, not read-only: a variable of this space that holds a number in
  // its value (GameValue::HoldsNumber) takes the new one there.
  void VarSetOwnScalar(const RefString &name, uint32_t hash, float value, GameVarLookupCache &cache)
  {
    // The remembered variable of this very space, holding a plain number of its own.
    if (cache._start == this && cache._epoch == GameVarChainEpoch::Current() && cache._variable &&
        cache._count == 1 && cache._spaces[0] == this)
    {
      if (cache._variable->_value.HoldsNumber())
      {
        cache._variable->_value.AssignScalar(value);
        cache._variable->_readOnly = false;
        return;
      }
    }
    VarSetOwnScalarAgain(name, hash, value, cache);
  }
  // Removes name from this space's own table; true when there was one.
  bool VarDelete(const char *name) { return _variables.Remove(name); }
  // Saves or loads the table as the variable map "Variables".
  int32_t Serialize(ParamArchive &archive);

private:
  // FindVariable when the lookup is not remembered for this space in this epoch: the
  // remembered chain checked space by space, else a walk remembered anew.
  GameVariable *FindVariableAgain(const char *name, uint32_t hash, GameVarLookupCache &cache) const;
  // VarSet with a remembered lookup past its inline case.
  bool VarSetAgain(const RefString &name, uint32_t hash, GameValue &value, bool readOnly, GameVarLookupCache &cache);
  // VarSetOwnScalar past its inline case.
  void VarSetOwnScalarAgain(const RefString &name, uint32_t hash, float value, GameVarLookupCache &cache);
  // Warns about a value that cannot be saved (as VarSet does), then assigns the innermost
  // existing variable of the name along the chain; false when there is none.
  bool AssignExisting(const char *name, uint32_t hash, const GameValue &value, bool readOnly);
  // The same for a lookup remembered in cache, moving value into the variable.
  bool AssignExisting(const char *name, uint32_t hash, GameValue &value, bool readOnly,
                      GameVarLookupCache &cache);
  // The serialization warning for a value stored under name.
  void WarnUnsaveable(const char *name, const GameValue &value) const;

public:
  StampedVariableTable _variables;   // the variables of this scope
  GameVarSpace *_parent = nullptr;   // the enclosing scope; not owned
  bool _serialize;                   // values stored here are expected to be saveable
};
