#include "script/GameDataArray.h"

#include "core/AppFrameFunctions.h"

#include <cstring>

namespace
{

void Append(AutoArray<char> &text, const char *s, int32_t n)
{
  int32_t at = text.Size();
  if (n <= 0)
    return;
  if (text.MaxSize() < at + n)
    text.Reserve(at + n, at + n + (at + n) / 2);
  text.Resize(at + n);
  std::memcpy(text.Data() + at, s, size_t(n));
}

void Append(AutoArray<char> &text, const char *s) { Append(text, s, int32_t(std::strlen(s))); }

// Appends the text of array; false once the text has reached its length limit.
bool AppendArrayText(AutoArray<char> &text, const GameArrayType &array)
{
  GameValueWalk walk;
  if (!walk.Allowed())
  {
    Append(text, "...");
    return true;
  }
  Append(text, "[");
  for (int32_t i = 0; i < array.Size(); i++)
  {
    if (i > 0)
      Append(text, ",");
    if (text.Size() >= GameValueWalk::MaxTextLength)
    {
      Append(text, "...");
      return false;
    }
    const GameValue &element = array[i];
    if (GameType::IsEqual(element.GetType(), GameArray))
    {
      const GameArrayType &inner = element.GetModifiableArray();
      if (&inner == &array)
        Append(text, "...");
      else if (!AppendArrayText(text, inner))
        return false;
    }
    else
    {
      RefString part = element.GetText();
      Append(text, part.Text(), part.GetLength());
    }
  }
  Append(text, "]");
  return true;
}

} // namespace

GameData *GameDataArray::CreateObject(ParamArchive *) { return new GameDataArray; }

const GameType &GameDataArray::GetType() const { return GameArray; }

GameData *GameDataArray::Clone() const
{
  GameValueWalk walk;
  if (!walk.Allowed())
  {
    if (GameValueWalk::FirstCut())
      LogLine("%s", "Array nested too deep or too large to copy: inner arrays stay shared");
    return const_cast<GameDataArray *>(this);
  }
  GameDataArray *copy = new GameDataArray;
  copy->_value.Resize(_value.Size());
  for (int32_t i = 0; i < _value.Size(); i++)
    copy->_value[i].Duplicate(_value[i]);
  return copy;
}

RefString GameDataArray::GetText() const
{
  AutoArray<char> text;
  AppendArrayText(text, _value);
  return RefString::FromChars(text.Data(), text.Size());
}

bool GameDataArray::IsEqualTo(const GameData *) const { return false; }

const char *GameDataArray::GetTypeName() const { return "array"; }

bool GameDataArray::IsDebugArray() const { return true; }

int32_t GameDataArray::GetDebugItemCount() const { return _value.Size(); }

IDebugValue *GameDataArray::GetDebugItem(int32_t index) const
{
  if (index < 0 || index >= _value.Size())
    return nullptr;
  GameData *data = _value[index].GetData();
  if (!data)
    return nullptr;
  data->DebugAddRef();
  return data;
}
