#include "files/DecodeUnicodeText.h"

#include "core/CodePages.h"
#include "files/QIStream.h"
#include "files/QOStream.h"

namespace
{

// Bytes of UTF-16 read per step.
const int32_t ChunkBytes = 4096;

// Converts the rest of in, 16-bit units in the given byte order, into UTF-8 in out.
void ConvertUtf16(QIStream &in, bool littleEndian, QOStream &out)
{
  unsigned char raw[ChunkBytes + 4];
  uint16_t units[ChunkBytes / 2 + 2];
  char utf8[(ChunkBytes / 2 + 2) * 3];
  int32_t pending = 0; // bytes carried over from the last step: an odd byte, a high surrogate
  for (;;)
  {
    int32_t got = int32_t(in.Read(raw + pending, ChunkBytes));
    int32_t total = pending + got;
    bool last = got == 0 || in.Eof() || in.Fail();
    int32_t count = total / 2;
    for (int32_t i = 0; i < count; i++)
    {
      unsigned char a = raw[2 * i], b = raw[2 * i + 1];
      units[i] = littleEndian ? uint16_t(a | b << 8) : uint16_t(a << 8 | b);
    }
    // A surrogate pair split by the step boundary waits for its second half.
    if (!last && count > 0 && units[count - 1] >= 0xD800 && units[count - 1] <= 0xDBFF)
      count--;
    int32_t bytes = Utf16ToUtf8(units, count * 2, utf8, int32_t(sizeof utf8));
    out.Write(utf8, size_t(bytes));
    if (last)
      return;
    pending = total - count * 2;
    for (int32_t i = 0; i < pending; i++)
      raw[i] = raw[count * 2 + i];
  }
}

} // namespace

QIStream *DecodeUnicodeText(QIStream &in, QIStrStream *temp)
{
  int64_t size = in.GetDataSize();
  if (size < 2)
  {
    in.SeekG(0);
    return &in;
  }
  unsigned char mark[2] = {0, 0};
  in.Read(mark, 2);
  bool littleEndian = mark[0] == 0xFF && mark[1] == 0xFE;
  bool bigEndian = mark[0] == 0xFE && mark[1] == 0xFF;
  if (!littleEndian && !bigEndian)
  {
    if (mark[0] == 0xEF && mark[1] == 0xBB && size >= 3 && in.Get() == 0xBF)
      return &in;
    in.SeekG(0);
    return &in;
  }
  QOStrStream text;
  ConvertUtf16(in, littleEndian, text);
  QIStrStream *result = temp ? temp : new QIStrStream;
  result->Init(text);
  return result;
}
