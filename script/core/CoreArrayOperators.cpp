#include "script/core/CoreArrayOperators.h"

#include "core/AppFrameFunctions.h"
#include "script/GameDataArray.h"
#include "script/GameState.h"

#include <cmath>
#include <typeinfo>

namespace
{

// The index of the first element of array equal to value, -1 when none.
int32_t FindEqual(const GameArrayType &array, const GameValue &value)
{
  for (int32_t i = 0; i < array.Size(); i++)
    if (value.IsEqualTo(array[i]))
      return i;
  return -1;
}

// A new writable array value with room for capacity elements.
GameValue NewArray(int32_t capacity, GameArrayType *&elements)
{
  GameDataArray *data = new GameDataArray;
  elements = &data->GetModifiableArray();
  elements->Reserve(capacity, capacity);
  return GameValue(data);
}

} // namespace

bool NearestIndex(float value, int32_t &index)
{
  // The comparison is false for NaN as well.
  if (!(std::fabs(value) < MaxIndexMagnitude))
    return false;
  // A whole number, the usual index, is its own nearest.
  int32_t whole = int32_t(value);
  if (float(whole) == value)
  {
    index = whole;
    return true;
  }
  float below = std::floor(value);
  float rest = value - below; // exact below 2^22
  if (rest > 0.5f || (rest == 0.5f && std::fmod(below, 2.0f) != 0))
    below += 1;
  index = int32_t(below);
  return true;
}

namespace CoreOperators
{

GameValue ArrayCount(GameState *, const GameValue &array)
{
  return GameValue(float(array.GetArray().Size()));
}

GameValue ArraySelect(GameState *state, const GameValue &array, const GameValue &index)
{
  const GameArrayType &elements = array.GetArray();
  int32_t i = 0;
  if (NearestIndex(index.GetScalar(), i))
  {
    if (i >= 0 && i < elements.Size())
      return elements[i];
    if (i == elements.Size())
      return GameValue();
  }
  state->SetError(EvalDivZero);
  return GameValue();
}

bool ArraySelectNumber(const GameValue &array, float index, float &number)
{
  // Only an array itself answers here: any other data is left to the operator's choice.
  GameData *data = array.HoldsNumber() ? nullptr : array.GetData();
  int32_t i = 0;
  if (!data || typeid(*data) != typeid(GameDataArray) || !NearestIndex(index, i))
    return false;
  const GameArrayType &elements = static_cast<const GameDataArray *>(data)->GameDataArray::GetArray();
  if (i < 0 || i >= elements.Size() || !elements[i].HoldsNumber())
    return false;
  number = elements[i].HeldNumber();
  return true;
}

GameValue ArraySet(GameState *state, const GameValue &array, const GameValue &pair)
{
  const GameArrayType &parts = pair.GetArray();
  if (parts.Size() != 2)
  {
    state->SetError(EvalDim, parts.Size(), 2);
    return GameValue();
  }
  return ArraySetPair(state, array, parts[0], parts[1]);
}

GameValue ArraySetPair(GameState *state, const GameValue &array, const GameValue &position, const GameValue &element)
{
  if (!position.HoldsNumber() && !GameType::IsEqual(position.GetType(), GameScalar))
  {
    state->TypeError(GameScalar, position.GetType());
    return GameValue();
  }
  // The pair may be an element of the array: keep the value before the array changes.
  GameValue value = element;
  GameArrayType &elements = array.GetModifiableArray();
  int32_t index = 0;
  if (!NearestIndex(position.GetScalar(), index) || index < 0 ||
      (index >= elements.Size() && index >= MaxScriptArraySize))
  {
    state->SetError(EvalDivZero);
    return GameValue();
  }
  if (array.GetData()->IsReadOnly())
  {
    state->SetError(EvalBadVar);
    return GameValue();
  }
  if (index >= elements.Size())
    elements.Resize(index + 1);
  // A number held in its value is no array.
  if (!value.HoldsNumber() && GameValue::ContainsArray(elements, value))
  {
    LogLine("%s", "Recursive array");
    state->SetError(EvalDim);
    return GameValue();
  }
  elements[index] = value;
  return GameValue();
}

GameValue ArrayResize(GameState *state, const GameValue &array, const GameValue &count)
{
  if (array.GetData()->IsReadOnly())
  {
    state->SetError(EvalBadVar);
    return GameValue();
  }
  GameArrayType &elements = array.GetModifiableArray();
  int32_t n = 0;
  if (!NearestIndex(count.GetScalar(), n) || n < 0 || (n > elements.Size() && n > MaxScriptArraySize))
  {
    state->SetError(EvalDivZero);
    return GameValue();
  }
  elements.Resize(n);
  return GameValue();
}

GameValue ArrayConcat(GameState *, const GameValue &left, const GameValue &right)
{
  const GameArrayType &a = left.GetArray();
  const GameArrayType &b = right.GetArray();
  GameArrayType *elements = nullptr;
  GameValue result = NewArray(a.Size() + b.Size(), elements);
  // Read by index: left and right may be the same array.
  int32_t countA = a.Size(), countB = b.Size();
  for (int32_t i = 0; i < countA; i++)
    elements->Add(a[i]);
  for (int32_t i = 0; i < countB; i++)
    elements->Add(b[i]);
  return result;
}

GameValue ArrayDifference(GameState *, const GameValue &left, const GameValue &right)
{
  const GameArrayType &a = left.GetArray();
  const GameArrayType &b = right.GetArray();
  GameArrayType *elements = nullptr;
  GameValue result = NewArray(0, elements);
  for (const GameValue &element : a)
    if (FindEqual(b, element) < 0)
      elements->Add(element);
  return result;
}

GameValue ArrayIn(GameState *, const GameValue &value, const GameValue &array)
{
  return GameValue(FindEqual(array.GetArray(), value) >= 0);
}

GameValue ArrayFind(GameState *, const GameValue &array, const GameValue &value)
{
  return GameValue(float(FindEqual(array.GetArray(), value)));
}

} // namespace CoreOperators
