// The quicksort beside std::sort: 100k random integers and 10k counted references, each
// sorted from the same shuffled copy in every iteration.
#include "core/QSort.h"
#include "core/RefCount.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace QSortBenchFile
{

const int32_t IntCount = 100000;
const int32_t RefItemCount = 10000;

struct Item : RefCount
{
  int32_t _key;
  explicit Item(int32_t key) : _key(key) {}
};

std::vector<int32_t> ShuffledInts()
{
  std::mt19937 random(1);
  std::vector<int32_t> values(IntCount);
  for (int32_t &v : values)
    v = int32_t(random());
  return values;
}

std::vector<Ref<Item>> ShuffledRefs()
{
  std::mt19937 random(2);
  std::vector<Ref<Item>> items;
  for (int32_t i = 0; i < RefItemCount; i++)
    items.emplace_back(new Item(int32_t(random() % 5000)));
  return items;
}

void BM_QSortInts_100k(benchmark::State &state)
{
  const std::vector<int32_t> source = ShuffledInts();
  std::vector<int32_t> values;
  for (auto _ : state)
  {
    values = source;
    QSortInts(values.data(), IntCount, [](int32_t a, int32_t b) { return a < b ? -1 : a > b ? 1 : 0; });
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * IntCount);
}
BENCHMARK(BM_QSortInts_100k)->Unit(benchmark::kMicrosecond);

void BM_StdSortInts_100k(benchmark::State &state)
{
  const std::vector<int32_t> source = ShuffledInts();
  std::vector<int32_t> values;
  for (auto _ : state)
  {
    values = source;
    std::sort(values.begin(), values.end());
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * IntCount);
}
BENCHMARK(BM_StdSortInts_100k)->Unit(benchmark::kMicrosecond);

void BM_QSortRefs_10k(benchmark::State &state)
{
  const std::vector<Ref<Item>> source = ShuffledRefs();
  std::vector<Ref<Item>> items;
  for (auto _ : state)
  {
    items = source;
    QSortRefs(items.data(), RefItemCount, [](const Ref<Item> &a, const Ref<Item> &b) { return a->_key - b->_key; });
    benchmark::DoNotOptimize(items.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * RefItemCount);
}
BENCHMARK(BM_QSortRefs_10k)->Unit(benchmark::kMicrosecond);

void BM_StdSortRefs_10k(benchmark::State &state)
{
  const std::vector<Ref<Item>> source = ShuffledRefs();
  std::vector<Ref<Item>> items;
  for (auto _ : state)
  {
    items = source;
    std::sort(items.begin(), items.end(), [](const Ref<Item> &a, const Ref<Item> &b) { return a->_key < b->_key; });
    benchmark::DoNotOptimize(items.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * RefItemCount);
}
BENCHMARK(BM_StdSortRefs_10k)->Unit(benchmark::kMicrosecond);

} // namespace QSortBenchFile
