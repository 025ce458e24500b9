#include "script/GameValue.h"

#include "core/AppFrameFunctions.h"
#include "script/GameDataArray.h"
#include "script/GameDataNamespace.h"
#include "script/GameDataNil.h"
#include "script/GameDataScalar.h"
#include "script/GameDataString.h"

#include <utility>

namespace
{

thread_local int32_t WalkDepth = 0;  // values entered and not yet left
thread_local int32_t WalkValues = 0; // values entered since the walk began
thread_local bool WalkReported = false;

} // namespace

GameValue::GameValue(bool value) : GameValue(static_cast<GameData *>(new GameDataBool(value))) {}

GameValue::GameValue(const RefString &text) : GameValue(static_cast<GameData *>(new GameDataString(text))) {}

GameValue::GameValue(const char *text) : GameValue(static_cast<GameData *>(new GameDataString(RefString(text)))) {}

GameValue::GameValue(const GameArrayType &array) : GameValue(static_cast<GameData *>(new GameDataArray(array))) {}

GameData *GameValue::MakeNumberData() const
{
  GameData *data = new GameDataScalar(HeldNumber());
  data->AddRef();
  _word = reinterpret_cast<uintptr_t>(data);
  return data;
}

bool GameValue::DataPlainNumber(float &number) const
{
  const GameDataScalar *plain = PlainScalarOf(DataOf(_word));
  if (!plain)
    return false;
  number = plain->Value();
  return true;
}

void GameValue::AssignBool(bool value) { *this = GameValue(value); }

void GameValue::AssignString(const RefString &text) { *this = GameValue(text); }

RefString GameValue::GetText() const
{
  if (_word & NumberTag)
    return GameDataScalar::NumberText(HeldNumber());
  return _word ? DataOf(_word)->GetText() : RefString("<null>");
}

RefString GameValue::GetDebugText() const
{
  if (!_word)
    return RefString("<null>");
  GameData *data = GetData();
  return RefString(data->GetTypeName()) + " " + data->GetText();
}

bool GameValue::IsEqualTo(const GameValue &other) const
{
  if (IsNil() || other.IsNil())
    return false;
  if (!GameType::IsEqual(GetType(), other.GetType()))
    return false;
  // Two numbers are equal as floats (a NaN equals nothing), as the number class has it.
  float a;
  float b;
  if (GetPlainNumber(a) && other.GetPlainNumber(b))
    return a == b;
  return GetData()->IsEqualTo(other.GetData());
}

GameDataNamespace *GameValue::GetNamespace() const
{
  if (!GameType::IsEqual(GetType(), GameNamespace))
    return nullptr;
  return static_cast<GameDataNamespace *>(DataOf(_word));
}

bool GameValue::GetBool() const { return _word ? GetData()->GetBool() : false; }

RefString GameValue::GetString() const { return _word ? GetData()->GetString() : RefString(); }

const GameArrayType &GameValue::GetArray() const { return _word ? GetData()->GetArray() : GameData::EmptyArray(); }

GameArrayType &GameValue::GetModifiableArray() const
{
  return _word ? GetData()->GetModifiableArray() : GameData::EmptyModifiableArray();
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
  // A held number is its own copy.
  if (!source._word || (source._word & NumberTag))
  {
    *this = GameValue(source);
    return;
  }
  GameValue copy(DataOf(source._word)->Clone());
  if (copy.IsEmpty())
  {
    LogLine("Data not cloned: %s", source.GetDebugText().Text());
    copy = GameValue(new GameDataNil(GameAny));
  }
  *this = std::move(copy);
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
