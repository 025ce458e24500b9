// Texture level decoding: the LZW coder of a 512 x 512 16-bit level (beside the bank
// coder's LZSS decoder over the same bytes and packing), DXT1 and DXT5 levels of 1024 x 1024
// converted to 16-bit pixels, and single texels read from a DXT5 level.
#include "files/Lzss.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "tests/support/SilentAppFrame.h"
#include "tests/support/TextureFileBuilder.h"
#include "textures/MipmapDecode.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace TextureDecodeBenchFile
{

// A 16-bit level with smooth gradients and some noise, as texture content tends to be.
const std::string &Level16()
{
  static const std::string pixels = [] {
    std::string bytes;
    uint32_t x = 99;
    for (int32_t y = 0; y < 512; y++)
      for (int32_t i = 0; i < 512; i++)
      {
        x = x * 1103515245u + 12345u;
        uint32_t v = uint32_t((i / 8) << 8 | (y / 8)) ^ ((x >> 28) & 1);
        bytes.push_back(char(v));
        bytes.push_back(char(v >> 8));
      }
    return bytes;
  }();
  return pixels;
}

// Blocks of a DXT level with varied colours and indices.
std::vector<uint8_t> DxtBlocks(size_t bytes)
{
  std::vector<uint8_t> blocks(bytes);
  uint32_t x = 7;
  for (uint8_t &b : blocks)
  {
    x = x * 1103515245u + 12345u;
    b = uint8_t(x >> 20);
  }
  return blocks;
}

// The level packed by the bank coder's encoder, its sum replaced by the texture coder's sum of
// signed bytes, so that both decoders below work on the same stream.
std::string PackedLevel16()
{
  const std::string &pixels = Level16();
  QOStrStream out;
  LzssCompressMemory(out, pixels.data(), uint32_t(pixels.size()));
  std::string packed(out.GetData(), out.GetLength());
  packed.resize(packed.size() - 4);
  return packed + ByteWriter().U32(uint32_t(LzwChecksum(pixels))).Bytes();
}

void BM_LzwUnpackLevel16(benchmark::State &state)
{
  const std::string &pixels = Level16();
  std::string packed = PackedLevel16();
  std::vector<uint8_t> out(pixels.size());
  for (auto _ : state)
  {
    QIStrStream in(packed.data(), packed.size());
    benchmark::DoNotOptimize(LzwUnpack(in, out.data(), out.size(), int32_t(out.size()), 1024, 1024, nullptr));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
  state.counters["ratio"] = double(packed.size()) / double(pixels.size());
}
BENCHMARK(BM_LzwUnpackLevel16)->Unit(benchmark::kMicrosecond);

// The bank coder's decoder over the same level packed by its own encoder, for comparison.
void BM_LzssDecompressLevel16(benchmark::State &state)
{
  const std::string &pixels = Level16();
  QOStrStream out;
  LzssCompressMemory(out, pixels.data(), uint32_t(pixels.size()));
  std::string packed(out.GetData(), out.GetLength());
  std::vector<char> decoded(pixels.size());
  char ring[LzssRingSize];
  for (auto _ : state)
  {
    QIStrStream in(packed.data(), packed.size());
    benchmark::DoNotOptimize(LzssDecompress(ring, decoded.data(), int64_t(decoded.size()), in));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
  state.counters["ratio"] = double(packed.size()) / double(pixels.size());
}
BENCHMARK(BM_LzssDecompressLevel16)->Unit(benchmark::kMicrosecond);

void BM_DecodeDxt1Image1555(benchmark::State &state)
{
  std::vector<uint8_t> blocks = DxtBlocks(1024 * 1024 / 2);
  std::vector<uint8_t> pixels(1024 * 1024 * 2);
  for (auto _ : state)
  {
    DecodeDxt1Image1555(blocks.data(), blocks.size(), 1024, 1024, pixels.data(), 2048);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 1024 * 1024);
}
BENCHMARK(BM_DecodeDxt1Image1555)->Unit(benchmark::kMicrosecond);

void BM_DecodeDxt5Image4444(benchmark::State &state)
{
  std::vector<uint8_t> blocks = DxtBlocks(1024 * 1024);
  std::vector<uint8_t> pixels(1024 * 1024 * 2);
  for (auto _ : state)
  {
    DecodeDxt5Image4444(blocks.data(), blocks.size(), 1024, 1024, pixels.data(), 2048);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 1024 * 1024);
}
BENCHMARK(BM_DecodeDxt5Image4444)->Unit(benchmark::kMicrosecond);

// Every texel of a 256 x 256 DXT5 level, one GetPixel each (as a sampler reads them).
void BM_GetPixelDxt5(benchmark::State &state)
{
  static SilentAppFrame frame;
  std::vector<uint8_t> blocks = DxtBlocks(256 * 256);
  MipmapLevel mip;
  mip._width = 256;
  mip._height = 256;
  mip._srcFormat = mip._dstFormat = PacDXT5;
  for (auto _ : state)
  {
    uint32_t sum = 0;
    for (int32_t y = 0; y < 256; y++)
      for (int32_t x = 0; x < 256; x++)
        sum += GetPixel(mip, blocks.data(), x, y);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 256 * 256);
}
BENCHMARK(BM_GetPixelDxt5)->Unit(benchmark::kMicrosecond);

} // namespace TextureDecodeBenchFile
