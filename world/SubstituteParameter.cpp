#include "world/SubstituteParameter.h"

#include "core/AutoArray.h"

#include <cstring>

RefString SubstituteParameter(const char *text, const char *value)
{
  if (!text)
    return RefString();
  if (!value)
    value = "";
  size_t valueLength = std::strlen(value);
  AutoArray<char> out;
  for (const char *c = text; *c; c++)
  {
    if (c[0] == '%' && c[1] == '1')
    {
      for (size_t i = 0; i < valueLength; i++)
        out.Add(value[i]);
      c++;
      continue;
    }
    if (c[0] == '%' && c[1] == '%')
      c++;
    out.Add(*c);
  }
  out.Add(0);
  return RefString(out.Data());
}
