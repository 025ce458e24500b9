// Fuzz target for the LZO1X stream decoder: any input is decoded into a room whose size
// the first two bytes choose, through a stream of small pieces; the result must agree with
// liblzo2's checked decoder and nothing may be written past the room. Any disagreement
// aborts.
#include "core/LzoDecompressStream.h"
#include "tests/support/FuzzCheck.h"
#include "tests/support/SlicedStream.h"

#include <lzo/lzo1x.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 2)
    return 0;
  size_t room = size_t(data[0]) | size_t(data[1]) << 8; // up to 64 KiB
  std::string packed(reinterpret_cast<const char *>(data + 2), size - 2);

  SlicedStream in(packed, 1 + data[0] % 61);
  std::vector<uint8_t> out(room); // exact size: a write past the room is caught
  size_t length = room;
  int result = LzoDecompressStream(in, out.data(), &length, nullptr);
  FuzzCheck(length <= room);

  std::vector<uint8_t> library(room + 1);
  lzo_uint libraryLength = room;
  int libraryResult = lzo1x_decompress_safe(reinterpret_cast<const unsigned char *>(packed.data()), packed.size(),
                                            library.data(), &libraryLength, nullptr);
  bool libraryOk = libraryResult == LZO_E_OK || libraryResult == LZO_E_INPUT_NOT_CONSUMED;
  FuzzCheck((result == LzoOk) == libraryOk);
  if (result == LzoOk)
  {
    FuzzCheck(length == libraryLength && (length == 0 || std::memcmp(out.data(), library.data(), length) == 0));
    // The stream stands just after the block: the library takes exactly those bytes.
    libraryLength = room;
    FuzzCheck(lzo1x_decompress_safe(reinterpret_cast<const unsigned char *>(packed.data()), size_t(in.TellG()),
                                library.data(), &libraryLength, nullptr) == LZO_E_OK);
  }
  return 0;
}
