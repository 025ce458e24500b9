// Taking and giving back data-stack blocks: a raw block, a scope-bound array with a few
// elements, and the heap allocation it replaces as the yardstick.
#include "core/AutoArray.h"
#include "core/DataStack.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace DataStackBenchFile
{

void BM_DataStackTakeRelease(benchmark::State &state)
{
  DataStack &stack = GetDataStack();
  for (auto _ : state)
  {
    DataStackBlock block = stack.Allocate(112908);
    benchmark::DoNotOptimize(block._mem);
    stack.Release(block);
  }
}
BENCHMARK(BM_DataStackTakeRelease);

void BM_DataStackArray8704Fill16(benchmark::State &state)
{
  for (auto _ : state)
  {
    DataStackArray8704<int64_t> contacts;
    for (int64_t i = 0; i < 16; i++)
      contacts.Add(i);
    benchmark::DoNotOptimize(contacts.Data());
  }
}
BENCHMARK(BM_DataStackArray8704Fill16);

void BM_HeapMallocFree(benchmark::State &state)
{
  for (auto _ : state)
  {
    void *mem = std::malloc(112908);
    benchmark::DoNotOptimize(mem);
    std::free(mem);
  }
}
BENCHMARK(BM_HeapMallocFree);

} // namespace DataStackBenchFile
