// GameValue, the script value: a handle that shares a counted GameData. Values are passed
// and stored by value; copies share the data object. A value without data is the empty
// value: type ANY, text "<null>", and neutral conversions without a report.
#pragma once

#include "core/RefCount.h"
#include "core/RefString.h"
#include "script/GameData.h"
#include "script/GameType.h"

#include <cstdint>

class GameDataNamespace;

class GameValue
{
public:
  using RelocatableTag = void; // one handle, nothing points at it

  // The empty value.
  GameValue() = default;
  // Shares data (null gives the empty value).
  GameValue(GameData *data) : _data(data) {}
  // A new number.
  explicit GameValue(float value);
  // A new boolean.
  explicit GameValue(bool value);
  // A new string sharing text.
  explicit GameValue(const RefString &text);
  // A new string with a copy of text.
  explicit GameValue(const char *text);
  // A new writable array holding a copy of array (the elements share their data).
  explicit GameValue(const GameArrayType &array);

  // The data object, or null.
  GameData *GetData() const { return _data.GetRef(); }
  // Saves or loads the value as the class "data"; the nothing value comes back empty.
  int32_t Serialize(ParamArchive &archive);
  // Whether the value has no data.
  bool IsEmpty() const { return _data.IsNull(); }
  // Whether the value has no data or its data stands for a missing value.
  bool IsNil() const { return !_data || _data->IsNil(); }

  // Replaces the data by a new number, boolean or string.
  void AssignScalar(float value);
  void AssignBool(bool value);
  void AssignString(const RefString &text);

  // The type of the data; the any-type for the empty value.
  const GameType &GetType() const;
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
  float GetScalar() const;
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
  Ref<GameData> _data;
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
