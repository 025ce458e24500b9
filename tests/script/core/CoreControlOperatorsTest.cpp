// The core control structures end to end through GameState::Evaluate: conditions, loops
// with their limits, switch, try, scopes and breaks, call with and without _this, with and
// waitUntil; and every operator that needs running code called with none.
#include "script/GameDataArray.h"
#include "script/GameDataCode.h"
#include "script/GameDataHelpTypes.h"
#include "script/GameDataScalar.h"
#include "script/GameDataString.h"
#include "script/LowerCaseName.h"
#include "tests/script/core/CoreScriptTest.h"

#include <functional>

namespace script_test
{
namespace
{

class CoreControlOperatorsTest : public CoreScriptTest
{
};

TEST_F(CoreControlOperatorsTest, Conditions)
{
  CheckCases({
      {"if true then {1} else {2}", "1"},
      {"if false then {1} else {2}", "2"},
      {"if (1 < 2) then {1}", "1"},
      {"if false then {1}", "<null>"},
      {"typeName (if true)", "\"IF\""},
      {"{1} else {2}", "[{1},{2}]"},
      // Both elements are checked whatever the condition chooses.
      {"if true then [{1}, 1]", "<null>", "Type Number, expected code"},
      {"if true then [{1}]", "<null>", "Dim 1, expected 2"},
      {"call {if true exitWith {5}; 6}", "5"},
      {"call {if false exitWith {5}; 6}", "6"},
      {"call {if true exitWith {}; 6}", "<null>"},
  });
}

TEST_F(CoreControlOperatorsTest, Loops)
{
  CheckCases({
      {"_i = 0; while {_i < 5} do {_i = _i + 1}; _i", "5"},
      // Code that cannot wait ends a loop after the state's limit.
      {"_i = 0; while {true} do {_i = _i + 1}; _i", "10000"},
      {"_s = []; for \"_i\" from 1 to 3 do {_s = _s + [_i]}; _s", "[1,2,3]"},
      {"_s = []; for \"_i\" from 3 to 1 step -1 do {_s = _s + [_i]}; _s", "[3,2,1]"},
      {"_s = []; for \"_i\" from 0 to 1 step 0.5 do {_s = _s + [_i]}; _s", "[0,0.5,1]"},
      {"_s = []; for \"_i\" from 1 to 3 do {_s = _s + [_i]; _i = 10}; _s", "[1]"},
      {"_s = []; for \"_I\" from 1 to 2 do {_s = _s + [_i]}; _s", "[1,2]"},
      // from, to and step change the FOR value itself.
      {"_f = for \"_i\"; _f from 1; _f to 2; _s = []; _f do {_s = _s + [_i]}; _s", "[1,2]"},
      {"_s = []; for [{_i = 0}, {_i < 3}, {_i = _i + 1}] do {_s = _s + [_i]}; [_s, isNil \"_i\"]",
       "[[0,1,2],true]"},
      // An empty step code makes the counting form: an unnamed variable from 0 to 0.
      {"_n = 0; for [{_i = 0}, {_i < 3}, {}] do {_n = _n + 1}; _n", "1"},
      {"for [{_i = 0}, {_i < 3}]", "<null>", "Dim 2, expected 3"},
      {"for [{_i = 0}, 1, {}]", "<null>", "Type Number, expected code"},
      {"_s = 0; {_s = _s + _x} forEach [1,2,3]; _s", "6"},
      {"{if (_x == 2) exitWith {7}; _x} forEach [1,2,3]", "7"},
      {"{_x} forEach []", "<null>"},
      {"_r = []; {private \"_z\"; if (_x == 1) then {_z = 5}; _r set [count _r, [_x, _z]]} forEach [1,2]; _r",
       "[[1,5],[2,any]]"},
      {"{_x > 1} count [1,2,3]", "2"},
      {"{} count [1,2]", "0"},
      {"call {{1} count [1]}", "<null>", "Type Number, expected Bool"},
  });
}

TEST_F(CoreControlOperatorsTest, ForEachOverAGrowingArrayEnds)
{
  CheckCases({
      // The body appends an element per element: the loop ends after the iteration limit.
      {"_a = [1]; {_a set [count _a, _x]} forEach _a; count _a", "10002"},
      {"_a = [1]; {_a set [count _a, _x]; true} count _a; count _a", "10002"},
  });
}

TEST_F(CoreControlOperatorsTest, Switch)
{
  CheckCases({
      {"switch (2) do {case 1: {10}; case 2: {20}; case 2: {30}}", "20"},
      // The body stops right after the chosen case.
      {"_s = []; switch (2) do {case 1: {_s = _s + [1]}; case 2: {_s = _s + [2]}; _s = _s + [9]}; _s", "[2]"},
      {"_s = []; switch (1) do {case 2: {_s = _s + [2]}; _s = _s + [9]}; _s", "[9]"},
      // Cases compare case-sensitively.
      {"switch (\"a\") do {case \"A\": {1}; default {2}}", "2"},
      {"switch (\"a\") do {case \"a\": {1}; default {2}}", "1"},
      {"switch (3) do {case 1: {1}}", "true"},
      {"case 1", "any"},
      {"default {1}", "<null>"},
  });
}

TEST_F(CoreControlOperatorsTest, TryCatchThrow)
{
  CheckCases({
      {"try {throw 5} catch {_exception + 1}", "6"},
      {"try {1} catch {2}", "1"},
      {"try {call {throw \"x\"; 1}; 2} catch {_exception}", "\"x\""},
      {"try {try {throw 1} catch {throw (_exception + 1)}} catch {_exception * 10}", "20"},
      {"throw 3", "<null>", "Unhandled exception: 3"},
      {"typeName try {}", "\"EXCEPTION\""},
  });
}

TEST_F(CoreControlOperatorsTest, ScopesAndBreaks)
{
  CheckCases({
      {"scopeName \"a\"; scopeName \"A\"; 1", "1"},
      {"scopeName \"a\"; scopeName \"b\"; 1", "<null>", "Scope named twice"},
      {"_s = []; _r = call {scopeName \"outer\"; call {call {breakTo \"OUTER\"; _s = _s + [1]}; _s = _s + "
       "[2]}; "
       "_s = _s + [3]; 4}; [_r, _s]",
       "[4,[3]]"},
      {"_s = []; _r = call {scopeName \"outer\"; call {breakOut \"outer\"; _s = _s + [1]}; _s = _s + [2]; "
       "4}; "
       "[isNil \"_r\", _s]",
       "[true,[]]"},
      // A name that no frame carries ends the run.
      {"_s = []; call {breakTo \"nowhere\"}; _s = [1]; _s", "<null>"},
  });
}

TEST_F(CoreControlOperatorsTest, Calls)
{
  CheckCases({
      {"_r = call {1 + 2}; _r", "3"},
      {"5 call {_this}", "5"},
      {"5 call {call {_this}}", "5"},
      {"5 call {[_this, 6 call {_this}, call {_this}]}", "[5,6,5]"},
      {"call {_this}", "any"},
      {"_v = 1; 2 call {_v = _this}; _v", "2"},
      // Calls one after another from one frame: each sees its own _this and nothing else.
      {"_f = {_this}; [1 call _f, 2 call _f, call _f, 3 call _f]", "[1,2,any,3]"},
      {"_f = {private \"_y\"; _y = _this; [_y, _this]}; [1 call _f, 2 call _f]", "[[1,1],[2,2]]"},
      {"_f = {[_this, _y]}; _g = {private \"_y\"; _y = 7; _this}; [1 call _f, 2 call _g, 3 call _f]",
       "[[1,any],2,[3,any]]"},
      {"_s = []; for \"_i\" from 1 to 3 do {_s set [count _s, _i call {_this * 2}]}; _s", "[2,4,6]"},
      // A call, a then without a _this of its own and a call again, in every iteration.
      {"_s = []; 9 call {for \"_i\" from 1 to 2 do {_s set [count _s, _i call {_this}]; if (true) then "
       "{_s set [count _s, _this]}; _s set [count _s, (_i * 10) call {_this}]}}; _s",
       "[1,9,10,2,9,20]"},
  });
}

TEST_F(CoreControlOperatorsTest, WithRunsInAnotherNamespace)
{
  Ref<GameDataNamespace> other = new GameDataNamespace(nullptr, "other", false);
  _space->VarSet("other", GameValue(other.GetRef()), false);
  CheckCases({
      {"with other do {abc = 1}; [isNil \"abc\", other getVariable \"abc\"]", "[true,1]"},
      {"try {with other do {throw 1}} catch {abc = 2}; [abc, other getVariable \"abc\"]", "[2,1]"},
  });
}

TEST_F(CoreControlOperatorsTest, WaitUntilIsRefusedWhereCodeCannotWait)
{
  auto [value, errors] = Outcome("_a = 1; waitUntil {false}; _a + 1");
  EXPECT_EQ(value, "2");
  EXPECT_EQ(errors, "Generic error");
  std::vector<std::string> reports = _capture.Reports();
  EXPECT_NE(std::find(reports.begin(), reports.end(), "Suspending not allowed in this context"),
            reports.end());
  CheckCases({{"waitUntil {true}; 2", "2"}, {"waitUntil {1}; 2", "2", "Type Number, expected Bool"}});
}

// Operations called directly, as a command of another subsystem might, find no running
// code: those that need it record GEN and change nothing.
TEST_F(CoreControlOperatorsTest, OperatorsThatNeedRunningCodeRecordGenWithoutIt)
{
  GameValue code(new GameDataCode(&_state, RefString("1"), _space.GetRef()));
  GameValue array(new GameDataArray);
  array.GetModifiableArray().Add(GameValue(1.0f));
  GameValue matched(new GameDataSwitch);
  static_cast<GameDataSwitch *>(matched.GetData())->_state = 1;
  GameValue loop(new GameDataForClass);
  static_cast<GameDataForClass *>(loop.GetData())->_varName = "_i";
  GameValue guarded(new GameDataException);
  static_cast<GameDataException *>(guarded.GetData())->_code = code;
  GameValue condition(new GameDataWhile(code.GetData()));
  GameValue with(new GameDataWith(_space.GetRef()));
  GameValue yes(new GameDataIf(true));
  GameValue name("a");
  GameValue number(1.0f);

  auto unary = [&](const char *op, const GameValue &argument)
  {
    GameValue result;
    EXPECT_TRUE(_state.CallFunction(*_state.FindFunction(LowerCaseName(op).Text()), argument, result)) << op;
    return result;
  };
  auto binary = [&](const char *op, const GameValue &left, const GameValue &right)
  {
    GameValue result;
    EXPECT_TRUE(_state.CallOperator(*_state.FindOperator(LowerCaseName(op).Text()), left, right, result))
        << op;
    return result;
  };
  const std::vector<std::pair<const char *, std::function<void()>>> calls = {
      {"call", [&] { unary("call", code); }},
      {"waitUntil", [&] { unary("waitUntil", code); }},
      {"throw", [&] { unary("throw", number); }},
      {"breakTo", [&] { unary("breakTo", name); }},
      {"breakOut", [&] { unary("breakOut", name); }},
      {"scopeName", [&] { unary("scopeName", name); }},
      {"x call code", [&] { binary("call", number, code); }},
      {"then", [&] { binary("then", yes, code); }},
      {"exitWith", [&] { binary("exitWith", yes, code); }},
      {"while do", [&] { binary("do", condition, code); }},
      {"for do", [&] { binary("do", loop, code); }},
      {"switch do", [&] { binary("do", matched, code); }},
      {"with do", [&] { binary("do", with, code); }},
      {"forEach", [&] { binary("forEach", code, array); }},
      {"count", [&] { binary("count", code, array); }},
      {"catch", [&] { binary("catch", guarded, code); }},
      {":", [&] { binary(":", matched, code); }},
      {"disableSerialization", [&] { _state.CallNular(*_state.FindNularOp("disableserialization")); }},
  };
  for (const auto &[what, call] : calls)
  {
    _state.SetError(EvalOK);
    call();
    EXPECT_EQ(_state.GetError(), EvalGen) << what;
  }
  EXPECT_EQ(static_cast<GameDataSwitch *>(matched.GetData())->_state, 1) << "no case chosen";
  EXPECT_EQ(_state.GetGlobalNamespace(), nullptr);
  _state.SetError(EvalOK);
}

} // namespace
} // namespace script_test
