// GameValue, the script value: a handle that shares a counted GameData. Values are passed
// and stored by value; copies share the data object. A value without data is the empty
// value: type ANY, text "<null>", and neutral conversions without a report. A number made
// as a number is held in the handle itself until something asks for its data object, so
// that numbers computed, stored and copied by running scripts allocate nothing.
#pragma once

#include "core/RefCount.h"
#include "core/RefString.h"
#include "script/GameData.h"
#include "script/GameType.h"

#include <bit>
#include <cstdint>

class GameDataNamespace;

class GameValue
{
public:
  using RelocatableTag = void; // one word, nothing points at it

  // The empty value.
  GameValue() = default;
  // Shares data (null gives the empty value).
  GameValue(GameData *data) : _word(reinterpret_cast<uintptr_t>(data))
  {
    if (data)
      data->AddRef();
  }
  GameValue(const GameValue &other) : _word(other._word)
  {
    if (GameData *data = DataOf(_word))
      data->AddRef();
  }
  GameValue(GameValue &&other) noexcept : _word(other._word) { other._word = 0; }
  ~GameValue() { ReleaseWord(_word); }
  // Takes the other's number or shares its data before letting the old data go, so that
  // assigning a value to itself (or to data only it keeps alive) frees nothing.
  GameValue &operator=(const GameValue &other)
  {
    if (GameData *data = DataOf(other._word))
      data->AddRef();
    uintptr_t old = _word;
    _word = other._word;
    ReleaseWord(old);
    return *this;
  }
  GameValue &operator=(GameValue &&other) noexcept
  {
    if (this == &other)
      return *this;
    uintptr_t old = _word;
    _word = other._word;
    other._word = 0;
    ReleaseWord(old);
    return *this;
  }
  // A new number, held in the value.
  explicit GameValue(float value) : _word(NumberWord(value)) {}
  // A new boolean.
  explicit GameValue(bool value);
  // A new string sharing text.
  explicit GameValue(const RefString &text);
  // A new string with a copy of text.
  explicit GameValue(const char *text);
  // A new writable array holding a copy of array (the elements share their data).
  explicit GameValue(const GameArrayType &array);

  // The data object, or null. A number held in the value is given a data object of its own
  // here (GameDataScalar), which the value keeps from then on: like everything but the
  // reference count of its data, a value is used by one thread at a time.
  GameData *GetData() const { return (_word & NumberTag) ? MakeNumberData() : DataOf(_word); }
  // Saves or loads the value as the class "data"; the nothing value comes back empty.
  int32_t Serialize(ParamArchive &archive);
  // Whether the value has no data.
  bool IsEmpty() const { return _word == 0; }
  // Whether the value has no data or its data stands for a missing value.
  bool IsNil() const { return _word == 0 || (!(_word & NumberTag) && DataOf(_word)->IsNil()); }

  // Whether the value holds its number in itself, without a data object.
  bool HoldsNumber() const { return (_word & NumberTag) != 0; }
  // The number a value that HoldsNumber holds.
  float HeldNumber() const { return std::bit_cast<float>(uint32_t(uint64_t(_word) >> 32)); }
  // A plain number (one held in the value, or the number class itself, not a class derived
  // from it): true and the number in number; false for any other value.
  [[gnu::always_inline]] bool GetPlainNumber(float &number) const
  {
    if (_word & NumberTag)
    {
      number = HeldNumber();
      return true;
    }
    return _word && DataPlainNumber(number);
  }

  // Replaces the data by a new number (held in the value), boolean or string.
  void AssignScalar(float value)
  {
    uintptr_t old = _word;
    _word = NumberWord(value);
    ReleaseWord(old);
  }
  void AssignBool(bool value);
  void AssignString(const RefString &text);

  // The type of the data; the any-type for the empty value.
  const GameType &GetType() const { return (_word & NumberTag) ? GameScalar : _word ? DataOf(_word)->GetType() : GameAny; }
  // The text of the data; "<null>" for the empty value.
  RefString GetText() const;
  // "<null>" for the empty value, else the class's type name, a blank and the text.
  RefString GetDebugText() const;
  // False when either value is empty or nil, or their types differ; else the data's rule.
  bool IsEqualTo(const GameValue &other) const;
  // The data as a namespace when the type is NAMESPACE, else null.
  GameDataNamespace *GetNamespace() const;

  // The conversions: the data's own, or false, 0, "" and the shared empty arrays for the
  // empty value (without a report).
  bool GetBool() const;
  float GetScalar() const { return (_word & NumberTag) ? HeldNumber() : _word ? DataOf(_word)->GetScalar() : 0; }
  RefString GetString() const;
  const GameArrayType &GetArray() const;
  GameArrayType &GetModifiableArray() const;

  // Whether value is an array whose write view is array or holds it at any depth. Past the
  // walking limits of nested values (GameValueWalk) the answer is true, so a caller that
  // refuses to store an array into itself refuses rather than building a cycle.
  static bool ContainsArray(const GameArrayType &array, const GameValue &value);
  // Makes this value a copy of source: empty stays empty; data that cannot be cloned logs
  // "Data not cloned: %s" and gives a nil of the any-type.
  void Duplicate(const GameValue &source);

private:
  // The low bit of the word marks a number held in it (data objects are aligned, so a data
  // pointer never has it); the number's bits are the upper half of the word.
  static constexpr uintptr_t NumberTag = 1;
  static_assert(sizeof(uintptr_t) == 8, "a number is held in the upper half of a 64-bit word");

  static uintptr_t NumberWord(float value) { return (uintptr_t(std::bit_cast<uint32_t>(value)) << 32) | NumberTag; }
  // The data a word points at; null for the empty word and a held number.
  static GameData *DataOf(uintptr_t word)
  {
    return (word & NumberTag) ? nullptr : reinterpret_cast<GameData *>(word);
  }
  static void ReleaseWord(uintptr_t word)
  {
    if (GameData *data = DataOf(word))
      data->Release();
  }
  // GetPlainNumber of the data a value points at.
  bool DataPlainNumber(float &number) const;
  // Gives the held number a data object of its own and keeps it; answers it.
  GameData *MakeNumberData() const;

  mutable uintptr_t _word = 0; // a counted data pointer, a held number, or 0 (empty)
};

// Entering one value that holds other values (an array, a switch) during a walk through
// nested values: their text, their clone, the containment test. The walk is counted per
// thread: the first value entered starts it, and it ends when that value is left. A value
// is allowed while the walk is at most MaxDepth values deep and has entered at most
// MaxValues values in all, so deep, widely shared or self-holding data cannot exhaust the
// stack or run without end.
class GameValueWalk
{
public:
  static constexpr int32_t MaxDepth = 64;           // values inside one another
  static constexpr int32_t MaxValues = 1 << 20;     // values entered by one walk
  static constexpr int32_t MaxTextLength = 1 << 24; // characters of one array text

  GameValueWalk();
  ~GameValueWalk();
  GameValueWalk(const GameValueWalk &) = delete;
  GameValueWalk &operator=(const GameValueWalk &) = delete;

  // Whether the array may be walked into.
  bool Allowed() const { return _allowed; }
  // True the first time it is asked in a walk: the cut is then reported once.
  static bool FirstCut();

private:
  bool _allowed;
};
