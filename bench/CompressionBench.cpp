// Compressed blocks: LZSS compression and decompression and LZO1X decoding from a stream,
// over 4 MiB of config-like text with numbers, reported in unpacked bytes per second.
#include "BenchPacking.h"

#include "core/LzoDecompressStream.h"
#include "files/Lzss.h"
#include "files/QIStream.h"
#include "files/QOStream.h"

#include <benchmark/benchmark.h>
#include <lzo/lzo1x.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

const std::string &CompressionBenchText()
{
  static const std::string text = [] {
    std::string t;
    uint32_t x = 7;
    while (t.size() < (4u << 20))
    {
      x = x * 1103515245u + 12345u;
      t += "class Item" + std::to_string(x % 5000) + " : Base { model = \"\\data\\m" + std::to_string(x % 97) +
           ".p3d\"; armor = " + std::to_string((x >> 8) % 1000) + "; };\n";
    }
    t.resize(4u << 20);
    return t;
  }();
  return text;
}

using BenchPacking::LzoPacked;
using BenchPacking::LzssPacked;

void BM_LzssCompress(benchmark::State &state)
{
  const std::string &text = CompressionBenchText();
  for (auto _ : state)
  {
    QOStrStream out;
    LzssCompressMemory(out, text.data(), uint32_t(text.size()));
    benchmark::DoNotOptimize(out.GetLength());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LzssCompress)->Unit(benchmark::kMillisecond);

void BM_LzssDecompressStream(benchmark::State &state)
{
  const std::string &text = CompressionBenchText();
  std::string packed = LzssPacked(text);
  std::vector<char> out(text.size());
  char ring[LzssRingSize];
  for (auto _ : state)
  {
    QIStrStream in(packed.data(), packed.size());
    benchmark::DoNotOptimize(LzssDecompress(ring, out.data(), int64_t(out.size()), in));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["ratio"] = double(packed.size()) / double(text.size());
}
BENCHMARK(BM_LzssDecompressStream)->Unit(benchmark::kMillisecond);

void BM_LzssDecompressMemory(benchmark::State &state)
{
  const std::string &text = CompressionBenchText();
  std::string packed = LzssPacked(text);
  std::vector<char> out(text.size());
  char ring[LzssRingSize];
  for (auto _ : state)
    benchmark::DoNotOptimize(
        LzssDecompressMemory(ring, out.data(), int64_t(out.size()), packed.data(), int64_t(packed.size())));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LzssDecompressMemory)->Unit(benchmark::kMillisecond);

void BM_LzoDecompressStream(benchmark::State &state)
{
  const std::string &text = CompressionBenchText();
  std::string packed = LzoPacked(text);
  std::vector<uint8_t> out(text.size());
  for (auto _ : state)
  {
    QIStrStream in(packed.data(), packed.size());
    size_t length = out.size();
    benchmark::DoNotOptimize(LzoDecompressStream(in, out.data(), &length, nullptr));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  state.counters["ratio"] = double(packed.size()) / double(text.size());
}
BENCHMARK(BM_LzoDecompressStream)->Unit(benchmark::kMillisecond);

// The library's own decoder from memory, for comparison.
void BM_LzoDecompressLibrary(benchmark::State &state)
{
  const std::string &text = CompressionBenchText();
  std::string packed = LzoPacked(text);
  std::vector<unsigned char> out(text.size());
  for (auto _ : state)
  {
    lzo_uint length = out.size();
    benchmark::DoNotOptimize(lzo1x_decompress_safe(reinterpret_cast<const unsigned char *>(packed.data()), packed.size(),
                                                   out.data(), &length, nullptr));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LzoDecompressLibrary)->Unit(benchmark::kMillisecond);

} // namespace
