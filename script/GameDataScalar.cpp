#include "script/GameDataScalar.h"

#include "script/GameType.h"

#include <cstdio>

GameData *GameDataScalar::CreateObject(ParamArchive *) { return new GameDataScalar(0); }

const GameType &GameDataScalar::GetType() const { return GameScalar; }

GameData *GameDataScalar::Clone() const { return new GameDataScalar(_value); }

RefString GameDataScalar::GetText() const { return NumberText(_value); }

RefString GameDataScalar::NumberText(float number)
{
  char buffer[1024];
  std::snprintf(buffer, 1023, "%g", double(number));
  return RefString(buffer);
}

bool GameDataScalar::IsEqualTo(const GameData *other) const { return _value == other->GetScalar(); }

const char *GameDataScalar::GetTypeName() const { return "float"; }

GameData *GameDataBool::CreateObject(ParamArchive *) { return new GameDataBool(false); }

const GameType &GameDataBool::GetType() const { return GameBool; }

GameData *GameDataBool::Clone() const { return new GameDataBool(_value); }

RefString GameDataBool::GetText() const { return RefString(_value ? "true" : "false"); }

bool GameDataBool::IsEqualTo(const GameData *other) const { return _value == other->GetBool(); }

const char *GameDataBool::GetTypeName() const { return "bool"; }
