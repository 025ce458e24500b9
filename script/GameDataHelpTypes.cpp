#include "script/GameDataHelpTypes.h"

#include "script/GameDataNamespace.h"
#include "script/GameType.h"

namespace
{

// Inner objects are equal when they are the same object (or both none), or when their
// types are equal and the first says it equals the second.
bool InnerEqual(const GameData *a, const GameData *b)
{
  if (a == b)
    return true;
  if (!a || !b)
    return false;
  return GameType::IsEqual(a->GetType(), b->GetType()) && a->IsEqualTo(b);
}

} // namespace

GameData *GameDataIf::CreateObject(ParamArchive *) { return new GameDataIf(false); }

const GameType &GameDataIf::GetType() const { return GameIf; }

GameData *GameDataIf::Clone() const { return new GameDataIf(_value); }

const char *GameDataIf::GetTypeName() const { return "if"; }

GameData *GameDataWhile::CreateObject(ParamArchive *) { return new GameDataWhile; }

const GameType &GameDataWhile::GetType() const { return GameWhile; }

RefString GameDataWhile::GetString() const { return _condition ? _condition->GetString() : RefString(); }

GameData *GameDataWhile::Clone() const { return new GameDataWhile(_condition.GetRef()); }

RefString GameDataWhile::GetText() const { return _condition ? _condition->GetText() : RefString(); }

bool GameDataWhile::IsEqualTo(const GameData *other) const
{
  return InnerEqual(_condition.GetRef(), static_cast<const GameDataWhile *>(other)->_condition.GetRef());
}

const char *GameDataWhile::GetTypeName() const { return "while"; }

GameDataWith::GameDataWith(GameDataNamespace *space) : _namespace(space) {}

GameDataWith::~GameDataWith() = default;

GameData *GameDataWith::CreateObject(ParamArchive *) { return new GameDataWith; }

const GameType &GameDataWith::GetType() const { return GameWith; }

RefString GameDataWith::GetString() const { return RefString("namespace"); }

GameData *GameDataWith::Clone() const { return new GameDataWith(_namespace.GetRef()); }

RefString GameDataWith::GetText() const { return RefString("namespace"); }

bool GameDataWith::IsEqualTo(const GameData *other) const
{
  return InnerEqual(_namespace.GetRef(), static_cast<const GameDataWith *>(other)->_namespace.GetRef());
}

const char *GameDataWith::GetTypeName() const { return "with"; }

GameData *GameDataSwitch::CreateObject(ParamArchive *) { return new GameDataSwitch; }

const GameType &GameDataSwitch::GetType() const { return GameSwitch; }

GameData *GameDataSwitch::Clone() const
{
  GameDataSwitch *copy = new GameDataSwitch;
  copy->_state = _state;
  copy->_value = _value;
  copy->_code = _code;
  copy->_defaultCode = _defaultCode;
  return copy;
}

RefString GameDataSwitch::GetText() const
{
  // A switch may hold another switch (or an array holding this one): the walk bounds the depth.
  GameValueWalk walk;
  if (!walk.Allowed())
    return RefString("...");
  return _value.GetText();
}

bool GameDataSwitch::IsEqualTo(const GameData *) const { return false; }

const char *GameDataSwitch::GetTypeName() const { return "Switch <invisible>"; }

GameData *GameDataForClass::CreateObject(ParamArchive *) { return new GameDataForClass; }

const GameType &GameDataForClass::GetType() const { return GameFor; }

GameData *GameDataForClass::Clone() const
{
  GameDataForClass *copy = new GameDataForClass;
  copy->_varName = _varName;
  copy->_from = _from;
  copy->_to = _to;
  copy->_step = _step;
  copy->_initCode = _initCode;
  copy->_stepCode = _stepCode;
  copy->_conditionCode = _conditionCode;
  return copy;
}

RefString GameDataForClass::GetText() const { return RefString("ForType <invisible>"); }

bool GameDataForClass::IsEqualTo(const GameData *) const { return false; }

const char *GameDataForClass::GetTypeName() const { return "ForType"; }

GameData *GameDataException::CreateObject(ParamArchive *) { return new GameDataException; }

const GameType &GameDataException::GetType() const { return GameException; }

GameData *GameDataException::Clone() const
{
  GameDataException *copy = new GameDataException;
  copy->_scope = _scope;
  copy->_flag = _flag;
  copy->_code = _code;
  return copy;
}

RefString GameDataException::GetText() const { return RefString("ExceptionType <invisible>"); }

bool GameDataException::IsEqualTo(const GameData *) const { return false; }

const char *GameDataException::GetTypeName() const { return "GameExceptionHelpType"; }
