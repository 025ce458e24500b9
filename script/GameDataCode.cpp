#include "script/GameDataCode.h"

#include "script/GameType.h"

#include <cstring>

GameData *GameDataCode::CreateObject(ParamArchive *) { return new GameDataCode; }

const GameType &GameDataCode::GetType() const { return GameCode; }

GameData *GameDataCode::Clone() const { return new GameDataCode(_string, _code, _compiled); }

RefString GameDataCode::GetText() const { return RefString("{") + _string + "}"; }

bool GameDataCode::IsEqualTo(const GameData *other) const
{
  return std::strcmp(_string.Text(), other->GetString().Text()) == 0;
}

const char *GameDataCode::GetTypeName() const { return "code"; }
