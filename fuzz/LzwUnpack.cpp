// Fuzz target for the LZW coder of texture levels: the first four bytes choose the symbol
// count, the row length, the pitch and whether a palette is used; the rest is the packed
// stream. The destination is exactly as large as the call says, so any write past it or
// any read past the input is caught.
#include "files/QIStream.h"
#include "tests/support/FuzzCheck.h"
#include "tests/support/SilentAppFrame.h"
#include "textures/MipmapDecode.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  if (size < 4)
    return 0;
  int32_t symbols = int32_t(data[0]) << 4 | (data[1] & 0x0F);
  bool withPalette = (data[1] & 0x10) != 0;
  int32_t rowBytes = data[2];
  int32_t pitch = rowBytes + (data[3] & 0x0F) - 2;
  size_t destinationSize = size_t(data[3] >> 4) * 97;
  uint16_t palette[256];
  for (int32_t i = 0; i < 256; i++)
    palette[i] = uint16_t(i * 257);
  std::vector<uint8_t> destination(destinationSize);
  QIStrStream in(data + 4, size - 4);
  int32_t result = LzwUnpack(in, destination.data(), destination.size(), symbols, rowBytes, pitch,
                             withPalette ? palette : nullptr);
  FuzzCheck(result == 0 || result == -1);
  FuzzCheck(in.TellG() <= int64_t(size - 4));
  return 0;
}
