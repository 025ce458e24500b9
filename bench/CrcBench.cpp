// Checksum throughput over a 64 MiB buffer, reported as bytes per second, and both CRCs
// beside zlib's crc32 over the same buffer in alternating rounds.
#include "PairTiming.h"

#include "core/Crc.h"

#include <zlib.h>

#include <benchmark/benchmark.h>

#include <algorithm>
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

uint32_t ZlibCrc(const std::vector<unsigned char> &buffer)
{
  uLong crc = crc32(0L, Z_NULL, 0);
  for (size_t offset = 0; offset < buffer.size(); offset += 1u << 30)
    crc = crc32(crc, buffer.data() + offset, uInt(std::min<size_t>(buffer.size() - offset, 1u << 30)));
  return uint32_t(crc);
}

void BM_Crc32Pair_64MiB(benchmark::State &state)
{
  const auto &buffer = CrcBenchBuffer();
  PairTiming::Run(
      state, 15, buffer.size(), [&] { benchmark::DoNotOptimize(Crc32(0, buffer.data(), buffer.size())); },
      [&] { benchmark::DoNotOptimize(ZlibCrc(buffer)); });
}
BENCHMARK(BM_Crc32Pair_64MiB)->Iterations(1)->Unit(benchmark::kMillisecond);

// The calculator fed in 4096-byte pieces as file checksums do, against zlib's crc32 over
// the same bytes (a different polynomial order, the same work).
void BM_CRCCalculatorPair_64MiB(benchmark::State &state)
{
  const auto &buffer = CrcBenchBuffer();
  CRCCalculator calc;
  PairTiming::Run(
      state, 15, buffer.size(),
      [&] {
        calc.Reset();
        for (size_t offset = 0; offset < buffer.size(); offset += 4096)
          calc.Add(buffer.data() + offset, 4096);
        benchmark::DoNotOptimize(calc.GetResult());
      },
      [&] { benchmark::DoNotOptimize(ZlibCrc(buffer)); });
}
BENCHMARK(BM_CRCCalculatorPair_64MiB)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
