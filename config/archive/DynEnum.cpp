#include "config/archive/DynEnum.h"

#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"

#include <cstring>

namespace
{

constexpr size_t MaxLowerCaseName = 255;

// Copies at most 255 characters of text into buffer and lower-cases ASCII capitals.
void LowerCaseCopy(const char *text, char (&buffer)[MaxLowerCaseName + 1])
{
  std::strncpy(buffer, text ? text : "", MaxLowerCaseName);
  buffer[MaxLowerCaseName] = 0;
  StrLwr(buffer);
}

} // namespace

int32_t DynEnum::AddValue(const RefString &name)
{
  const Slot &found = _lookup.Find(name.Text());
  if (IsClosed())
  {
    LogLine("%s", "DynEnum has already been closed, cannot add more items");
    return _lookup.NotNull(found) ? found.value : -1;
  }
  if (_lookup.NotNull(found))
    return found.value;
  Slot slot;
  slot.name = name.Text();
  slot.value = _names.Size();
  _lookup.Insert(slot);
  EnumName row;
  row.value = slot.value;
  row.name = slot.name;
  _names.Add(static_cast<EnumName &&>(row));
  return slot.value;
}

int32_t DynEnum::AddValueLowerCase(const char *text)
{
  char buffer[MaxLowerCaseName + 1];
  LowerCaseCopy(text, buffer);
  // Goes through AddValue so that a closed enumeration never grows past its end row.
  return AddValue(RefString(buffer));
}

int32_t DynEnum::GetValue(const char *text) const
{
  const Slot &found = _lookup.Find(text ? text : "");
  return _lookup.NotNull(found) ? found.value : -1;
}

int32_t DynEnum::GetValueLowerCase(const char *text) const
{
  char buffer[MaxLowerCaseName + 1];
  LowerCaseCopy(text, buffer);
  return GetValue(buffer);
}

const InternedString &DynEnum::GetName(int32_t index) const
{
  static NoDestroy<InternedString> empty;
  if (index < 0 || index >= _names.Size())
    return empty._value;
  return _names[index].name;
}

void DynEnum::Close()
{
  if (IsClosed())
    return;
  _names.Add(EnumName());
}

void DynEnum::Clear()
{
  _names.Clear();
  _lookup.Clear(true);
}
