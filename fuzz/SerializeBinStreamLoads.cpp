// Fuzz target for the loads of the binary transfer object: the first byte chooses the
// LZO flag and whether arrays are compressed; the rest is read as a magic range, arrays
// of several element sizes, plain and interned strings and skipped blocks until the data
// ends. Counts from the data must never allocate beyond what the data can hold.
#include "files/QIStream.h"
#include "files/SerializeBinStream.h"
#include "tests/support/FuzzCheck.h"

#include <cstdint>

namespace
{

struct Triple
{
  int32_t a, b, c;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 1)
    return 0;
  QIStrStream in(data + 1, size - 1);
  SerializeBinStream f(&in);
  bool compressed = data[0] & 1;
  f.SetUseLZO(data[0] & 2);
  f.CheckMagicRange(0, 100);
  for (int round = 0; round < 64 && !in.Eof() && f.GetError() == 0; round++)
  {
    switch (((data[0] >> 2) + round) & 3)
    {
    case 0:
    {
      AutoArray<uint8_t> bytes;
      f.TransferArray(bytes, compressed);
      FuzzCheck(uint64_t(bytes.Size()) <= SerializeBinStream::MaxBlockSize);
      break;
    }
    case 1:
    {
      AutoArray<Triple> triples;
      f.TransferArray(triples, compressed);
      FuzzCheck(uint64_t(triples.Size()) * sizeof(Triple) <= SerializeBinStream::MaxBlockSize);
      break;
    }
    case 2:
    {
      RefString text;
      f.Transfer(text);
      InternedString name;
      f.Transfer(name);
      break;
    }
    default:
      f.SkipBinary(uint32_t(f.LoadInt()), compressed);
      break;
    }
  }
  return 0;
}
