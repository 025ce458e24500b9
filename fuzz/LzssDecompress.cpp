// Fuzz target for the LZSS decoders: any input is decoded for a length that the first two
// bytes choose, from memory and from a stream of small pieces, into an exact-size room, and
// through the ring into an output stream; all must agree. The input is also compressed and
// must decode back to itself. Any disagreement aborts.
#include "files/Lzss.h"
#include "files/QOStream.h"
#include "tests/support/FuzzCheck.h"
#include "tests/support/SlicedStream.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 2)
    return 0;
  int64_t n = int64_t(data[0]) | int64_t(data[1]) << 8;
  const char *block = reinterpret_cast<const char *>(data + 2);
  int64_t blockSize = int64_t(size - 2);

  char ring[LzssRingSize];
  std::vector<char> fromMemory(size_t(n) + (n == 0));
  bool memoryOk = LzssDecompressMemory(ring, fromMemory.data(), n, block, blockSize);
  SlicedStream in(std::string(block, size_t(blockSize)), 1 + data[0] % 31);
  std::vector<char> fromStream(fromMemory.size());
  bool streamOk = LzssDecompress(ring, fromStream.data(), n, in);
  FuzzCheck(memoryOk == streamOk);
  if (memoryOk)
    FuzzCheck(std::memcmp(fromMemory.data(), fromStream.data(), size_t(n)) == 0);
  SlicedStream verify(std::string(block, size_t(blockSize)), 7);
  FuzzCheck(LzssVerify(ring, n, verify) == memoryOk);
  SlicedStream throughRing(std::string(block, size_t(blockSize)), 1 + data[1] % 67);
  QOStrStream ringOut;
  FuzzCheck(LzssDecompressToStream(ring, ringOut, n, throughRing) == memoryOk);
  if (memoryOk)
    FuzzCheck(int64_t(ringOut.GetLength()) == n && std::memcmp(ringOut.GetData(), fromMemory.data(), size_t(n)) == 0);

  QOStrStream packed;
  LzssCompressMemory(packed, block, uint32_t(blockSize));
  std::vector<char> back(size_t(blockSize) + 1);
  FuzzCheck(LzssDecompressMemory(ring, back.data(), blockSize, packed.GetData(), packed.GetLength()));
  FuzzCheck(std::memcmp(back.data(), block, size_t(blockSize)) == 0);
  return 0;
}
