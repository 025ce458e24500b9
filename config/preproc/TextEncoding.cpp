#include "config/preproc/TextEncoding.h"

#include "core/AppFrameFunctions.h"
#include "core/CodePages.h"
#include "files/QIStream.h"
#include "files/QOStream.h"

#include <cstdint>

namespace
{

constexpr int32_t ChunkBytes = 4096;
const char Replacement[] = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

bool IsHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }

// Converts count whole UTF-16 units at bytes; answers the units converted, holding back a
// high surrogate at the end of a chunk that is not the last (it may pair with the next).
int32_t ConvertUtf16Units(const uint8_t *bytes, int32_t count, bool last, QOStream &out)
{
  uint16_t units[ChunkBytes / 2 + 2];
  char utf8[3 * (ChunkBytes / 2 + 2)];
  for (int32_t i = 0; i < count; i++)
    units[i] = uint16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  if (!last && count > 0 && IsHighSurrogate(units[count - 1]))
    count--;
  int32_t n = Utf16ToUtf8(units, 2 * count, utf8, int32_t(sizeof utf8));
  out.Write(utf8, size_t(n));
  return count;
}

// Converts count whole UTF-32 units at bytes; answers count.
int32_t ConvertUtf32Units(const uint8_t *bytes, int32_t count, bool, QOStream &out)
{
  wchar_t characters[ChunkBytes / 4 + 1];
  char utf8[4 * (ChunkBytes / 4 + 1)];
  for (int32_t i = 0; i < count; i++)
  {
    const uint8_t *b = bytes + 4 * i;
    uint32_t u = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF))
      u = 0xFFFD;
    characters[i] = wchar_t(u);
  }
  if (count > 0)
  {
    int32_t n = WideCharToMultiByte(CodePageUtf8, 0, characters, count, utf8, int32_t(sizeof utf8));
    out.Write(utf8, size_t(n));
  }
  return count;
}

// Reads the stream in chunks and converts its units of unitBytes bytes; bytes a chunk leaves
// over (a part of a unit, a held-back surrogate) start the next one. What is left at the end
// is one U+FFFD.
void ConvertChunks(QIStream &in, QOStream &out, int32_t unitBytes,
                   int32_t (*convert)(const uint8_t *, int32_t, bool, QOStream &))
{
  uint8_t bytes[ChunkBytes + 8];
  int32_t carried = 0;
  for (;;)
  {
    int32_t read = int32_t(in.Read(bytes + carried, ChunkBytes));
    int32_t total = carried + read;
    bool last = read < ChunkBytes;
    int32_t used = unitBytes * convert(bytes, total / unitBytes, last, out);
    carried = total - used;
    for (int32_t i = 0; i < carried; i++)
      bytes[i] = bytes[used + i];
    if (last)
    {
      if (carried > 0)
        out.Write(Replacement, 3);
      return;
    }
  }
}

} // namespace

TextEncoding DetectTextEncoding(QIStream &in)
{
  int b0 = in.Get();
  if (b0 == 0xEF)
  {
    if (in.Get() == 0xBB && in.Get() == 0xBF)
      return TextEncoding::Bytes;
  }
  else if (b0 == 0xFF)
  {
    if (in.Get() == 0xFE)
    {
      if (in.Get() == 0x00 && in.Get() == 0x00)
        return TextEncoding::Utf32LE;
      in.SeekG(2);
      return TextEncoding::Utf16LE;
    }
  }
  else if (b0 == 0xFE)
  {
    if (in.Get() == 0xFF)
    {
      ReportLine("Big-endian unicode not supported");
      return TextEncoding::BigEndian;
    }
  }
  in.SeekG(0);
  return TextEncoding::Bytes;
}

void ConvertWideText(QIStream &in, TextEncoding encoding, QOStream &out)
{
  if (encoding == TextEncoding::Utf16LE)
    ConvertChunks(in, out, 2, ConvertUtf16Units);
  else if (encoding == TextEncoding::Utf32LE)
    ConvertChunks(in, out, 4, ConvertUtf32Units);
}
