// Array items of the config tree: IParamArrayValue with its value kinds and the nested array,
// ParamRawArray (the counted items of an array, in order) and the shared empty items that
// reading past the end of an array gives.
#pragma once

#include "config/ParamEntryArena.h"
#include "config/ParamRawValue.h"
#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "core/RefString.h"

#include <cstddef>
#include <cstdint>

class ParamFile;
class ParamFileContext;
class QOStream;
class SerializeBinStream;
class SumCalculator;

// One item of an array: a value of one raw kind or a nested array. Items are counted and
// may be held by several arrays at once (an update shares them); a new item has count 0.
class IParamArrayValue : public RefCount
{
public:
  IParamArrayValue() = default;
  // Items live in the config tree's arena (ParamEntryArena), like the entries.
  static void *operator new(size_t size);
  static void operator delete(void *mem, size_t size);
  // An item whose count starts at count (the shared empty items, never deleted).
  explicit IParamArrayValue(int32_t count) : RefCount(count) {}

  // The value as text (localized or evaluated); "" for a nested array.
  virtual RefString GetValue() const = 0;
  // The text as stored; "" for a nested array.
  virtual RefString GetValueRaw() const = 0;
  virtual float GetFloat() const = 0;
  virtual int32_t GetInt() const = 0;
  virtual void SetValueString(const char *text) = 0;
  virtual void SetValueFloat(float value) = 0;
  virtual void SetValueInt(int32_t value) = 0;
  // Binds the item (a nested array: every item in it) to its file.
  virtual void SetFile(ParamFile *file) = 0;
  virtual bool IsTextValue() const = 0;
  virtual bool IsFloatValue() const = 0;
  virtual bool IsIntValue() const = 0;
  virtual bool IsArrayValue() const = 0;
  virtual bool IsExpression() const = 0;
  // The size of the item object, in bytes.
  virtual size_t GetOwnSize() const = 0;
  // A nested array's item at index (the shared empty item outside it); null for a value.
  virtual const IParamArrayValue *GetItem(int32_t index) const = 0;
  // A nested array's item count; a value warns "Value not an array." and answers 0.
  virtual int32_t GetItemCount() const = 0;
  // Feeds the item's bytes (a nested array: every item in order) to the calculator.
  virtual void CalculateCheckValue(SumCalculator &calculator) const = 0;
  // Appends an item to a nested array; a value warns "Value not an array.".
  virtual void AddValueFloat(float value) = 0;
  virtual void AddValueInt(int32_t value) = 0;
  virtual void AddValueString(const char *text) = 0;
  // Appends an empty nested array to a nested array and returns it; null for a value.
  virtual IParamArrayValue *AddArrayValue() = 0;
  // Writes the item as config text: a value its text, a nested array its item list at
  // level + 1.
  virtual void Save(QOStream &out, int32_t level, const char *eol) const = 0;
  // Reads the item's data, or writes its type byte and data, in the binarized form.
  virtual void SerializeBin(SerializeBinStream &f, ParamFileContext &context) = 0;
};

// The items of an array, in order; growth follows AutoArray.
class ParamRawArray
{
protected:
  AutoArray<Ref<IParamArrayValue>, ParamNodeListAlloc> _value;

public:
  // The deepest nesting of item lists that the readers of config files build.
  static constexpr int32_t MaxArrayDepth = 64;

  // Number of items.
  int32_t GetItemCountRaw() const { return _value.Size(); }
  // The item at index (0 .. count - 1).
  const IParamArrayValue &ItemAt(int32_t index) const { return *_value[index]; }
  IParamArrayValue &ItemAt(int32_t index) { return *_value[index]; }
  // The reserved capacity.
  int32_t GetCapacity() const { return _value.MaxSize(); }
  // Appends a new item of the kind.
  void AppendFloat(float value);
  void AppendInt(int32_t value);
  void AppendString(const char *text);
  // Appends an expression item holding text.
  void AppendExpression(const char *text);
  // Appends an empty nested array and returns it.
  IParamArrayValue *AppendArray();
  // Appends an item made by the caller, which the array takes over.
  void AppendItem(IParamArrayValue *item) { _value.Add(Ref<IParamArrayValue>(item)); }
  // Shrinks the capacity to the item count.
  void CompactItems() { _value.Realloc(_value.Size()); }
  // Raises the capacity to at least count.
  void ReserveItems(int32_t count)
  {
    if (count > _value.MaxSize())
      _value.Realloc(count);
  }
  // Makes the items those of other: the references are copied, not the items.
  void ShareItems(const ParamRawArray &other) { _value = other._value; }
  // Binds every item to the file, in order.
  void SetFileItems(ParamFile *file);
  // Feeds every item to the calculator, in order.
  void CalculateCheckValueItems(SumCalculator &calculator) const;
  // Writes the item list as config text: on one line ("{1,2}") when every item reads as a
  // number (its evaluated text read whole by strtod) and none is an array, else one item
  // per line between brace lines at the level, starting on a new line.
  void Save(QOStream &out, int32_t level, const char *eol) const;
};

