// The script compiler on a 1 MB script of assignments, arithmetic, strings, arrays and code
// blocks; bytes per second of text compiled.
#include "script/GameState.h"
#include "tests/script/ScriptTestTables.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

void BM_ScriptCompile(benchmark::State &state)
{
  GameState script(script_test::Tables());
  GameDataNamespace space(nullptr, "bench", false, true);
  std::string text;
  while (text.size() < (1u << 20))
    text += "_x = 1 + 2 * (y - 3) / 4; _s = \"some text\"; _a = [1, _x, {_x + 1; sin y}];\n"
            "if_ready = _x < 5 and (_s == 2 or -y ^ 2 < 0.5);\n";
  SourceDoc doc;
  doc._content = text.c_str();
  RefArray<GameInstruction> code;
  for (auto _ : state)
  {
    SourceDocPos at(doc);
    script.Compile(doc, at, code, false, &space);
    benchmark::DoNotOptimize(code.Size());
  }
  if (script.GetError() != EvalOK)
    state.SkipWithError("the script did not compile");
  state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_ScriptCompile)->Name("script_compile/1MB")->Unit(benchmark::kMillisecond);

} // namespace
