// Config lookups: operator>> in a class of 10,000 entries by linear search and through the
// name index, and the inheritance iterator over a deep base chain.
#include "config/ParamClass.h"
#include "config/ParamFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

const int BenchEntries = 10000;
const int BenchChainDepth = 64;
const int BenchEntriesPerLink = 8;

// A file with one class of BenchEntries integer entries; names asked in a scattered order.
struct BigClass
{
  ParamFile _file;
  ParamClass *_cls;
  std::vector<std::string> _names;

  explicit BigClass(bool indexed)
  {
    _cls = _file.AddClass("Big").GetClass();
    char name[32];
    for (int i = 0; i < BenchEntries; i++)
    {
      snprintf(name, sizeof name, "entry%d", i);
      _cls->AddInt(name, i);
    }
    if (indexed)
      _cls->OptimizeFind();
    for (int i = 0; i < 1024; i++)
    {
      snprintf(name, sizeof name, "ENTRY%d", (i * 7919) % BenchEntries);
      _names.push_back(name);
    }
  }
};

void LookUp(benchmark::State &state, bool indexed)
{
  BigClass big(indexed);
  size_t i = 0;
  int64_t sum = 0;
  for (auto _ : state)
  {
    ParamEntryHandle found = *big._cls >> big._names[i++ & 1023].c_str();
    sum += found->GetInt();
  }
  benchmark::DoNotOptimize(sum);
}

void BM_ParamLookup10k_Linear(benchmark::State &state) { LookUp(state, false); }
BENCHMARK(BM_ParamLookup10k_Linear);

void BM_ParamLookup10k_Indexed(benchmark::State &state) { LookUp(state, true); }
BENCHMARK(BM_ParamLookup10k_Indexed);

// A chain of BenchChainDepth classes, each deriving from the one before; every class defines
// BenchEntriesPerLink entries, half of them overriding names of its bases.
void BM_ParamIterator_DeepBaseChain(benchmark::State &state)
{
  ParamFile file;
  char name[32];
  char base[32] = "";
  for (int link = 0; link < BenchChainDepth; link++)
  {
    snprintf(name, sizeof name, "Link%d", link);
    ParamClass *cls = file.AddClass(name).GetClass();
    cls->SetBase(base);
    for (int e = 0; e < BenchEntriesPerLink; e++)
    {
      char entry[32];
      if (e % 2 == 0)
        snprintf(entry, sizeof entry, "shared%d", e);
      else
        snprintf(entry, sizeof entry, "own%d_%d", link, e);
      cls->AddInt(entry, link);
    }
    snprintf(base, sizeof base, "%s", name);
  }
  ParamClassHandle deepest = file.GetClass(base);
  int64_t shown = 0;
  for (auto _ : state)
    for (ParamClass::Iterator<> it(*deepest); it; ++it)
      shown++;
  state.counters["entries"] = double(shown) / double(state.iterations());
}
BENCHMARK(BM_ParamIterator_DeepBaseChain);

} // namespace
