#include "script/GameDataArray.h"

#include "core/AppFrameFunctions.h"

#include <cstring>

namespace
{

// Element storage of dropped small arrays, kept per thread for the next arrays.
constexpr int32_t ArraySpareStorageCount = 32;
constexpr int32_t ArraySpareStorageCapacity = 16; // elements; larger storage is freed
struct ArraySpareStorage
{
  GameArrayType _storage[ArraySpareStorageCount];
  int32_t _count = 0;
  ~ArraySpareStorage();
};
// Set once the thread's kept storage is gone (arrays destroyed later free their own).
thread_local bool ArraySpareStorageEnded = false;
thread_local ArraySpareStorage ArraySpares;

ArraySpareStorage::~ArraySpareStorage() { ArraySpareStorageEnded = true; }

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

GameDataArray::~GameDataArray()
{
  int32_t capacity = _value.MaxSize();
  if (capacity <= 0 || capacity > ArraySpareStorageCapacity || ArraySpareStorageEnded)
    return;
  // Releasing the elements may drop other arrays, which keep their storage first. One empty
  // element stays: moving an array that holds nothing would free its storage.
  _value.Resize(1);
  _value[0] = GameValue();
  ArraySpareStorage &spares = ArraySpares;
  if (spares._count < ArraySpareStorageCount)
  {
    spares._storage[spares._count++] = std::move(_value);
    return;
  }
  // Full: the storage takes the place of a smaller kept one, so that the kept storage
  // follows the sizes the running code needs.
  for (int32_t i = 0; i < spares._count; i++)
    if (spares._storage[i].MaxSize() < capacity)
    {
      spares._storage[i] = std::move(_value);
      return;
    }
}

void GameDataArray::ReserveElements(int32_t n)
{
  if (_value.MaxSize() >= n)
    return;
  if (!ArraySpareStorageEnded && _value.Size() == 0)
  {
    // The most recently kept storage that is large enough; the last kept one fills its place.
    ArraySpareStorage &spares = ArraySpares;
    for (int32_t i = spares._count - 1; i >= 0; i--)
      if (spares._storage[i].MaxSize() >= n)
      {
        _value = std::move(spares._storage[i]);
        if (i != spares._count - 1)
          spares._storage[i] = std::move(spares._storage[spares._count - 1]);
        spares._count--;
        _value.Resize(0);
        return;
      }
  }
  _value.Realloc(n);
}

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
