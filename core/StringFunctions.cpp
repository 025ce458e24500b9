#include "core/StringFunctions.h"

char *StrLwr(char *s)
{
  for (char *p = s; *p; p++)
    *p = FoldAscii(*p);
  return s;
}

int StrICmp(const char *a, const char *b)
{
  for (;; a++, b++)
  {
    signed char ca = static_cast<signed char>(FoldAscii(*a));
    signed char cb = static_cast<signed char>(FoldAscii(*b));
    if (ca != cb || ca == 0)
      return ca - cb;
  }
}

int StrNICmp(const char *a, const char *b, int32_t n)
{
  for (; n > 0; n--, a++, b++)
  {
    signed char ca = static_cast<signed char>(FoldAscii(*a));
    signed char cb = static_cast<signed char>(FoldAscii(*b));
    if (ca != cb || ca == 0)
      return ca - cb;
  }
  return 0;
}

uint32_t StringHash(const char *text, int32_t buckets)
{
  uint32_t h = 0;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++)
    h = h * 33u + *p;
  return buckets > 0 ? h % uint32_t(buckets) : h;
}

uint32_t StringHashCI(const char *text, int32_t buckets)
{
  uint32_t h = 0;
  for (const char *p = text; *p; p++)
    h = h * 33u + static_cast<unsigned char>(FoldAscii(*p));
  return buckets > 0 ? h % uint32_t(buckets) : h;
}
