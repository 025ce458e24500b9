#include "script/GameDataNil.h"

#include "script/GameValue.h"

#include <cstdint>
#include <cstdio>

bool GameDataNil::GetBool() const { return false; }

float GameDataNil::GetScalar() const { return 0; }

RefString GameDataNil::GetString() const { return RefString(); }

const GameArrayType &GameDataNil::GetArray() const { return EmptyArray(); }

GameArrayType &GameDataNil::GetModifiableArray() { return EmptyModifiableArray(); }

GameData *GameDataNil::Clone() const { return new GameDataNil(_type); }

RefString GameDataNil::GetText() const
{
  if (GameType::IsEqual(_type, GameAny))
    return RefString("any");
  static const char *const CoreNames[] = {"scalar", "bool", "array", "string", "nothing"};
  RefString text;
  for (int32_t i = 0; i < _type.GetRecordCount(); i++)
  {
    const GameTypeType *record = _type.GetRecord(i);
    char address[16];
    const char *name = address;
    std::snprintf(address, sizeof address, "0x%x", unsigned(uintptr_t(record)));
    for (int32_t core = 0; core <= CoreTypeNothing; core++)
      if (record == &GCoreTypeRecords[core])
        name = CoreNames[core];
    text = i == 0 ? RefString(name) : text + " " + name;
  }
  return text;
}

bool GameDataNil::IsEqualTo(const GameData *) const { return false; }

const char *GameDataNil::GetTypeName() const { return "void"; }

bool GameDataNil::IsNil() const { return true; }

GameData *GameDataNothing::CreateObject(ParamArchive *) { return new GameDataNothing; }

const GameType &GameDataNothing::GetType() const { return GameNothing; }

GameData *GameDataNothing::Clone() const { return new GameDataNothing; }

RefString GameDataNothing::GetText() const { return RefString("nothing"); }

bool GameDataNothing::IsEqualTo(const GameData *) const { return false; }

const char *GameDataNothing::GetTypeName() const { return "nothing"; }

const GameValue &GetSharedNilValue()
{
  static const NoDestroy<GameValue> nil(new GameDataNil(GameAny));
  return nil._value;
}
