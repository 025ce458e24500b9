// Saving and loading 100,000 script variables (numbers and strings) as a variable map
// through a binarized archive stream.
#include "config/archive/ParamArchiveSave.h"
#include "files/QIStream.h"
#include "files/QOStream.h"
#include "script/GameState.h"
#include "script/GameVariable.h"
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

} // namespace
