// The material bank: 100,000 lookups of live names among 5,000 materials (beside the same
// lookups in a standard hash map of strings), and a material released to the cache and
// taken back.
#include "tests/support/SilentAppFrame.h"
#include "textures/TexMaterialBank.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace MaterialBankBenchFile
{

constexpr int32_t MaterialBankBenchCount = 5000;
constexpr int32_t MaterialBankBenchLookups = 100000;

std::vector<InternedString> MaterialBankBenchNames()
{
  std::vector<InternedString> names;
  for (int32_t i = 0; i < MaterialBankBenchCount; i++)
    names.emplace_back(("#bench_material_" + std::to_string(i)).c_str());
  return names;
}

void BM_MaterialNew_100kLookupsAmong5000(benchmark::State &state)
{
  SilentAppFrame frame;
  TexMaterialBank bank;
  std::vector<InternedString> names = MaterialBankBenchNames();
  std::vector<Ref<TexMaterial>> live;
  for (const InternedString &name : names)
    live.push_back(bank.New(name));
  for (auto _ : state)
  {
    size_t i = 0;
    for (int32_t n = 0; n < MaterialBankBenchLookups; n++)
    {
      Ref<TexMaterial> material = bank.New(names[i]);
      benchmark::DoNotOptimize(material.GetRef());
      i = (i + 337) % names.size();
    }
  }
  state.SetItemsProcessed(state.iterations() * MaterialBankBenchLookups);
}
BENCHMARK(BM_MaterialNew_100kLookupsAmong5000)->Unit(benchmark::kMillisecond);

// The reference: the same lookups in a standard map from name to shared object.
void BM_StdUnorderedMap_100kLookupsAmong5000(benchmark::State &state)
{
  SilentAppFrame frame;
  std::vector<InternedString> names = MaterialBankBenchNames();
  std::unordered_map<std::string, Ref<TexMaterial>> map;
  for (const InternedString &name : names)
    map.emplace(name.Text(), Ref<TexMaterial>(new TexMaterial()));
  for (auto _ : state)
  {
    size_t i = 0;
    for (int32_t n = 0; n < MaterialBankBenchLookups; n++)
    {
      Ref<TexMaterial> material = map.find(names[i].Text())->second;
      benchmark::DoNotOptimize(material.GetRef());
      i = (i + 337) % names.size();
    }
  }
  state.SetItemsProcessed(state.iterations() * MaterialBankBenchLookups);
}
BENCHMARK(BM_StdUnorderedMap_100kLookupsAmong5000)->Unit(benchmark::kMillisecond);

void BM_MaterialReleaseToCacheAndTakeBack(benchmark::State &state)
{
  SilentAppFrame frame;
  TexMaterialBank bank;
  InternedString name("#bench_cached");
  bank.New(name); // now cached
  for (auto _ : state)
  {
    Ref<TexMaterial> material = bank.New(name); // out of the cache
    benchmark::DoNotOptimize(material.GetRef());
  } // released to the cache again
}
BENCHMARK(BM_MaterialReleaseToCacheAndTakeBack);

} // namespace MaterialBankBenchFile
