#include "script/LowerCaseName.h"

#include "core/StringFunctions.h"

#include <cstring>

RefString LowerCaseString(const RefString &name)
{
  if (IsLowerCase(name))
    return name;
  RefString copy = RefString::FromChars(name.Text(), name.GetLength());
  StrLwr(copy.GetBlock()->Data());
  return copy;
}

LowerCaseName::LowerCaseName(const char *name)
{
  if (!name)
    name = "";
  if (IsLowerCaseText(name))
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
