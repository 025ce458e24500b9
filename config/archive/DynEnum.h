// DynEnum, a table of names built at run time; once closed, its rows form an EnumName table.
#pragma once

#include "config/archive/EnumName.h"
#include "core/AutoArray.h"
#include "core/MapStringToClass.h"

// A growing name table: a name's value is the index of its row. Closing appends the end
// row, so that the rows can be read as an EnumName table.
class DynEnum
{
  // One lookup slot: a name and its row.
  struct Slot
  {
    using RelocatableTag = void; // one string handle and a value
    InternedString name;
    int32_t value = -1;
    const char *GetKey() const { return name.Text(); }
  };

  MapStringToClass<Slot> _lookup; // name to row (exact case)
  AutoArray<EnumName> _names;     // rows in the order of addition, then the end row once closed

public:
  DynEnum() = default;
  DynEnum(const DynEnum &) = delete;
  DynEnum &operator=(const DynEnum &) = delete;

  // Whether the end row has been appended.
  bool IsClosed() const { return _names.Size() > _lookup.ItemCount(); }
  // The value of name, added when absent. A closed enumeration adds nothing: it logs
  // "DynEnum has already been closed, cannot add more items" and answers -1 for a new name.
  int32_t AddValue(const RefString &name);
  // The same for the lower-cased form of text (at most 255 characters).
  int32_t AddValueLowerCase(const char *text);
  // The value of exactly that name; -1 when absent.
  int32_t GetValue(const char *text) const;
  // The value of the lower-cased form of text (at most 255 characters); -1 when absent.
  int32_t GetValueLowerCase(const char *text) const;
  // The name of row index; the shared empty name outside the rows.
  const InternedString &GetName(int32_t index) const;
  // Number of rows, the end row included.
  int32_t GetRowCount() const { return _names.Size(); }
  // The rows; an EnumName table once closed.
  const EnumName *GetTable() const { return _names.Data(); }
  // Appends the end row (once).
  void Close();
  // Empties names and lookup; the enumeration is open again.
  void Clear();
};
