#include "core/StringFunctions.h"

#include "core/AutoArray.h"

#include <cstdlib>
#include <cstring>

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

// The matcher runs the pattern as a set of states over the text, one pass per character:
// normal[p] says the text so far can end with pattern position p next; star[p] says the
// '*' at p is absorbing characters, so every later position may continue at p + 1. This
// gives exactly the answers of the recursive definition (including the literal match of a
// '*' in the text by a '*' in the pattern) in time proportional to text x pattern.
bool MatchWildcard(const char *text, const char *pattern)
{
  size_t m = std::strlen(pattern);
  if (m >= size_t(INT32_MAX / 2 - 1))
    return false; // no pattern is that long; the state count would not fit
  AutoArray<uint8_t, MemAllocLocal<uint8_t, 512>> states;
  states.Resize(int32_t(2 * (m + 1))); // zeroed
  uint8_t *normal = states.Data();
  uint8_t *star = normal + m + 1;
  normal[0] = 1;
  for (const char *t = text;; t++)
  {
    char c = *t;
    bool end = c == 0;
    // Moves that consume nothing, always to a later pattern position.
    for (size_t p = 0; p < m; p++)
    {
      if (normal[p] && pattern[p] == '*' && (end || c != '*'))
        star[p] = 1;
      if (star[p])
        normal[p + 1] = 1;
    }
    if (end)
      return normal[m] != 0;
    // Consume c: from the top down, so normal[p] is still the old value when read.
    uint8_t alive = 0;
    for (size_t p = m; p-- > 0;)
    {
      normal[p + 1] = normal[p] && (pattern[p] == '?' || FoldAscii(pattern[p]) == FoldAscii(c));
      alive |= normal[p + 1] | star[p];
    }
    normal[0] = 0;
    if (!alive)
      return false;
  }
}

bool EndsWith(const char *s, const char *suffix)
{
  if (!suffix || !*suffix)
    return true;
  if (!s || !*s)
    return false;
  size_t length = std::strlen(s);
  size_t suffixLength = std::strlen(suffix);
  return length >= suffixLength && std::memcmp(s + length - suffixLength, suffix, suffixLength) == 0;
}

char *StrDupMalloc(const char *s)
{
  if (!s)
    return nullptr;
  size_t size = std::strlen(s) + 1;
  char *copy = static_cast<char *>(std::malloc(size));
  if (copy)
    std::memcpy(copy, s, size);
  return copy;
}

uint64_t ParseUInt64(const char *s)
{
  uint64_t value = 0;
  if (s)
    for (; *s >= '0' && *s <= '9'; s++)
      value = value * 10 + uint64_t(*s - '0');
  return value;
}

bool ParseUInt64Checked(const char *s, uint64_t &value)
{
  value = 0;
  if (!s || *s < '0' || *s > '9')
    return false;
  uint64_t result = 0;
  for (; *s >= '0' && *s <= '9'; s++)
    if (__builtin_mul_overflow(result, 10u, &result) || __builtin_add_overflow(result, uint64_t(*s - '0'), &result))
      return false;
  value = result;
  return true;
}

char *Int64ToText(int64_t value, char *buffer, size_t size, int radix)
{
  if (!buffer || radix < 2 || radix > 10)
    return nullptr;
  char digits[Int64TextSize];
  size_t n = 0;
  // The magnitude in unsigned arithmetic, so the most negative value needs no special case.
  uint64_t magnitude = value < 0 ? 0 - uint64_t(value) : uint64_t(value);
  do
  {
    digits[n++] = char('0' + magnitude % unsigned(radix));
    magnitude /= unsigned(radix);
  } while (magnitude);
  if (value < 0)
    digits[n++] = '-';
  if (n + 1 > size)
  {
    if (size > 0)
      buffer[0] = 0;
    return nullptr;
  }
  for (size_t i = 0; i < n; i++)
    buffer[i] = digits[n - 1 - i];
  buffer[n] = 0;
  return buffer;
}

bool IsLowerCaseText(const char *text)
{
  if (!text)
    return true;
  for (const char *p = text; *p; p++)
    if (*p >= 'A' && *p <= 'Z')
      return false;
  return true;
}

bool HasDrivePrefix(const char *path)
{
  for (const char *p = path; *p && *p != '\\'; p++)
    if (*p == ':')
      return true;
  return false;
}
