// The texture bank: loading a live name among 1,000 live textures, releasing a texture to
// the cache and taking it back, the cache's frame step with 10,000 cached textures, and the
// surface search of 1,000 texture names over 100 surfaces.
#include "app/engine/EngineDummy.h"
#include "app/engine/TextBankDummy.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "tests/support/ConfigText.h"
#include "textures/AbstractTextBank.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace TextureBankBenchFile
{

// An engine (and so a texture bank) installed for the benchmark's body.
class EngineScope
{
public:
  EngineScope() { GEngine = CreateEngine(); }
  ~EngineScope()
  {
    delete GEngine;
    GEngine = nullptr;
  }
};

std::vector<InternedString> Names(int32_t count, const char *stem)
{
  std::vector<InternedString> names;
  for (int32_t i = 0; i < count; i++)
    names.emplace_back(("data\\" + std::string(stem) + std::to_string(i) + "_co.paa").c_str());
  return names;
}

void BM_LoadLiveName_1000Live(benchmark::State &state)
{
  EngineScope scope;
  std::vector<InternedString> names = Names(1000, "live");
  std::vector<Ref<Texture>> live;
  for (const InternedString &name : names)
    live.push_back(LoadTexture(name));
  size_t i = 0;
  for (auto _ : state)
  {
    Ref<Texture> texture = LoadTexture(names[i]);
    benchmark::DoNotOptimize(texture.GetRef());
    i = (i + 337) % names.size();
  }
}
BENCHMARK(BM_LoadLiveName_1000Live);

void BM_ReleaseAndTakeBack(benchmark::State &state)
{
  EngineScope scope;
  InternedString name("data\\cached_co.paa");
  LoadTexture(name); // now cached
  for (auto _ : state)
  {
    Ref<Texture> texture = LoadTexture(name); // from the cache
    benchmark::DoNotOptimize(texture.GetRef());
  } // released to the cache again
}
BENCHMARK(BM_ReleaseAndTakeBack);

void BM_CacheStartFrame_10000Cached(benchmark::State &state)
{
  EngineScope scope;
  for (const InternedString &name : Names(10000, "old"))
    LoadTexture(name);
  AbstractTextBank *bank = GEngine->TextBank();
  for (auto _ : state)
  {
    bank->CacheStartFrame();
    benchmark::DoNotOptimize(bank->CachedCount(2));
  }
}
BENCHMARK(BM_CacheStartFrame_10000Cached);

void BM_FindSurface_100Surfaces_1000Names(benchmark::State &state)
{
  std::string text = "class CfgSurfaces {\n";
  for (int32_t i = 0; i < 100; i++)
  {
    std::string match = i % 2 ? "files = \"surf" + std::to_string(i) + "_*\";"
                              : "pattern = \"*\\\\surf" + std::to_string(i) + "_*\";";
    text += "class s" + std::to_string(i) + " { " + match +
            " rough = 0; dust = 0; soundEnviron = \"grass\"; impact = \"\"; isWater = 0; };\n";
  }
  text += "};\n";
  ParseConfigText(GetGameConfig(), text);
  TextBankDummy bank;
  bank.LoadSurfaces();
  std::vector<InternedString> names = Names(1000, "surf");
  for (auto _ : state)
  {
    for (const InternedString &name : names)
      benchmark::DoNotOptimize(bank.FindSurface(name.Text()));
  }
  GetGameConfig().Clear();
  state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(BM_FindSurface_100Surfaces_1000Names)->Unit(benchmark::kMillisecond);

} // namespace TextureBankBenchFile
