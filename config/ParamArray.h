// ParamArray, the array entry of the config tree: an ordered list of counted items (values
// and nested arrays) with an access mode that can forbid changes.
#pragma once

#include "config/ParamArrayValue.h"
#include "config/ParamEntry.h"

// An array entry. Its access mode (ParamAccessMode) guards every change made through its
// own operations: mode 1 (add-only) and mode 2 or more (read-only) refuse with a report.
class ParamArray : public ParamEntry, public ParamRawArray
{
  int32_t _access = PAAccessDefault;

public:
  // The most items that setting one item past the end may pad the array with.
  static constexpr int32_t MaxItemPadding = 4096;

  ParamArray() = default;
  explicit ParamArray(const char *name) : ParamEntry(name) {}

  bool IsArray() const override { return true; }
  size_t GetOwnSize() const override { return sizeof(*this); }
  // The reserved room for item references plus the own size of every item.
  size_t GetOwnedSize() const override;

  void SetAccessMode(int32_t mode) override { _access = mode; }
  // The mode a class passes down to its entries applies to its arrays too.
  void SetAccessModeDeep(int32_t mode) override { _access = mode; }
  int32_t GetAccessMode() const override { return _access; }

  // Appends an item of the kind (refused under modes 1 and above).
  void AddValueFloat(float value) override;
  void AddValueInt(int32_t value) override;
  void AddValueString(const char *text) override;
  IParamArrayValue *AddArrayValue() override;
  // Releases every item and frees the storage (refused under modes 1 and above).
  void Clear() override;

  // The item at index; past the end it warns and gives the shared empty item.
  const IParamArrayValue &operator[](int32_t index) const override;
  // Sets item index, padding with empty text items up to it; an existing item keeps its
  // kind and converts, a new one is a text (or float) item. A negative index, or one more
  // than MaxItemPadding past the end, logs "Array index out of range" and changes nothing.
  void SetItemValue(int32_t index, const char *text) override;
  void SetItemValue2(int32_t index, float value) override;
  // The integer converted to float, as SetItemValue2.
  void SetItemValue3(int32_t index, int32_t value) override;
  int32_t GetSize() const override { return GetItemCountRaw(); }
  // Removes item index; past the end nothing, a negative index logs "Array index out of
  // range".
  void DeleteValue(int32_t index) override;

  // Shrinks the capacity to the item count.
  void Compact() override { CompactItems(); }
  // Raises the capacity to at least count.
  void ReserveArrayElements(int32_t count) override;
  void SetFile(ParamFile *file) override { SetFileItems(file); }
  // Indentation, the name, "[]=", the item list, ";" and the line end.
  void Save(QOStream &out, int32_t level, const char *eol) const override;
  // The name and the item list.
  void SerializeBin(SerializeBinStream &f, ParamFileContext &context) override;
  void CalculateCheckValue(SumCalculator &calculator) const override { CalculateCheckValueItems(calculator); }

private:
  // Whether the mode allows a change; reports the refusal otherwise.
  bool CanModify() const;
  // Pads the array with empty text items up to index; 1 when index names an existing item, 0
  // when it is the end, -1 when the index or the mode refuses (logged or reported).
  int32_t PrepareItem(int32_t index);
};
