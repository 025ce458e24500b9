#include "ui/FindKeyInText.h"

#include "core/AutoArray.h"

#include <cstring>
#include <strings.h>

namespace
{
bool IsNameChar(char c)
{
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
} // namespace

RefString FindKeyInText(const char *text, size_t size, const char *key)
{
  size_t keyLength = std::strlen(key);
  if (!text || keyLength == 0)
    return RefString();
  for (size_t i = 0; i + keyLength <= size; i++)
  {
    // A key starts a statement: after the text's start, a line end, "{" or ";".
    if (i > 0)
    {
      size_t back = i;
      while (back > 0 && IsBlank(text[back - 1]))
        back--;
      char before = back > 0 ? text[back - 1] : '\n';
      if (back == i && IsNameChar(before))
        continue;
      if (before != '\n' && before != '\r' && before != '{' && before != ';')
        continue;
    }
    if (strncasecmp(text + i, key, keyLength) != 0)
      continue;
    size_t at = i + keyLength;
    if (at < size && IsNameChar(text[at]))
      continue;
    while (at < size && IsBlank(text[at]))
      at++;
    if (at >= size || text[at] != '=')
      continue;
    at++;
    while (at < size && IsBlank(text[at]))
      at++;
    AutoArray<char> value;
    if (at < size && text[at] == '"')
    {
      for (at++; at < size && text[at] != '\n'; at++)
      {
        if (text[at] == '"')
        {
          if (at + 1 < size && text[at + 1] == '"')
          {
            value.Add('"');
            at++;
            continue;
          }
          break;
        }
        value.Add(text[at]);
      }
    }
    else
    {
      for (; at < size && text[at] != ';' && text[at] != '\n' && text[at] != '\r'; at++)
        value.Add(text[at]);
      while (value.Size() > 0 && IsBlank(value[value.Size() - 1]))
        value.Resize(value.Size() - 1);
    }
    value.Add(0);
    return RefString(value.Data());
  }
  return RefString();
}
