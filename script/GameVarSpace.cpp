#include "script/GameVarSpace.h"

#include "config/archive/ParamArchive.h"

#include "core/AppFrameFunctions.h"
#include "script/GameDataNil.h"
#include "script/GameDataScalar.h"
#include "script/GameState.h"
#include "script/vm/VMContext.h"

#include <utility>

namespace
{

// The script to name in a serialization warning: the running script's name, else its file.
const char *RunningScriptName()
{
  const VMContext *vm = GGameState ? GGameState->GetCurrentVM() : nullptr;
  if (!vm)
    return "";
  return vm->_name.IsEmpty() ? vm->_doc._filename.Text() : vm->_name.Text();
}

} // namespace

bool GameVarSpace::VarGet(const char *name, GameValue &value) const
{
  return VarGet(name, GameVariableHash(name), value);
}

bool GameVarSpace::VarGet(const char *name, uint32_t hash, GameValue &value) const
{
  if (const GameVariable *variable = FindVariable(name, hash))
  {
    value = variable->_value;
    return true;
  }
  value = GetSharedNilValue();
  return false;
}

bool GameVarSpace::VarGet(const char *name, uint32_t hash, GameValue &value, GameVarLookupCache &cache) const
{
  if (const GameVariable *variable = FindVariable(name, hash, cache))
  {
    value = variable->_value;
    return true;
  }
  value = GetSharedNilValue();
  return false;
}

bool GameVarLookupCache::Matches(const GameVarSpace *space) const
{
  int32_t k = 0;
  for (; space; space = space->_parent)
  {
    if (space->_variables.ItemCount() == 0)
      continue;
    if (k == _count || space != _spaces[k] || space->_variables.Stamp() != _stamps[k])
      return false;
    k++;
    if (k == _count && _variable)
      return true;
  }
  return k == _count && !_variable;
}

GameVariable *GameVarSpace::FindVariableAgain(const char *name, uint32_t hash, GameVarLookupCache &cache) const
{
  uint64_t epoch = GameVarChainEpoch::Current();
  cache._start = nullptr;
  if (cache._count >= 0 && cache.Matches(this))
  {
    cache._start = this;
    cache._epoch = epoch;
    return cache._variable;
  }
  int32_t count = 0;
  for (const GameVarSpace *space = this; space; space = space->_parent)
  {
    if (space->_variables.ItemCount() == 0)
      continue;
    if (count == GameVarLookupCache::MaxSpaces)
    {
      // Too long to remember: looked up the plain way.
      cache._count = -1;
      return space->FindVariable(name, hash);
    }
    cache._spaces[count] = space;
    cache._stamps[count] = space->_variables.Stamp();
    count++;
    const GameVariable &variable = space->_variables.FindHashed(name, hash);
    if (GameVariableTable::NotNull(variable))
    {
      cache._count = count;
      cache._variable = const_cast<GameVariable *>(&variable);
      cache._start = this;
      cache._epoch = epoch;
      return cache._variable;
    }
  }
  cache._count = count;
  cache._variable = nullptr;
  cache._start = this;
  cache._epoch = epoch;
  return nullptr;
}

GameVariable *GameVarSpace::FindVariable(const char *name, uint32_t hash) const
{
  for (const GameVarSpace *space = this; space; space = space->_parent)
  {
    const GameVariable &variable = space->_variables.FindHashed(name, hash);
    if (GameVariableTable::NotNull(variable))
      return const_cast<GameVariable *>(&variable);
  }
  return nullptr;
}

bool GameVarSpace::VarSet(const char *name, const GameValue &value, bool readOnly)
{
  if (AssignExisting(name, GameVariableHash(name), value, readOnly))
    return false;
  _variables.Insert(GameVariable(name, value, readOnly));
  return true;
}

bool GameVarSpace::VarSet(const RefString &name, uint32_t hash, const GameValue &value, bool readOnly)
{
  if (AssignExisting(name.Text(), hash, value, readOnly))
    return false;
  _variables.Insert(GameVariable(name, value, readOnly));
  return true;
}

bool GameVarSpace::VarSetAgain(const RefString &name, uint32_t hash, GameValue &value, bool readOnly,
                               GameVarLookupCache &cache)
{
  if (AssignExisting(name.Text(), hash, value, readOnly, cache))
    return false;
  _variables.Insert(GameVariable(name, value, readOnly));
  return true;
}

void GameVarSpace::WarnUnsaveable(const char *name, const GameValue &value) const
{
  if (_serialize && !value.IsEmpty() && !value.HoldsNumber() && !value.GetData()->CanSerialize())
    WarningMessage("Variable '%s' does not support serialization. Call 'disableSerialization' in the current "
                   "script (maybe '%s') if you need to use it.",
                   name, RunningScriptName());
}

bool GameVarSpace::AssignExisting(const char *name, uint32_t hash, const GameValue &value, bool readOnly)
{
  WarnUnsaveable(name, value);
  GameVariable *found = FindVariable(name, hash);
  if (!found)
    return false;
  found->_value = value;
  found->_readOnly = readOnly;
  return true;
}

bool GameVarSpace::AssignExisting(const char *name, uint32_t hash, GameValue &value, bool readOnly,
                                  GameVarLookupCache &cache)
{
  WarnUnsaveable(name, value);
  GameVariable *found = FindVariable(name, hash, cache);
  if (!found)
    return false;
  found->_value = std::move(value);
  found->_readOnly = readOnly;
  return true;
}

void GameVarSpace::VarLocal(const char *name)
{
  if (GameVariableTable::IsNull(_variables.Find(name)))
    _variables.Insert(GameVariable(name, GetSharedNilValue(), false));
}

void GameVarSpace::VarSetOwn(const RefString &name, uint32_t hash, const GameValue &value, bool readOnly)
{
  // Declaring and then assigning always lands in this space's own variable.
  WarnUnsaveable(name.Text(), value);
  const GameVariable &own = _variables.FindHashed(name.Text(), hash);
  if (GameVariableTable::IsNull(own))
  {
    _variables.Insert(GameVariable(name, value, readOnly));
    return;
  }
  GameVariable &variable = const_cast<GameVariable &>(own);
  variable._value = value;
  variable._readOnly = readOnly;
}

void GameVarSpace::VarSetOwn(const RefString &name, uint32_t hash, const GameValue &value, bool readOnly,
                             GameVarLookupCache &cache)
{
  // A name this space holds is the innermost one along the chain: the remembered lookup
  // answers the declaration's question too.
  GameVariable *found = FindVariable(name.Text(), hash, cache);
  if (found && cache._count == 1 && cache._spaces[0] == this)
  {
    WarnUnsaveable(name.Text(), value);
    found->_value = value;
    found->_readOnly = readOnly;
    return;
  }
  VarSetOwn(name, hash, value, readOnly);
}

void GameVarSpace::VarSetOwnScalarAgain(const RefString &name, uint32_t hash, float value,
                                        GameVarLookupCache &cache)
{
  GameVariable *found = FindVariable(name.Text(), hash, cache);
  if (found && cache._count == 1 && cache._spaces[0] == this)
  {
    float held;
    if (found->_value.GetPlainNumber(held))
    {
      found->_value.AssignScalar(value);
      found->_readOnly = false;
      return;
    }
  }
  VarSetOwn(name, hash, GameValue(value), false, cache);
}

int32_t GameVarSpace::Serialize(ParamArchive &archive)
{
  return archive.SerializeVariableMap("Variables", _variables, 1);
}
