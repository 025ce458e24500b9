// Fused instructions: a code value runs the list with fused operators beside its compiled
// list, and gives the value, errors, reports and positions the compiled list gives when it
// runs instruction by instruction.
#include "script/vm/GameInstructionFused.h"
#include "script/GameDataCode.h"
#include "tests/script/core/CoreScriptTest.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace game_instruction_fused_test
{

class GameInstructionFusedTest : public script_test::CoreScriptTest
{
protected:
  // The value's text and the first error report (its three lines) of one run of code: as
  // the code of a call through its run list (fused), else through its compiled list at the
  // top. The call's frame keeps some errors to itself and reports others once more at the
  // top, so only the first report is the same in both.
  std::pair<std::string, std::string> Run(GameDataCode &code, bool fused, bool strict)
  {
    _capture.Clear();
    GameVarSpace locals(false);
    _state.BeginContext(&locals);
    const EvaluationFlags &flags = strict ? StrictEvaluationFlags : DefaultEvaluationFlags;
    GameValue value;
    if (fused)
    {
      locals.VarSet("_code", GameValue(&code), false);
      value = _state.Evaluate("call _code", flags, _space.GetRef());
    }
    else
      value = _state.EvaluateCompiled("", code.GetCode(), flags, _space.GetRef(), "");
    _state.EndContext();
    std::string report;
    std::vector<std::string> lines = _capture.Reports();
    for (size_t i = 0; i < lines.size() && i < 3; i++)
      report += lines[i] + "\n";
    return {value.GetText().Text(), report};
  }
};

struct FusedCase
{
  const char *text;
  const char *value;       // with the default flags
  const char *strictValue; // with the strict flags
};

TEST_F(GameInstructionFusedTest, FusedRunsReportWhatTheCompiledListReports)
{
  const FusedCase cases[] = {
      {"_a = 6; _b = 3; _a * _b + _a / _b - 1", "19", "19"},
      {"_a = 6; _a / 0", "0", "0"},                    // the error at the operator
      {"_a = 6; _a + _undefined", "scalar", "scalar"}, // a nil operand
      {"_a = 1; _a + \"x\"", "<null>", "<null>"},      // no overload for the types
      {"_a = [1, 2, 3]; (_a select 1) + (_a select 7)", "scalar", "scalar"},
      {"_s = \"a\"; _s + _s + \"b\"", "\"aab\"", "\"aab\""},
      {"_a = 1; _f = {_a = 5; 1}; (2 call _f) + _a", "6", "6"}, // the call sets the right operand
      {"_a = 1; _a call {_this + 1}", "2", "2"},                // an operator that runs code
      {"for \"_i\" from 1 to 3 do {_s = 0; _s = _s + _i * 2}; _s", "any", "any"},
      {"_g = 4; _g max 2 min 3", "3", "3"},
      {"x = 2; x + 1", "3", "3"}, // globals are not fused
      // An operator over an inner one: errors of either where they are, and the outer one
      // run as compiled when the inner one gives nil or a type it cannot take.
      {"_a = 6; _b = 0; _a + _a / _b", "6", "6"},
      {"_a = 1; _a + (_a select 0)", "<null>", "<null>"},
      {"_a = [1]; _b = 2; _b + (_a select 5)", "scalar", "scalar"},
      {"_a = [\"x\"]; 1 + (_a select 0)", "<null>", "<null>"},
      {"_a = [1]; 1 + (_a select 0) * 3", "4", "4"},
      // Both operations of numbers: the inner number goes to the outer operation directly,
      // unless the left operand is not a number that operation takes.
      {"_a = 2; _b = 3; _a + _b * 4 - _a * 0.5", "13", "13"},
      {"_a = 16777216; _b = 1; _a + _b * 1", "1.67772e+07", "1.67772e+07"},
      {"_s = \"x\"; _b = 3; _s + _b * 2", "<null>", "<null>"},
      {"_b = 3; _b + _undefined * 2", "scalar", "scalar"},
      {"_b = 3; _undefined + _b * 2", "scalar", "scalar"},
      // A number assigned to a local variable: replaced in place only where nothing else
      // holds it, and the variable found as the assignment finds it.
      {"_x = 5; _r = [_x]; _x = _x + _x * 2; [_x, _r]", "[15,[5]]", "[15,[5]]"},
      {"_k = 1; _m = _k + 2 * 3; _m", "7", "7"},
      {"_s = 1; call {_s = _s + 2 * 3}; _s", "7", "7"},
      {"_s = 1; call {private \"_s\"; _s = 5; _s = _s + 2 * 3; _s} + _s", "12", "12"},
      {"_s = \"a\"; _s = _s + _s; _s", "\"aa\"", "\"aa\""},
      {"_s = 1; _s = _s + _undefined * 2; _s", "scalar", "scalar"},
      // An element read by the inner operator added as a number, then assigned.
      {"_a = [2, \"x\"]; _s = 1; _s = _s + (_a select 0); _t = _s; _s = _s + (_a select 0); [_s, _t]",
       "[5,3]", "[5,3]"},
      {"_a = [2, \"x\"]; _s = 1; _s = _s + (_a select 1); _s", "<null>", "<null>"},
      {"_a = [2]; _s = 1; _s = _s + (_a select 4); _s", "scalar", "scalar"},
      // A pair written for set: stored from the stack without the pair being built, with
      // the checks, errors and positions of the operator over the built pair.
      {"_a = [1]; _a set [2, 5]; _a", "[1,<null>,5]", "[1,<null>,5]"},
      {"_a = [1]; _a set [\"x\", 5]; _a", "[1]", "[1]"},
      {"_a = [1]; _a set [-1, 5]; _a", "[1]", "[1]"},
      {"_a = [1]; _a set [0, _a]; _a", "[1]", "[1]"},
      {"_a = [[1]]; _a set [1, _a select 0]; _a", "[[1],[1]]", "[[1],[1]]"},
      {"_n = 1; _n set [0, 5]; _n", "<null>", "<null>"},
      {"_u set [0, 5]; 1", "1", "1"},
      {"_a = [1]; _a set [0, 1, 2]; _a", "[1]", "[1]"},
      {"_a = []; for \"_i\" from 0 to 3 do {_a set [_i, _i * 2]}; _a", "[0,2,4,6]", "[0,2,4,6]"},
  };
  for (const FusedCase &c : cases)
  {
    Ref<GameDataCode> code = new GameDataCode(&_state, RefString(c.text), _space.GetRef());
    ASSERT_TRUE(code->IsCompiled()) << c.text;
    for (bool strict : {false, true})
    {
      auto [value, reports] = Run(*code, true, strict);
      EXPECT_EQ(value, strict ? c.strictValue : c.value) << c.text << (strict ? " (strict)" : "");
      EXPECT_EQ(reports, Run(*code, false, strict).second) << c.text << (strict ? " (strict)" : "");
    }
  }
}

TEST_F(GameInstructionFusedTest, RunListStandsBesideTheCompiledList)
{
  // var _a, const 2, operator *, const 1, operator +, and a plain assignment.
  Ref<GameDataCode> code = new GameDataCode(&_state, RefString("_b = _a * 2 + 1"), _space.GetRef());
  const RefArray<GameInstruction> &compiled = code->GetCode();
  const RefArray<GameInstruction> &run = code->GetRunCode();
  ASSERT_EQ(run.Size(), compiled.Size());
  std::string spans;
  for (int32_t i = 0; i < run.Size(); i++)
    spans += std::to_string(run[i]->_span);
  // The list starts a statement, then var _a, const 2, operator *, const 1, operator +.
  EXPECT_EQ(spans, "1321211");
  EXPECT_STREQ(run[1]->GetDebugText().Text(), "fused operator *");
  EXPECT_EQ(run[1]->_position._pos, compiled[3]->_position._pos);
  // An operator over a variable and an inner operator: at each index the longest run.
  Ref<GameDataCode> nested = new GameDataCode(&_state, RefString("_s = _s + _i * 2"), _space.GetRef());
  std::string nestedSpans;
  for (const Ref<GameInstruction> &instruction : nested->GetRunCode())
    nestedSpans += std::to_string(instruction->_span);
  // ... and with the assignment of its result.
  EXPECT_EQ(nestedSpans, "1642111");
  EXPECT_STREQ(nested->GetRunCode()[1]->GetDebugText().Text(), "fused _s = ...");
  // Nothing to fuse: the compiled list itself.
  Ref<GameDataCode> plain = new GameDataCode(&_state, RefString("_b = _a"), _space.GetRef());
  EXPECT_EQ(&plain->GetRunCode(), &plain->GetCode());
}

TEST_F(GameInstructionFusedTest, PairWrittenForSetStandsWithItsOperator)
{
  // var _a, var _i, var _i, array (2 items), operator set, after the statement's start.
  Ref<GameDataCode> code = new GameDataCode(&_state, RefString("_a set [_i, _i]"), _space.GetRef());
  const RefArray<GameInstruction> &compiled = code->GetCode();
  const RefArray<GameInstruction> &run = code->GetRunCode();
  ASSERT_EQ(run.Size(), compiled.Size());
  std::string spans;
  for (const Ref<GameInstruction> &instruction : run)
    spans += std::to_string(instruction->_span);
  EXPECT_EQ(spans, "111121");
  EXPECT_STREQ(run[4]->GetDebugText().Text(), "fused operator set");
  EXPECT_EQ(run[4]->_position._pos, compiled[5]->_position._pos);
  // An array of another size, or one that no pair operator takes, runs as compiled.
  for (const char *text : {"_a set [_i, _i, _i]", "_a + [_i, _i]"})
  {
    Ref<GameDataCode> other = new GameDataCode(&_state, RefString(text), _space.GetRef());
    EXPECT_EQ(&other->GetRunCode(), &other->GetCode()) << text;
  }
}

TEST_F(GameInstructionFusedTest, CodeCalledFromALocalVariableIsReadWhereItIsHeld)
{
  // var _i, var _f, operator call, assignment, after the statement's start.
  Ref<GameDataCode> code = new GameDataCode(&_state, RefString("_s = _i call _f"), _space.GetRef());
  const RefArray<GameInstruction> &run = code->GetRunCode();
  ASSERT_EQ(run.Size(), code->GetCode().Size());
  std::string spans;
  for (const Ref<GameInstruction> &instruction : run)
    spans += std::to_string(instruction->_span);
  EXPECT_EQ(spans, "11211");
  EXPECT_STREQ(run[2]->GetDebugText().Text(), "fused operator call");
  EXPECT_EQ(run[2]->_position._pos, code->GetCode()[3]->_position._pos);

  // The frame holds the code it runs, so the callee may change or hide the variable; a nil
  // operand, a variable without code or an error inside runs as the compiled list runs.
  const FusedCase cases[] = {
      {"_f = {_this * 2}; _s = 0; for \"_i\" from 1 to 3 do {_s = _s + (_i call _f)}; _s", "12", "12"},
      {"_f = {_f = 0; _this + 1}; [1 call _f, _f]", "[2,0]", "[2,0]"},
      {"_f = {private \"_f\"; _f = 3; _this + _f}; (1 call _f) + (2 call _f)", "9", "9"},
      {"_f = {if (_this > 0) then {(_this - 1) call _f} else {7}}; 3 call _f", "7", "7"},
      {"_f = {_this}; _f call _f", "{_this}", "{_this}"},
      {"_f = {_this}; _u call _f", "any", "any"}, // a nil operand: nil of the result type
      {"_f = {_this}; 1 call _u", "any", "any"},
      {"_f = 5; 1 call _f", "<null>", "<null>"},
      {"_f = {_this / 0}; 4 call _f", "0", "0"},
      {"_f = {throw _this}; try {2 call _f} catch {_exception + 1}", "3", "3"},
  };
  for (const FusedCase &c : cases)
  {
    Ref<GameDataCode> code = new GameDataCode(&_state, RefString(c.text), _space.GetRef());
    ASSERT_TRUE(code->IsCompiled()) << c.text;
    for (bool strict : {false, true})
    {
      auto [value, reports] = Run(*code, true, strict);
      EXPECT_EQ(value, strict ? c.strictValue : c.value) << c.text << (strict ? " (strict)" : "");
      EXPECT_EQ(reports, Run(*code, false, strict).second) << c.text << (strict ? " (strict)" : "");
    }
  }
}

TEST_F(GameInstructionFusedTest, NumberElementsReadInPlaceGiveWhatTheCompiledListGives)
{
  // An element read by select inside arithmetic, and assigned: the first report of the run
  // list against that of the compiled list, with both sets of flags, and the value too where
  // nothing is reported (an error ends the compiled list at the top, not the call).
  const char *texts[] = {
      "_a = [1, 2, 3]; _s = 10; _s = _s + (_a select 1); _s",
      "_a = [1, 2, 3]; _i = 1.5; _s = _s + (_a select _i); _s",
      "_a = [1, 2, 3]; _i = 2.5; _s = 0; _s = _s + (_a select _i); _s",
      "_a = [1, 2, 3]; _i = -1; _s = 0; _s = _s + (_a select _i); _s",
      "_a = [1, 2, 3]; _i = 3; _s = 0; _s = _s + (_a select _i); _s",
      "_a = [1, 2, 3]; _i = 1e30; _s = 0; _s = _s + (_a select _i); _s",
      "_a = [1, [2], \"x\"]; _s = 0; _s = _s + (_a select 1); _s",
      "_a = [1, [2], \"x\"]; _s = 0; _s = _s + (_a select 2); _s",
      "_a = [1, nil, 3]; _s = 0; _s = _s + (_a select 1); _s",
      "_a = \"abc\"; _s = 0; _s = _s + (_a select 1); _s",
      "_a = 5; _s = 0; _s = _s + (_a select 0); _s",
      "_a = [1, 2]; _s = 0; _s = _s + (_a select true); _s",
      "_a = [4, 5]; _i = 1; _x = _a select _i; _y = (_a select 0) + 1; [_x, _y, _u + (_a select 0)]",
      "_a = [4, 5]; _s = 1; _s = _s + (_u select 0); _s",
      "_a = [4, 5]; _s = 1; _s = _s + (_a select _u); _s",
  };
  for (const char *text : texts)
  {
    Ref<GameDataCode> code = new GameDataCode(&_state, RefString(text), _space.GetRef());
    ASSERT_TRUE(code->IsCompiled()) << text;
    for (bool strict : {false, true})
    {
      auto fused = Run(*code, true, strict);
      auto compiled = Run(*code, false, strict);
      EXPECT_EQ(fused.second, compiled.second) << text << (strict ? " (strict)" : "");
      if (compiled.second.empty())
        EXPECT_EQ(fused.first, compiled.first) << text << (strict ? " (strict)" : "");
    }
  }
}

} // namespace game_instruction_fused_test
