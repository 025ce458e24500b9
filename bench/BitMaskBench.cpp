// Bit masks on the transport's path: a window sliding over 1M sequence numbers, each one
// set when it arrives, tested, and cleared 1024 numbers later, with the free words moved to
// the top every 32 numbers so the storage stays the same size.
#include "core/BitMask.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace
{

const int32_t SequenceCount = 1000000;
const int32_t InFlight = 1024;

void BM_BitMask_Slide_1M(benchmark::State &state)
{
  for (auto _ : state)
  {
    BitMask mask;
    int32_t seen = 0;
    for (int32_t seq = 0; seq < SequenceCount; seq++)
    {
      mask.SetBit(seq);
      seen += mask.Contains(seq - 7);
      if (seq >= InFlight)
        mask.ClearBit(seq - InFlight);
      if ((seq & 31) == 31)
        mask.Realign(true, seq);
    }
    benchmark::DoNotOptimize(seen);
    benchmark::DoNotOptimize(mask.FirstSetBit());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * SequenceCount);
}
BENCHMARK(BM_BitMask_Slide_1M)->Unit(benchmark::kMillisecond);

// Walking the set indices of a 64K window with every other number present.
void BM_BitMask_NextSetBit_64K(benchmark::State &state)
{
  BitMask mask;
  for (int32_t i = 0; i < 65536; i += 2)
    mask.SetBit(i);
  for (auto _ : state)
  {
    int32_t count = 0;
    for (int32_t i = mask.FirstSetBit(); i != BitMask::NoIndex; i = mask.NextSetBit(i))
      count++;
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 32768);
}
BENCHMARK(BM_BitMask_NextSetBit_64K)->Unit(benchmark::kMicrosecond);

} // namespace