// An item holding one value of the raw kind Raw.
template <class Raw> class ParamArrayValueSpec : public IParamArrayValue, public Raw
{
public:
  ParamArrayValueSpec() = default;
  explicit ParamArrayValueSpec(int32_t count) : IParamArrayValue(count) {}

  RefString GetValue() const override { return Raw::GetValue(); }
  RefString GetValueRaw() const override { return Raw::GetValueRaw(); }
  float GetFloat() const override { return Raw::GetFloat(); }
  int32_t GetInt() const override { return Raw::GetInt(); }
  void SetValueString(const char *text) override { Raw::SetValueString(text); }
  void SetValueFloat(float value) override { Raw::SetValueFloat(value); }
  void SetValueInt(int32_t value) override { Raw::SetValueInt(value); }
  void SetFile(ParamFile *file) override { Raw::SetFile(file); }
  bool IsTextValue() const override { return Raw::IsText; }
  bool IsFloatValue() const override { return Raw::IsFloat; }
  bool IsIntValue() const override { return Raw::IsInt; }
  bool IsArrayValue() const override { return false; }
  bool IsExpression() const override { return Raw::IsExpr; }
  size_t GetOwnSize() const override { return sizeof(*this); }
  const IParamArrayValue *GetItem(int32_t) const override { return nullptr; }
  int32_t GetItemCount() const override;
  void CalculateCheckValue(SumCalculator &calculator) const override { Raw::CalculateCheckValue(calculator); }
  void AddValueFloat(float) override;
  void AddValueInt(int32_t) override;
  void AddValueString(const char *) override;
  IParamArrayValue *AddArrayValue() override;
  void Save(QOStream &out, int32_t, const char *) const override { Raw::SaveValue(out); }
  void SerializeBin(SerializeBinStream &f, ParamFileContext &context) override;
};

using ParamArrayValueString = ParamArrayValueSpec<ParamRawValue>;
using ParamArrayValueInt = ParamArrayValueSpec<ParamRawValueInt>;
using ParamArrayValueFloat = ParamArrayValueSpec<ParamRawValueFloat>;
using ParamArrayValueExpression = ParamArrayValueSpec<ParamRawValueExpression>;

extern template class ParamArrayValueSpec<ParamRawValue>;
extern template class ParamArrayValueSpec<ParamRawValueInt>;
extern template class ParamArrayValueSpec<ParamRawValueFloat>;
extern template class ParamArrayValueSpec<ParamRawValueExpression>;

// An item that is a nested array. Appending to it checks no access mode.
class ParamArrayValueArray : public IParamArrayValue, public ParamRawArray
{
public:
  // The item type of a nested array in the binarized form.
  static constexpr uint8_t BinType = 3;

  RefString GetValue() const override { return RefString(); }
  RefString GetValueRaw() const override { return RefString(); }
  float GetFloat() const override { return 0; }
  int32_t GetInt() const override { return 0; }
  void SetValueString(const char *) override {}
  void SetValueFloat(float) override {}
  void SetValueInt(int32_t) override {}
  void SetFile(ParamFile *file) override { SetFileItems(file); }
  bool IsTextValue() const override { return false; }
  bool IsFloatValue() const override { return false; }
  bool IsIntValue() const override { return false; }
  bool IsArrayValue() const override { return true; }
  bool IsExpression() const override { return false; }
  size_t GetOwnSize() const override { return sizeof(*this); }
  const IParamArrayValue *GetItem(int32_t index) const override;
  int32_t GetItemCount() const override { return GetItemCountRaw(); }
  void CalculateCheckValue(SumCalculator &calculator) const override { CalculateCheckValueItems(calculator); }
  void AddValueFloat(float value) override { AppendFloat(value); }
  void AddValueInt(int32_t value) override { AppendInt(value); }
  void AddValueString(const char *text) override { AppendString(text); }
  IParamArrayValue *AddArrayValue() override { return AppendArray(); }
  void Save(QOStream &out, int32_t level, const char *eol) const override { ParamRawArray::Save(out, level + 1, eol); }
  void SerializeBin(SerializeBinStream &f, ParamFileContext &context) override;
};

// The shared empty text item of arrays and nested arrays: what reading outside an array
// gives. It refuses every change.
const IParamArrayValue &GetSharedEmptyArrayItem();
// The shared empty text item that operator[] of an entry that is not an array gives.
const IParamArrayValue &GetSharedEmptyEntryItem();
