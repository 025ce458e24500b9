// Checksum throughput over a 64 MiB buffer, reported as bytes per second.
#include "core/Crc.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{

const size_t CrcBenchBytes = 64u << 20;

const std::vector<unsigned char> &CrcBenchBuffer()
{
  static const std::vector<unsigned char> buffer = []
  {
    std::vector<unsigned char> b(CrcBenchBytes);
    uint32_t x = 1;
    for (auto &c : b)
    {
      x = x * 1103515245u + 12345u;
      c = static_cast<unsigned char>(x >> 16);
    }
    return b;
  }();
  return buffer;
}

void BM_Crc32_64MiB(benchmark::State &state)
{
  const auto &buffer = CrcBenchBuffer();
  for (auto _ : state)
    benchmark::DoNotOptimize(Crc32(0, buffer.data(), buffer.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.size()));
}
BENCHMARK(BM_Crc32_64MiB)->Unit(benchmark::kMillisecond);

// File checksums feed the calculator in 4096-byte pieces.
void BM_CRCCalculator_64MiB(benchmark::State &state)
{
  const auto &buffer = CrcBenchBuffer();
  CRCCalculator calc;
  for (auto _ : state)
  {
    calc.Reset();
    for (size_t offset = 0; offset < buffer.size(); offset += 4096)
      calc.Add(buffer.data() + offset, 4096);
    benchmark::DoNotOptimize(calc.GetResult());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.size()));
}
BENCHMARK(BM_CRCCalculator_64MiB)->Unit(benchmark::kMillisecond);

} // namespace
