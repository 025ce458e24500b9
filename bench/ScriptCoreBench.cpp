// The core language on compiled code through GameState::EvaluateCompiled: an arithmetic
// counting loop (time per iteration, the loop's frames included), a loop that appends one
// character to a growing text (time per concatenation), and in, find and the array minus
// over an array of 10,000 numbers (time per operation; items are the elements examined).
#include "script/GameState.h"
#include "script/GameVarSpace.h"
#include "script/vm/GameInstruction.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

constexpr int32_t ArraySize = 10000;
constexpr int32_t LoopCount = 10000; // within the state's iteration limit
constexpr int32_t TextLength = 1000;

struct ScriptCoreFixture
{
  GameState _state;
  GameDataNamespace _space{nullptr, "bench", false, true};
  GameVarSpace _locals{false};

  ScriptCoreFixture()
  {
    _state.BeginContext(&_locals);
    GameValue numbers(GameArrayType{});
    for (int32_t i = 0; i < ArraySize; i++)
      numbers.GetModifiableArray().Add(GameValue(float(i)));
    _space.VarSet("numbers", numbers, false);
  }
  ~ScriptCoreFixture() { _state.EndContext(); }

  // Compiles text and runs it once per benchmark iteration.
  void Run(benchmark::State &state, const char *text)
  {
    SourceDoc doc;
    doc._content = text;
    SourceDocPos at(doc);
    RefArray<GameInstruction> code;
    _state.Compile(doc, at, code, false, &_space);
    for (auto _ : state)
      benchmark::DoNotOptimize(_state.EvaluateCompiled(text, code, DefaultEvaluationFlags, &_space, ""));
    if (_state.GetError() != EvalOK)
      state.SkipWithError("the script failed");
  }
};

void BM_ScriptCoreArithmeticLoop(benchmark::State &state)
{
  ScriptCoreFixture fixture;
  std::string text =
      "_s = 0; for \"_i\" from 1 to " + std::to_string(LoopCount) + " do {_s = _s + _i * 2 - _i / 4}; _s";
  fixture.Run(state, text.c_str());
  state.SetItemsProcessed(state.iterations() * LoopCount);
}
BENCHMARK(BM_ScriptCoreArithmeticLoop)->Name("script_core/arithmetic_loop")->Unit(benchmark::kMicrosecond);

void BM_ScriptCoreStringConcat(benchmark::State &state)
{
  ScriptCoreFixture fixture;
  std::string text =
      "_t = \"\"; for \"_i\" from 1 to " + std::to_string(TextLength) + " do {_t = _t + \"x\"}; _t";
  fixture.Run(state, text.c_str());
  state.SetItemsProcessed(state.iterations() * TextLength);
}
BENCHMARK(BM_ScriptCoreStringConcat)->Name("script_core/string_concat")->Unit(benchmark::kMicrosecond);

// An operation over the 10,000 numbers; items are the elements it examines.
void ArrayOperation(benchmark::State &state, const char *text)
{
  ScriptCoreFixture fixture;
  fixture.Run(state, text);
  state.SetItemsProcessed(state.iterations() * ArraySize);
}

void BM_ScriptCoreArrayIn(benchmark::State &state)
{
  ArrayOperation(state, "9999 in numbers");
}
BENCHMARK(BM_ScriptCoreArrayIn)->Name("script_core/array_in")->Unit(benchmark::kMicrosecond);

void BM_ScriptCoreArrayFind(benchmark::State &state)
{
  ArrayOperation(state, "numbers find 9999");
}
BENCHMARK(BM_ScriptCoreArrayFind)->Name("script_core/array_find")->Unit(benchmark::kMicrosecond);

void BM_ScriptCoreArrayMinus(benchmark::State &state)
{
  ArrayOperation(state, "numbers - [5000]");
}
BENCHMARK(BM_ScriptCoreArrayMinus)->Name("script_core/array_minus")->Unit(benchmark::kMicrosecond);

} // namespace
