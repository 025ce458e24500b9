// The script virtual machine on compiled code: straight-line arithmetic statements (time per
// instruction), the same arithmetic in a while loop whose frames run its condition and body
// (time per instruction, the loop's frames included), and a call of empty code (time per
// call: a frame with its evaluation context). The operators are the small vocabulary the
// script tests register.
#include "script/GameState.h"
#include "script/GameVarSpace.h"
#include "script/vm/CallStackItemControl.h"
#include "script/vm/VMContext.h"
#include "tests/script/ScriptTestTables.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

struct ScriptVMFixture
{
  GameState _state{script_test::Tables()};
  GameDataNamespace _space{nullptr, "bench", false, true};
  GameVarSpace _locals{false};

  ScriptVMFixture()
  {
    _locals.VarSet("_i", GameValue(3.0f), false);
    _locals.VarSet("_s", GameValue(0.0f), false);
    _state.SetGlobalNamespace(&_space);
  }
  ~ScriptVMFixture() { _state.SetGlobalNamespace(nullptr); }

  RefArray<GameInstruction> Compile(const std::string &text)
  {
    SourceDoc doc;
    doc._content = text.c_str();
    SourceDocPos at(doc);
    RefArray<GameInstruction> code;
    _state.Compile(doc, at, code, false, &_space);
    return code;
  }
  GameDataCode *Code(const std::string &text)
  {
    _codes.Add(GameValue(new GameDataCode(&_state, RefString(text.c_str()), &_space)));
    return static_cast<GameDataCode *>(_codes[_codes.Size() - 1].GetData());
  }
  // Runs frame to its end as the first frame of a context, in a context of its own.
  void Run(CallStackItem *frame)
  {
    VMContext vm;
    vm._stack.Add(GameValue());
    vm.PushFrame(frame);
    _state.SetCurrentVM(&vm);
    EvalDoNotInterrupt never;
    vm.Run(&_state, -1, nullptr, never);
    _state.SetCurrentVM(nullptr);
  }

  AutoArray<GameValue> _codes;
};

std::string Repeat(const char *statement, int count)
{
  std::string text;
  for (int i = 0; i < count; i++)
    text += statement;
  return text;
}

// 1000 statements _s = _s + _i * 2: seven instructions each.
void BM_ScriptVMStraight(benchmark::State &state)
{
  ScriptVMFixture fixture;
  RefArray<GameInstruction> code = fixture.Compile(Repeat("_s = _s + _i * 2;", 1000));
  SourceDoc doc;
  for (auto _ : state)
    fixture.Run(new CallStackItemSimple(nullptr, &fixture._locals, 0, doc, code, false, true));
  state.SetItemsProcessed(state.iterations() * code.Size());
}
BENCHMARK(BM_ScriptVMStraight)->Name("script_vm/straight_arithmetic");

// while {_i < 1000} do {_i = _i + 1; _s = _s + _i * 2}: 16 instructions and two frames per
// iteration.
void BM_ScriptVMWhileLoop(benchmark::State &state)
{
  ScriptVMFixture fixture;
  GameDataCode *condition = fixture.Code("_i < 1000");
  GameDataCode *body = fixture.Code("_i = _i + 1; _s = _s + _i * 2");
  int64_t instructions = 0;
  for (auto _ : state)
  {
    fixture._locals.VarSet("_i", GameValue(0.0f), false);
    fixture.Run(new CallStackItemRepeat(nullptr, &fixture._locals, 0, false, condition, body, 0));
    instructions +=
        1000 * (condition->GetCode().Size() + body->GetCode().Size()) + condition->GetCode().Size();
  }
  state.SetItemsProcessed(instructions);
}
BENCHMARK(BM_ScriptVMWhileLoop)->Name("script_vm/while_loop_arithmetic");

// 1000 statements call _f with _f empty code: one frame per statement.
void BM_ScriptVMCallFrame(benchmark::State &state)
{
  ScriptVMFixture fixture;
  fixture._locals.VarSet("_f", GameValue(fixture.Code("")), false);
  RefArray<GameInstruction> code = fixture.Compile(Repeat("call _f;", 1000));
  SourceDoc doc;
  for (auto _ : state)
    fixture.Run(new CallStackItemSimple(nullptr, &fixture._locals, 0, doc, code, false, true));
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ScriptVMCallFrame)->Name("script_vm/call_frame");

} // namespace
