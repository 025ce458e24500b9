// Ordering and merging the addon configs at start-up: 500 synthetic addon configs in
// folder order, each requiring the next folder's addon (the longest chain of passes) or the
// previous one's (one pass), each adding a class of vehicles to the game config.
#include "app/AddonRegistry.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace
{

const int BenchAddons = 500;

// Fills the pending configs: addon i in folder "addons\aNNN\", requiring addon i + step
// (when it exists).
void MakePendingConfigs(int step)
{
  char name[64];
  for (int i = 0; i < BenchAddons; i++)
  {
    ParamFile *config = new ParamFile();
    std::snprintf(name, sizeof name, "addons\\a%03d\\config.cpp", i);
    config->SetName(name);
    ParamClassHandle patches = config->AddClass("CfgPatches");
    std::snprintf(name, sizeof name, "Addon%03d", i);
    ParamClassHandle patch = patches->AddClass(name);
    ParamEntryHandle required = patch->AddArray("requiredAddons");
    int other = i + step;
    if (other >= 0 && other < BenchAddons)
    {
      std::snprintf(name, sizeof name, "Addon%03d", other);
      required->AddValueString(name);
    }
    ParamClassHandle vehicles = config->AddClass("CfgVehicles");
    std::snprintf(name, sizeof name, "Vehicle%03d", i);
    ParamClassHandle vehicle = vehicles->AddClass(name);
    vehicle->AddInt("armor", i);
    vehicle->AddString("displayName", name);
    GetPendingAddonConfigs().Add(config);
  }
}

void BM_MergeAddonConfigs(benchmark::State &state)
{
  int step = int(state.range(0));
  for (auto _ : state)
  {
    state.PauseTiming();
    ClearGlobalConfigs();
    GetGameConfig().AddClass("CfgAddons")->AddClass("PreloadAddons");
    MakePendingConfigs(step);
    state.ResumeTiming();
    bool merged = MergeAddonConfigs();
    benchmark::DoNotOptimize(merged);
    state.PauseTiming();
    GetPendingAddonConfigs().Clear();
    state.ResumeTiming();
  }
  ClearGlobalConfigs();
  state.SetItemsProcessed(state.iterations() * BenchAddons);
}
// 1: each requires the next folder's addon (500 passes); -1: the previous one's (1 pass).
BENCHMARK(BM_MergeAddonConfigs)->Arg(1)->Arg(-1)->Unit(benchmark::kMillisecond);

} // namespace
