#include "script/GameDataString.h"

#include "script/GameType.h"

#include <cstring>

GameData *GameDataString::CreateObject(ParamArchive *) { return new GameDataString(); }

const GameType &GameDataString::GetType() const { return GameString; }

GameData *GameDataString::Clone() const { return new GameDataString(_value); }

RefString GameDataString::GetText() const { return RefString("\"") + _value + "\""; }

bool GameDataString::IsEqualTo(const GameData *other) const
{
  return std::strcmp(_value.Text(), other->GetString().Text()) == 0;
}

const char *GameDataString::GetTypeName() const { return "string"; }
