// Appending to the growable array: 10M AutoArray::Add of integers and of string handles,
// with std::vector as the yardstick.
#include "core/AutoArray.h"
#include "core/RefString.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

const int AddCount = 10000000;

void BM_AutoArrayAdd_10M(benchmark::State &state)
{
  for (auto _ : state)
  {
    AutoArray<int32_t> array;
    for (int32_t i = 0; i < AddCount; i++)
      array.Add(i);
    benchmark::DoNotOptimize(array.Data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * AddCount);
}
BENCHMARK(BM_AutoArrayAdd_10M)->Unit(benchmark::kMillisecond);

void BM_AutoArrayAddHandle_10M(benchmark::State &state)
{
  RefString text("handle");
  for (auto _ : state)
  {
    AutoArray<RefString> array;
    for (int32_t i = 0; i < AddCount; i++)
      array.Add(text);
    benchmark::DoNotOptimize(array.Data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * AddCount);
}
BENCHMARK(BM_AutoArrayAddHandle_10M)->Unit(benchmark::kMillisecond);

void BM_StdVectorPushBack_10M(benchmark::State &state)
{
  for (auto _ : state)
  {
    std::vector<int32_t> array;
    for (int32_t i = 0; i < AddCount; i++)
      array.push_back(i);
    benchmark::DoNotOptimize(array.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * AddCount);
}
BENCHMARK(BM_StdVectorPushBack_10M)->Unit(benchmark::kMillisecond);

} // namespace
