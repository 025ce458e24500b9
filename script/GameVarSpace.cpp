#include "script/GameVarSpace.h"

#include "config/archive/ParamArchive.h"

#include "core/AppFrameFunctions.h"
#include "script/GameDataNil.h"
#include "script/GameState.h"
#include "script/vm/VMContext.h"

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

bool GameVarSpace::AssignExisting(const char *name, uint32_t hash, const GameValue &value, bool readOnly)
{
  if (_serialize && value.GetData() && !value.GetData()->CanSerialize())
    WarningMessage("Variable '%s' does not support serialization. Call 'disableSerialization' in the current "
                   "script (maybe '%s') if you need to use it.",
                   name, RunningScriptName());
  GameVariable *found = FindVariable(name, hash);
  if (!found)
    return false;
  found->_value = value;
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
  if (GameVariableTable::IsNull(_variables.FindHashed(name.Text(), hash)))
    _variables.Insert(GameVariable(name, GetSharedNilValue(), false));
  VarSet(name, hash, value, readOnly);
}

int32_t GameVarSpace::Serialize(ParamArchive &archive)
{
  return archive.SerializeVariableMap("Variables", _variables, 1);
}
