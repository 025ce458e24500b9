#include "config/archive/EnumName.h"

#include "core/MemFunctions.h"
#include "core/StringFunctions.h"

int32_t FindEnumValue(const EnumName *table, const char *text)
{
  if (table == nullptr)
    return EnumValueNotFound;
  for (const EnumName *row = table; !row->IsEnd(); row++)
    if (StrICmp(row->name.Text(), text ? text : "") == 0)
      return row->value;
  return EnumValueNotFound;
}

int32_t FindEnumValueByRString(const EnumName *table, const RefString &text)
{
  return FindEnumValue(table, text.Text());
}

const InternedString &FindEnumName(const EnumName *table, int32_t value)
{
  static NoDestroy<InternedString> empty;
  if (table != nullptr)
    for (const EnumName *row = table; !row->IsEnd(); row++)
      if (row->value == value)
        return row->name;
  return empty._value;
}
