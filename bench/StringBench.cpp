// Interning and name look-ups: 1M distinct texts interned and released, 10M interns of
// texts already in the table, and 10M look-ups in name maps of 1M and of 10k elements.
#include "core/InternedString.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

const int NameCount = 1000000;
const int LookupCount = 10000000;

const std::vector<std::string> &Names()
{
  static const std::vector<std::string> names = []
  {
    std::vector<std::string> n;
    n.reserve(NameCount);
    char buffer[32];
    for (int i = 0; i < NameCount; i++)
    {
      std::snprintf(buffer, sizeof buffer, "cfgvehicles_%lld", (long long)i * 7919);
      n.emplace_back(buffer);
    }
    return n;
  }();
  return names;
}

void BM_Intern_1M(benchmark::State &state)
{
  const auto &names = Names();
  for (auto _ : state)
  {
    std::vector<InternedString> interned(names.size());
    for (size_t i = 0; i < names.size(); i++)
      interned[i] = names[i].c_str();
    benchmark::DoNotOptimize(interned.data());
    state.PauseTiming();
    interned.clear(); // the releases empty the table again
    state.ResumeTiming();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * NameCount);
}
BENCHMARK(BM_Intern_1M)->Unit(benchmark::kMillisecond);

void BM_InternExisting_10M(benchmark::State &state)
{
  const auto &names = Names();
  std::vector<InternedString> held(names.size());
  for (size_t i = 0; i < names.size(); i++)
    held[i] = names[i].c_str();
  for (auto _ : state)
  {
    for (int i = 0; i < LookupCount; i++)
    {
      InternedString again(names[size_t(i) % names.size()].c_str());
      benchmark::DoNotOptimize(again.GetString().GetBlock());
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * LookupCount);
}
BENCHMARK(BM_InternExisting_10M)->Unit(benchmark::kMillisecond);

void BM_MapLookup_10M(benchmark::State &state)
{
  const auto &names = Names();
  size_t size = size_t(state.range(0));
  MapStringToClass<RefString> map;
  for (size_t i = 0; i < size; i++)
    map.Insert(RefString(names[i].c_str()));
  for (auto _ : state)
  {
    int found = 0;
    for (int i = 0; i < LookupCount; i++)
      found += map.Find(names[size_t(i) * 7 % size].c_str()).GetLength() > 0;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * LookupCount);
  state.counters["buckets"] = map.BucketCount();
}
BENCHMARK(BM_MapLookup_10M)->Arg(NameCount)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
