// Line-based scripts: one frame of a script that runs its 100 lines (statements in a goto
// loop, cost per line), and one frame of 1,000 suspended scripts in the world's list
// (overhead per waiting script).
#include "script/GameState.h"
#include "script/scripts/Script.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

namespace
{

void BM_LineScriptFrame(benchmark::State &state)
{
  Ref<GameDataNamespace> space = new GameDataNamespace(nullptr, "", false);
  GGameState->NewFunction(UnaryOperatorEntry(GameNothing, "goto", &ScriptGoToCommand, GameString));
  AutoArray<RefString> lines;
  lines.Add(RefString("_n = 0"));
  lines.Add(RefString("#loop"));
  for (int i = 0; i < 98; i++)
    lines.Add(RefString("_n = _n + 1"));
  lines.Add(RefString("goto \"loop\""));
  Ref<Script> script = new Script(lines, GameValue(), space.GetRef(), -1);
  for (auto _ : state)
    benchmark::DoNotOptimize(script->Simulate());
  state.SetItemsProcessed(state.iterations() * Script::DefaultLinesAtOnce);
}
BENCHMARK(BM_LineScriptFrame)->Unit(benchmark::kMicrosecond);

void BM_LineScriptsSuspended(benchmark::State &state)
{
  constexpr int Scripts = 1000;
  World world(nullptr);
  Ref<GameDataNamespace> space = new GameDataNamespace(nullptr, "", false);
  AutoArray<RefString> lines;
  lines.Add(RefString("&1e6"));
  for (int i = 0; i < Scripts; i++)
    world.AddSQSScript(new Script(lines, GameValue(), space.GetRef(), -1), true);
  for (auto _ : state)
    world.SimulateScripts(0.01f, 10.0f);
  state.SetItemsProcessed(state.iterations() * Scripts);
}
BENCHMARK(BM_LineScriptsSuspended)->Unit(benchmark::kMicrosecond);

} // namespace
