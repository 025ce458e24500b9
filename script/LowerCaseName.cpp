#include "script/LowerCaseName.h"

#include "core/StringFunctions.h"

#include <cstring>

bool HasNoCapitals(const char *text)
{
  if (!text)
    return true;
  for (; *text; text++)
    if (*text >= 'A' && *text <= 'Z')
      return false;
  return true;
}

RefString LowerCaseString(const RefString &name)
{
  if (HasNoCapitals(name.Text()))
    return name;
  RefString copy = RefString::FromChars(name.Text(), name.GetLength());
  StrLwr(copy.GetBlock()->Data());
  return copy;
}

LowerCaseName::LowerCaseName(const char *name)
{
  if (!name)
    name = "";
  if (HasNoCapitals(name))
  {
    _text = name;
    return;
  }
  size_t length = std::strlen(name);
  char *target = _buffer;
  if (length > size_t(ShortLength))
  {
    _long = RefString(name);
    target = _long.GetBlock()->Data();
  }
  else
    std::memcpy(_buffer, name, length + 1);
  StrLwr(target);
  _text = target;
}
