#include "ui/CListBox.h"

int32_t CListBox::AddString(const RefString &text)
{
  Row &row = _rows.Append();
  row._text = text;
  return _rows.Size() - 1;
}

void CListBox::SetValue(int32_t row, int32_t value)
{
  if (row >= 0 && row < _rows.Size())
    _rows[row]._value = value;
}

void CListBox::SetData(int32_t row, const RefString &data)
{
  if (row >= 0 && row < _rows.Size())
    _rows[row]._data = data;
}
