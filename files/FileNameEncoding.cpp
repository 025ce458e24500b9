#include "files/FileNameEncoding.h"

#include <cstring>

namespace
{

bool FileNameByteKept(unsigned char c)
{
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
    return true;
  return c != 0 && std::strchr("!#$&'()+,-=@[]^_{}~", c) != nullptr;
}

} // namespace

RefString EncodeFileName(const char *name)
{
  if (!name)
    return RefString();
  static const char Hex[] = "0123456789abcdef";
  char encoded[EncodedFileNameMaxLength + 1];
  size_t at = 0;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; p++)
  {
    unsigned char c = *p;
    size_t unit = FileNameByteKept(c) ? 1 : c == '%' ? 2 : 3;
    if (at + unit > EncodedFileNameMaxLength)
      break;
    if (unit == 1)
      encoded[at++] = char(c);
    else if (unit == 2)
    {
      encoded[at++] = '%';
      encoded[at++] = '%';
    }
    else
    {
      encoded[at++] = '%';
      encoded[at++] = Hex[c >> 4];
      encoded[at++] = Hex[c & 15];
    }
  }
  if (at == 0)
    return RefString();
  encoded[at] = 0;
  return RefString(encoded);
}
