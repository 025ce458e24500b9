// CListBox, the list control: rows of a text, an integer value and a data string, one of
// them current.
// Stand-in: the rows are kept; nothing is drawn and no input is taken yet.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"

#include <cstdint>

class CListBox
{
public:
  // Appends a row with its text; returns its index.
  int32_t AddString(const RefString &text);
  // Sets the value and the data string of a row (an index out of range does nothing).
  void SetValue(int32_t row, int32_t value);
  void SetData(int32_t row, const RefString &data);
  // The number of rows.
  int32_t GetSize() const { return _rows.Size(); }
  // The text, value and data of a row (the row must exist).
  const RefString &GetText(int32_t row) const { return _rows[row]._text; }
  int32_t GetValue(int32_t row) const { return _rows[row]._value; }
  const RefString &GetData(int32_t row) const { return _rows[row]._data; }
  // Makes a row current; -1 for none.
  void SetCurSel(int32_t row) { _current = row >= -1 && row < _rows.Size() ? row : -1; }
  int32_t GetCurSel() const { return _current; }

private:
  struct Row
  {
    using RelocatableTag = void; // string handles and a number
    RefString _text;
    int32_t _value = 0;
    RefString _data;
  };
  AutoArray<Row> _rows;  // in order of addition
  int32_t _current = -1; // the current row, -1 for none
};
