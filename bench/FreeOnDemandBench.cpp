// A balanced release of 64 MiB in 4 KiB units from 100 caches of different priorities:
// the cost of one release pass of the per-frame memory check.
#include "core/MemoryFreeOnDemand.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

const uint32_t BenchUnit = 4096;
const int BenchCaches = 100;
const int BenchUnitsPerCache = 256; // 1 MiB per cache, 100 MiB in all

class BenchCache : public MemoryFreeOnDemandHelper
{
public:
  explicit BenchCache(float priority) : _priority(priority) {}
  uint32_t FreeOneItem() override
  {
    if (_units == 0)
      return 0;
    _units--;
    return BenchUnit;
  }
  float Priority() override { return _priority; }
  RefString GetDebugName() override { return RefString("bench"); }
  uint32_t MemoryControlled() override { return uint32_t(_units) * BenchUnit; }

  float _priority;
  int _units = BenchUnitsPerCache;
};

void BM_FreeOnDemandBalance_64MiB(benchmark::State &state)
{
  std::vector<std::unique_ptr<BenchCache>> caches;
  for (int i = 0; i < BenchCaches; i++)
  {
    caches.push_back(std::make_unique<BenchCache>(0.25f + float(i % 8) * 0.25f));
    RegisterFreeOnDemandLowLevel(caches.back().get());
  }
  for (auto _ : state)
  {
    state.PauseTiming();
    for (auto &cache : caches)
      cache->_units = BenchUnitsPerCache;
    state.ResumeTiming();
    benchmark::DoNotOptimize(FreeOnDemandLowLevel(64u << 20));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * ((64 << 20) / BenchUnit));
}
BENCHMARK(BM_FreeOnDemandBalance_64MiB)->Unit(benchmark::kMillisecond);

} // namespace
