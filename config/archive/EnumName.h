// Fixed tables of enumerated values and their names, ended by a row with an empty name,
// and the lookups between value and name.
#pragma once

#include "core/InternedString.h"

#include <cstdint>

// One row of a table: a value and its name.
struct EnumName
{
  using RelocatableTag = void; // a value and one string handle

  int32_t value = -1;
  InternedString name; // null or empty in the end row

  // Whether this row ends its table.
  bool IsEnd() const { return name.GetLength() == 0; }
};

// The value answered for a name no row holds.
constexpr int32_t EnumValueNotFound = INT32_MIN;

// The value of the first row whose name equals text ignoring ASCII case; EnumValueNotFound
// when none does (callers that index by the value must range-check it).
int32_t FindEnumValue(const EnumName *table, const char *text);
// The same for a ref-counted string (a null string compares as empty).
int32_t FindEnumValueByRString(const EnumName *table, const RefString &text);
// The name of the first row holding value; a shared empty name when none does.
const InternedString &FindEnumName(const EnumName *table, int32_t value);
