// The evaluation entry points on a short condition over two globals: compiling and running
// the text at every call (GameState::EvaluateBool) against running code compiled once
// (GameState::EvaluateCompiledBool).
#include "script/GameState.h"
#include "tests/script/ScriptTestTables.h"

#include <benchmark/benchmark.h>

namespace
{

const char *const Condition = "a < 5 and b == 2";

struct ScriptEvalFixture
{
  GameState _state{script_test::Tables()};
  GameDataNamespace _space{nullptr, "bench", false, true};

  ScriptEvalFixture()
  {
    _space.VarSet("a", GameValue(3.0f), false);
    _space.VarSet("b", GameValue(2.0f), false);
  }
};

void BM_ScriptEvaluateBool(benchmark::State &state)
{
  ScriptEvalFixture fixture;
  for (auto _ : state)
    benchmark::DoNotOptimize(fixture._state.EvaluateBool(Condition, DefaultEvaluationFlags, &fixture._space));
}
BENCHMARK(BM_ScriptEvaluateBool)->Name("script_eval/evaluate_bool")->Unit(benchmark::kMicrosecond);

void BM_ScriptEvaluateCompiledBool(benchmark::State &state)
{
  ScriptEvalFixture fixture;
  SourceDoc doc;
  doc._content = Condition;
  SourceDocPos at(doc);
  RefArray<GameInstruction> code;
  fixture._state.Compile(doc, at, code, false, &fixture._space);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        fixture._state.EvaluateCompiledBool(Condition, code, DefaultEvaluationFlags, &fixture._space, ""));
}
BENCHMARK(BM_ScriptEvaluateCompiledBool)
    ->Name("script_eval/evaluate_compiled_bool")
    ->Unit(benchmark::kMicrosecond);

} // namespace
