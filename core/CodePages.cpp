#include "core/CodePages.h"

#include "core/AppFrameFunctions.h"

#include <climits>
#include <cstring>
#include <cwchar>
#include <string>

namespace
{

// Stores byte at dst[k] while k is below the capacity; counts it always.
inline void Put(char *dst, int32_t capacity, int32_t &k, uint32_t byte)
{
  if (dst && k < capacity)
    dst[k] = char(byte);
  k++;
}

// Writes c in the shortest UTF-8 form of 1 to 6 bytes.
void PutUtf8(char *dst, int32_t capacity, int32_t &k, uint32_t c)
{
  int tail; // continuation bytes
  if (c < 0x80)
  {
    Put(dst, capacity, k, c);
    return;
  }
  if (c < 0x800)
  {
    Put(dst, capacity, k, 0xC0 | (c >> 6 & 0x1F));
    tail = 1;
  }
  else if (c <= 0xFFFF)
  {
    Put(dst, capacity, k, 0xE0 | (c >> 12 & 0x0F));
    tail = 2;
  }
  else if (c <= 0x1FFFFF)
  {
    Put(dst, capacity, k, 0xF0 | (c >> 18 & 0x07));
    tail = 3;
  }
  else if (c <= 0x3FFFFFF)
  {
    Put(dst, capacity, k, 0xF8 | (c >> 24 & 0x03));
    tail = 4;
  }
  else
  {
    Put(dst, capacity, k, 0xFC | (c >> 30 & 0x01));
    tail = 5;
  }
  for (int shift = 6 * (tail - 1); shift >= 0; shift -= 6)
    Put(dst, capacity, k, 0x80 | (c >> shift & 0x3F));
}

// Applies the rules that both directions share to the source count: an undefined code page
// is reported, -1 counts up to and with the NUL. False when nothing is to be converted.
template <class C> bool PrepareSource(int32_t codePage, const C *src, int32_t &srcCount)
{
  if (codePage != CodePageUtf8 && codePage != CodePageLocale)
  {
    ReportLine("Character code page not defined: %d", codePage);
    return false;
  }
  if (!src)
    return false;
  if (srcCount < 0)
  {
    size_t length = std::char_traits<C>::length(src);
    srcCount = length < size_t(INT32_MAX) ? int32_t(length + 1) : INT32_MAX;
  }
  return srcCount > 0;
}

// The answer of the locale conversions from the number of characters converted: with a
// destination, the NUL is stored and counted when there is room for it.
template <class C> int32_t LocaleResult(int32_t result, C *dst, int32_t capacity)
{
  if (result <= 0)
    return result;
  if (!dst)
    return result + 1;
  if (result < capacity)
  {
    dst[result] = 0;
    return result + 1;
  }
  return result;
}

int32_t Utf8ToWide(const char *src, int32_t srcCount, wchar_t *dst, int32_t capacity)
{
  const unsigned char *s = reinterpret_cast<const unsigned char *>(src);
  int32_t k = 0;
  for (int32_t i = 0; i < srcCount;)
  {
    uint32_t b = s[i];
    int32_t r = srcCount - i; // bytes from this one to the end
    uint32_t value;
    int32_t length;
    if (b < 0x80)
    {
      value = b;
      length = 1;
    }
    else if ((b & 0xE0) == 0xC0 && r > 1)
    {
      value = (b & 0x1F) << 6 | (s[i + 1] & 0x3Fu);
      length = 2;
    }
    else if ((b & 0xF0) == 0xE0 && r > 2)
    {
      value = (b & 0x0F) << 12 | (s[i + 1] & 0x3Fu) << 6 | (s[i + 2] & 0x3Fu);
      length = 3;
    }
    else if ((b & 0xF8) == 0xF0 && r > 3)
    {
      value = (b & 0x07) << 18 | (s[i + 1] & 0x3Fu) << 12 | (s[i + 2] & 0x3Fu) << 6 | (s[i + 3] & 0x3Fu);
      length = 4;
    }
    else if ((b & 0xFC) == 0xF8 && r > 4)
    {
      value = (b & 0x03) << 24 | (s[i + 1] & 0x3Fu) << 18 | (s[i + 2] & 0x3Fu) << 12 | (s[i + 3] & 0x3Fu) << 6 |
              (s[i + 4] & 0x3Fu);
      length = 5;
    }
    else if ((b & 0xFE) == 0xFC && r > 5)
    {
      value = (b & 0x01) << 30 | (s[i + 1] & 0x3Fu) << 24 | (s[i + 2] & 0x3Fu) << 18 | (s[i + 3] & 0x3Fu) << 12 |
              (s[i + 4] & 0x3Fu) << 6 | (s[i + 5] & 0x3Fu);
      length = 6;
    }
    else
    {
      value = uint32_t(int32_t(int8_t(b))); // a stray byte: its value as a signed byte
      length = 1;
    }
    if (dst && k < capacity)
      dst[k] = wchar_t(value);
    k++;
    i += length;
  }
  return k;
}

// The locale's multibyte-to-wide conversion, like mbstowcs but never reading past srcCount.
int32_t LocaleToWide(const char *src, int32_t srcCount, wchar_t *dst, int32_t capacity)
{
  std::mbstate_t state{};
  int32_t k = 0;
  for (int32_t i = 0; i < srcCount && src[i];)
  {
    if (dst && k >= capacity)
      break;
    wchar_t c;
    size_t n = std::mbrtowc(&c, src + i, size_t(srcCount - i), &state);
    if (n == size_t(-1) || n == size_t(-2))
      return -1; // invalid, or cut off by the count
    if (dst)
      dst[k] = c;
    k++;
    i += int32_t(n);
  }
  return LocaleResult(k, dst, capacity);
}

// The locale's wide-to-multibyte conversion, like wcstombs but never reading past srcCount.
int32_t WideToLocale(const wchar_t *src, int32_t srcCount, char *dst, int32_t capacity)
{
  std::mbstate_t state{};
  int32_t k = 0;
  for (int32_t i = 0; i < srcCount && src[i]; i++)
  {
    char bytes[MB_LEN_MAX];
    size_t n = std::wcrtomb(bytes, src[i], &state);
    if (n == size_t(-1))
      return -1;
    if (dst)
    {
      if (int64_t(k) + int64_t(n) > capacity)
        break;
      std::memcpy(dst + k, bytes, n);
    }
    k += int32_t(n);
  }
  return LocaleResult(k, dst, capacity);
}

} // namespace

