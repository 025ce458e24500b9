// The world's script scheduler: one frame with 1,000 waiting scheduled scripts, each given a
// slice that checks its condition once and suspends (overhead per slice).
#include "script/GameDataCode.h"
#include "script/GameState.h"
#include "script/scripts/ScriptVM.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

namespace
{

void BM_ScriptScheduler(benchmark::State &state)
{
  constexpr int Scripts = 1000;
  World world(nullptr);
  Ref<GameDataNamespace> space = new GameDataNamespace(nullptr, "", false);
  GameValue code(new GameDataCode(GGameState, RefString("waitUntil {false}"), space.GetRef()));
  for (int i = 0; i < Scripts; i++)
    world.AddScript(new ScriptVM(static_cast<GameDataCode *>(code.GetData()), GameValue(), space.GetRef()), false);
  for (auto _ : state)
    world.SimulateScripts(0.01f, 10.0f);
  state.SetItemsProcessed(state.iterations() * Scripts);
  state.counters["ns_per_slice"] =
      benchmark::Counter(double(Scripts), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScriptScheduler)->Unit(benchmark::kMicrosecond);

} // namespace
