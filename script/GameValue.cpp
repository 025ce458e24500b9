#include "script/GameValue.h"

#include "core/AppFrameFunctions.h"
#include "script/GameDataArray.h"
#include "script/GameDataNamespace.h"
#include "script/GameDataNil.h"
#include "script/GameDataScalar.h"
#include "script/GameDataString.h"

namespace
{

thread_local int32_t WalkDepth = 0;  // values entered and not yet left
thread_local int32_t WalkValues = 0; // values entered since the walk began
thread_local bool WalkReported = false;

} // namespace

GameValue::GameValue(float value) : _data(new GameDataScalar(value)) {}

GameValue::GameValue(bool value) : _data(new GameDataBool(value)) {}

GameValue::GameValue(const RefString &text) : _data(new GameDataString(text)) {}

GameValue::GameValue(const char *text) : _data(new GameDataString(RefString(text))) {}

GameValue::GameValue(const GameArrayType &array) : _data(new GameDataArray(array)) {}

void GameValue::AssignScalar(float value) { _data = new GameDataScalar(value); }

void GameValue::AssignBool(bool value) { _data = new GameDataBool(value); }

void GameValue::AssignString(const RefString &text) { _data = new GameDataString(text); }

const GameType &GameValue::GetType() const { return _data ? _data->GetType() : GameAny; }

RefString GameValue::GetText() const { return _data ? _data->GetText() : RefString("<null>"); }

RefString GameValue::GetDebugText() const
{
  if (!_data)
    return RefString("<null>");
  return RefString(_data->GetTypeName()) + " " + _data->GetText();
}

bool GameValue::IsEqualTo(const GameValue &other) const
{
  if (IsNil() || other.IsNil())
    return false;
  if (!GameType::IsEqual(GetType(), other.GetType()))
    return false;
  return _data->IsEqualTo(other._data.GetRef());
}

GameDataNamespace *GameValue::GetNamespace() const
{
  if (!GameType::IsEqual(GetType(), GameNamespace))
    return nullptr;
  return static_cast<GameDataNamespace *>(_data.GetRef());
}

bool GameValue::GetBool() const { return _data ? _data->GetBool() : false; }

float GameValue::GetScalar() const { return _data ? _data->GetScalar() : 0; }

RefString GameValue::GetString() const { return _data ? _data->GetString() : RefString(); }

const GameArrayType &GameValue::GetArray() const { return _data ? _data->GetArray() : GameData::EmptyArray(); }

GameArrayType &GameValue::GetModifiableArray() const
{
  return _data ? _data->GetModifiableArray() : GameData::EmptyModifiableArray();
}

bool GameValue::ContainsArray(const GameArrayType &array, const GameValue &value)
{
  if (!GameType::IsEqual(value.GetType(), GameArray))
    return false;
  const GameArrayType &view = value.GetModifiableArray();
  if (&view == &array)
    return true;
  GameValueWalk walk;
  if (!walk.Allowed())
    return true;
  for (const GameValue &element : view)
    if (ContainsArray(array, element))
      return true;
  return false;
}

void GameValue::Duplicate(const GameValue &source)
{
  if (!source._data)
  {
    _data.Free();
    return;
  }
  Ref<GameData> copy = source._data->Clone();
  if (copy.IsNull())
  {
    LogLine("Data not cloned: %s", source.GetDebugText().Text());
    copy = new GameDataNil(GameAny);
  }
  _data = copy;
}

GameValueWalk::GameValueWalk()
{
  if (WalkDepth == 0)
  {
    WalkValues = 0;
    WalkReported = false;
  }
  WalkDepth++;
  _allowed = WalkDepth <= MaxDepth && WalkValues < MaxValues;
  if (_allowed)
    WalkValues++;
}

GameValueWalk::~GameValueWalk() { WalkDepth--; }

bool GameValueWalk::FirstCut()
{
  if (WalkReported)
    return false;
  WalkReported = true;
  return true;
}
