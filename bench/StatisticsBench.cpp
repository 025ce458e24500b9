// Counting by name as the message pools do: names "%4u" of buffer sizes, each Add a linear
// search of the table; the argument is the number of distinct names. Time is per Add.
#include "core/Statistics.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace
{

void BM_StatisticsByName_Add(benchmark::State &state)
{
  const int names = int(state.range(0));
  std::vector<std::vector<char>> texts;
  for (int i = 0; i < names; i++)
  {
    texts.emplace_back(16);
    std::snprintf(texts.back().data(), 16, "%4u", unsigned(64 + 16 * i));
  }
  StatisticsByName stats;
  int next = 0;
  for (auto _ : state)
  {
    stats.Add(texts[next].data(), 1);
    next = next + 1 == names ? 0 : next + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StatisticsByName_Add)->Arg(8)->Arg(64)->Arg(256);

} // namespace
