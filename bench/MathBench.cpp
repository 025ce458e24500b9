// Vector normalisation throughput: 10M vectors per iteration through the fast inverse
// square root.
#include "core/Vector3P.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{

const int NormalizeCount = 10000000;
// Source vectors are cycled from a block that stays in the cache, so the figure is the
// arithmetic, not memory bandwidth.
const int NormalizeBlock = 5000;

void BM_Vector3P_Normalize_10M(benchmark::State &state)
{
  std::vector<Vector3P> source(NormalizeBlock), target(NormalizeBlock);
  uint32_t x = 7;
  auto next = [&x]
  {
    x = x * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<int32_t>(x >> 8) - (1 << 23)) * (1.0f / 4096);
  };
  for (Vector3P &v : source)
    v = Vector3P(next(), next(), next());
  for (auto _ : state)
  {
    for (int done = 0; done < NormalizeCount; done += NormalizeBlock)
    {
      for (int i = 0; i < NormalizeBlock; i++)
        target[i] = source[i].Normalized();
      benchmark::DoNotOptimize(target.data());
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * NormalizeCount);
}
BENCHMARK(BM_Vector3P_Normalize_10M)->Unit(benchmark::kMillisecond);

} // namespace
