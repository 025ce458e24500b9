#include "script/GameDataNamespace.h"

#include "config/archive/ParamArchive.h"
#include "core/AppFrameFunctions.h"
#include "script/GameDataNil.h"
#include "script/GameState.h"
#include "script/GameType.h"

GameDataNamespace::GameDataNamespace(GameState *state, const char *name, bool serialize, bool keepAlive)
    : _name(name), _serialize(serialize)
{
  if (state && !_name.IsEmpty())
    state->AddNamespace(this);
  if (keepAlive)
    AddRef();
}

GameDataNamespace::~GameDataNamespace()
{
  if (_state)
    _state->RemoveNamespace(this);
}

GameData *GameDataNamespace::CreateObject(ParamArchive *archive)
{
  // A saved namespace value is its name; the registered namespace of that name comes back.
  if (!archive)
    return nullptr;
  GameState *state = static_cast<GameState *>(archive->GetParams());
  RefString name;
  if (!state || archive->SerializeString("name", name, 1) != 0)
    return nullptr;
  return state->FindNamespace(name.Text());
}

const GameType &GameDataNamespace::GetType() const { return GameNamespace; }

GameData *GameDataNamespace::Clone() const { return nullptr; }

RefString GameDataNamespace::GetText() const { return RefString("Namespace"); }

bool GameDataNamespace::IsEqualTo(const GameData *) const { return false; }

const char *GameDataNamespace::GetTypeName() const { return "namespace"; }

bool GameDataNamespace::VarGet(const char *name, GameValue &value) const
{
  return VarGet(name, GameVariableHash(name), value);
}

bool GameDataNamespace::VarGet(const char *name, uint32_t hash, GameValue &value) const
{
  const GameVariable &variable = _variables.FindHashed(name, hash);
  if (GameVariableTable::IsNull(variable))
  {
    value = GetSharedNilValue();
    return false;
  }
  value = variable._value;
  return true;
}

bool GameDataNamespace::VarSet(const char *name, const GameValue &value, bool readOnly)
{
  if (AssignExisting(name, GameVariableHash(name), value, readOnly))
    return false;
  _variables.Insert(GameVariable(name, value, readOnly));
  return true;
}

bool GameDataNamespace::VarSet(const RefString &name, uint32_t hash, const GameValue &value, bool readOnly)
{
  if (AssignExisting(name.Text(), hash, value, readOnly))
    return false;
  _variables.Insert(GameVariable(name, value, readOnly));
  return true;
}

bool GameDataNamespace::AssignExisting(const char *name, uint32_t hash, const GameValue &value, bool readOnly)
{
  if (_serialize && !value.IsEmpty() && !value.HoldsNumber() && !value.GetData()->CanSerialize())
    WarningMessage("Variable '%s' does not support serialization and should not be stored in the mission "
                   "namespace.",
                   name);
  const GameVariable &variable = _variables.FindHashed(name, hash);
  if (GameVariableTable::IsNull(variable))
    return false;
  GameVariable &found = const_cast<GameVariable &>(variable);
  found._value = value;
  found._readOnly = readOnly;
  return true;
}

GameDataNamespace &GetDefaultNamespace()
{
  static NoDestroy<GameDataNamespace> space(nullptr, "default", true, true);
  return space._value;
}