int32_t MultiByteToWideChar(int32_t codePage, uint32_t, const char *src, int32_t srcCount, wchar_t *dst,
                            int32_t dstCapacity)
{
  if (!PrepareSource(codePage, src, srcCount))
    return 0;
  return codePage == CodePageUtf8 ? Utf8ToWide(src, srcCount, dst, dstCapacity)
                                  : LocaleToWide(src, srcCount, dst, dstCapacity);
}

int32_t WideCharToMultiByte(int32_t codePage, uint32_t, const wchar_t *src, int32_t srcCount, char *dst,
                            int32_t dstCapacity)
{
  if (!PrepareSource(codePage, src, srcCount))
    return 0;
  if (codePage == CodePageLocale)
    return WideToLocale(src, srcCount, dst, dstCapacity);
  int32_t k = 0;
  for (int32_t i = 0; i < srcCount; i++)
    PutUtf8(dst, dstCapacity, k, uint32_t(src[i]));
  return k;
}

int32_t Utf16ToUtf8(const uint16_t *src, int32_t srcBytes, char *dst, int32_t dstCapacity)
{
  int32_t units = src && srcBytes > 0 ? srcBytes / 2 : 0;
  int32_t k = 0;
  for (int32_t i = 0; i < units; i++)
  {
    uint32_t u = src[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF)
    {
      u = 0x10000 + ((u - 0xD800) << 10) + (src[i + 1] - 0xDC00u);
      i++;
    }
    else if (u >= 0xD800 && u <= 0xDFFF)
      u = 0xFFFD;
    PutUtf8(dst, dstCapacity, k, u);
  }
  return k;
}
