// Packs benchmark data with the two compressors the decoders are measured on: LZO1X-999
// from liblzo2 and the banks' LZSS coder.
#pragma once

#include "files/Lzss.h"
#include "files/QOStream.h"

#include <lzo/lzo1x.h>

#include <cstdint>
#include <string>
#include <vector>

namespace BenchPacking
{

inline std::string LzssPacked(const std::string &data)
{
  QOStrStream out;
  LzssCompressMemory(out, data.data(), uint32_t(data.size()));
  return std::string(out.GetData(), out.GetLength());
}

inline std::string LzoPacked(const std::string &data)
{
  lzo_init();
  std::vector<unsigned char> work(LZO1X_999_MEM_COMPRESS);
  std::string packed(data.size() + data.size() / 16 + 67, '\0');
  lzo_uint packedSize = packed.size();
  lzo1x_999_compress(reinterpret_cast<const unsigned char *>(data.data()), data.size(),
                     reinterpret_cast<unsigned char *>(packed.data()), &packedSize, work.data());
  packed.resize(packedSize);
  return packed;
}

} // namespace BenchPacking
