// Saving and loading 100,000 script variables (numbers and strings) as a variable map
// through a binarized archive stream, and saving and loading a scheduled script that waits
// at the bottom of a deep recursion (several hundred frames with their variables and code).
#include "config/archive/ParamArchiveSave.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "script/GameDataCode.h"
#include "script/GameState.h"
#include "script/GameVariable.h"
#include "script/scripts/ScriptVM.h"
#include "tests/script/ScriptTestTables.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{

const int VariableCount = 100000;

void Fill(GameVariableTable &table)
{
  char name[32];
  for (int i = 0; i < VariableCount; i++)
  {
    std::snprintf(name, sizeof(name), "var%d", i);
    table.Insert(GameVariable(name, i % 2 ? GameValue(float(i)) : GameValue(name), false));
  }
}

std::string Save(GameState &script, GameVariableTable &table)
{
  ParamArchiveSave save(1, &script);
  save.SerializeVariableMap("Vars", table, 1);
  QOStrStream out;
  save.SaveStream(out, true, false);
  return std::string(out.GetData(), out.GetLength());
}

void BM_ArchiveSave100k(benchmark::State &state)
{
  GameState script(script_test::Tables());
  GameVariableTable table;
  Fill(table);
  for (auto _ : state)
    benchmark::DoNotOptimize(Save(script, table).size());
  state.SetItemsProcessed(int64_t(state.iterations()) * VariableCount);
}
BENCHMARK(BM_ArchiveSave100k)->Unit(benchmark::kMillisecond);

void BM_ArchiveLoad100k(benchmark::State &state)
{
  GameState script(script_test::Tables());
  GameVariableTable table;
  Fill(table);
  std::string bytes = Save(script, table);
  for (auto _ : state)
  {
    QIStrStream in(bytes.data(), bytes.size());
    ParamArchiveLoad load(&script);
    load.LoadStream(in, true, false);
    GameVariableTable loaded;
    int32_t result = load.SerializeVariableMap("Vars", loaded, 1);
    if (result != 0 || loaded.ItemCount() != VariableCount)
      state.SkipWithError("load failed");
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * VariableCount);
}
BENCHMARK(BM_ArchiveLoad100k)->Unit(benchmark::kMillisecond);

// Levels of the recursion the saved script waits in; each level adds the frames of a call
// and of a then.
const int RecursionDepth = 300;

void BM_ArchiveScriptVMDeepStack(benchmark::State &state)
{
  Ref<GameDataNamespace> space = new GameDataNamespace(nullptr, "", false);
  std::string text = "_f = {if (_this > 0) then {_v = _this; (_this - 1) call _f} else {waitUntil {false}}}; " +
                     std::to_string(RecursionDepth) + " call _f";
  GameValue code(new GameDataCode(GGameState, RefString(text.c_str()), space.GetRef()));
  Ref<ScriptVM> script =
      new ScriptVM(static_cast<GameDataCode *>(code.GetData()), GameValue(0.0f), space.GetRef());
  if (script->Simulate(0, 10))
  {
    state.SkipWithError("the script did not wait");
    return;
  }
  int32_t frames = script->GetContext()._callStack.Size();
  Ref<GameDataNamespace> previous = GGameState->GetGlobalNamespace();
  for (auto _ : state)
  {
    ParamArchiveSave save(1, GGameState);
    SerializeMember<ScriptVM> saved(*script);
    save.SerializeObject("Script", saved, 1);
    QOStrStream out;
    save.SaveStream(out, true, false);
    QIStrStream in(out.GetData(), out.GetLength());
    ParamArchiveLoad load(GGameState);
    load.LoadStream(in, true, false);
    Ref<ScriptVM> loaded = new ScriptVM();
    SerializeMember<ScriptVM> object(*loaded);
    GGameState->SetGlobalNamespace(space.GetRef());
    int32_t result = load.SerializeObject("Script", object, 1);
    load.SetPass(2);
    if (result == 0)
      result = load.SerializeObject("Script", object, 1);
    if (result != 0 || loaded->GetContext()._callStack.Size() != frames)
      state.SkipWithError("load failed");
  }
  GGameState->SetGlobalNamespace(previous.GetRef());
  state.counters["frames"] = frames;
}
BENCHMARK(BM_ArchiveScriptVMDeepStack)->Unit(benchmark::kMillisecond);

} // namespace
