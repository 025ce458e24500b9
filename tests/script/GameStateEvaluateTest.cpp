// The evaluation entry points: values of texts and compiled code, what Execute and the
// boolean forms accept, the check operations, single error reports, errors pending in
// running code, the namespace rule, the variable flags, and the depth limits that end
// self-calling code and endlessly nested evaluations.
#include "tests/script/ScriptTestVocabulary.h"

namespace script_test
{
namespace
{

using Texts = std::vector<std::string>;

class GameStateEvaluateTest : public ScriptTest
{
protected:
  GameStateEvaluateTest() { Recorded().clear(); }

  // The compiled instructions of text, compiled in the test namespace.
  RefArray<GameInstruction> Compile(const char *text)
  {
    SourceDoc doc;
    doc._content = text;
    SourceDocPos at(doc);
    RefArray<GameInstruction> code;
    _state.Compile(doc, at, code, false, _space.GetRef());
    return code;
  }
  std::string Text(const GameValue &value) { return value.GetText().Text(); }
};

TEST_F(GameStateEvaluateTest, ValuesOfTextsAndCompiledCode)
{
  const struct
  {
    const char *text;
    bool expression;
    const char *value;
    int32_t error;
  } cases[] = {
      {"1; 2", false, "2", EvalOK},
      {"1 + 2", true, "3", EvalOK},
      {"x = 4; x * 2", false, "8", EvalOK},
      {"", false, "<null>", EvalOK},
      {"x = 1", false, "<null>", EvalOK},
      {"1 2", false, "<null>", EvalSemicolon},
      {"1 / 0", false, "<null>", EvalDivZero},
      {"sin 'a'", false, "<null>", EvalType},
  };
  for (const auto &c : cases)
  {
    _capture.Clear();
    GameValue value = c.expression ? _state.EvaluateMultiple(c.text, DefaultEvaluationFlags, _space.GetRef())
                                   : _state.Evaluate(c.text, DefaultEvaluationFlags, _space.GetRef());
    EXPECT_EQ(Text(value), c.value) << c.text;
    EXPECT_EQ(_state.GetError(), c.error) << c.text << ": the error stays for the caller";
    EXPECT_EQ(ErrorLines().size(), c.error == EvalOK ? 0u : 1u) << c.text << ": reported once";
  }

  RefArray<GameInstruction> code = Compile("y = 2; y + 1");
  EXPECT_EQ(
      Text(_state.EvaluateCompiled("y = 2; y + 1", code, DefaultEvaluationFlags, _space.GetRef(), "f.sqf")),
      "3");
  EXPECT_EQ(
      Text(_state.EvaluateCompiled("", RefArray<GameInstruction>(), DefaultEvaluationFlags, nullptr, "")),
      "true");

  // Statements that leave two values: GEN at the last instruction, reported once.
  _capture.Clear();
  CodeBuilder two(_state);
  two.Const(1).Const(2);
  EXPECT_EQ(Text(_state.EvaluateCompiled("code", two._list, DefaultEvaluationFlags, _space.GetRef(), "")),
            "<null>");
  EXPECT_EQ(_state.GetError(), EvalGen);
  EXPECT_EQ(_state.GetCurrentContext()->_errorPos._pos, 1);
  EXPECT_EQ(ErrorLines(), Texts{"Generic error"});
}

TEST_F(GameStateEvaluateTest, ExecuteAndTheBooleanForms)
{
  // Execute drops a value silently; its check finds the type error.
  _state.Execute("1", DefaultEvaluationFlags, _space.GetRef());
  EXPECT_EQ(_state.GetError(), EvalOK);
  EXPECT_FALSE(_state.CheckExecute("1", _space.GetRef()));
  EXPECT_EQ(_state.GetError(), EvalType);
  EXPECT_STREQ(_state.GetErrorText().Text(), "Type Number, expected Nothing");
  EXPECT_FALSE(_state.CheckExecute("z = 1; sin 2", _space.GetRef()));
  EXPECT_TRUE(_state.CheckExecute("z = sin 1", _space.GetRef()));
  GameValue z;
  EXPECT_FALSE(_space->VarGet("z", z)) << "checks run no operation";
  EXPECT_TRUE(_state.CheckEvaluate("1 + 2", _space.GetRef()));
  EXPECT_FALSE(_state.CheckEvaluate("1 + 'a'", _space.GetRef()));
  EXPECT_TRUE(_state.CheckEvaluateBool("1 < 2", _space.GetRef()));

  EXPECT_TRUE(_state.EvaluateBool("1 < 2", DefaultEvaluationFlags, _space.GetRef()));
  EXPECT_FALSE(_state.EvaluateBool("1 2", DefaultEvaluationFlags, _space.GetRef())) << "nil counts as false";
  EXPECT_EQ(_state.GetError(), EvalSemicolon);

  // A number outside running code: false, and the report is placed at line 1 of the text,
  // also in check-only mode.
  for (bool check : {false, true})
  {
    _capture.Clear();
    EXPECT_FALSE(check ? _state.CheckEvaluateBool("3", _space.GetRef())
                       : _state.EvaluateBool("3", DefaultEvaluationFlags, _space.GetRef()));
    EXPECT_EQ(_state.GetError(), EvalType);
    EXPECT_EQ(_capture.Reports(), (Texts{"Error in expression <3>", "  Error position: <3>",
                                         "  Error Type Number, expected Bool"}))
        << check;
  }

  // From running code it only records the error, which the running code reports.
  _capture.Clear();
  EXPECT_EQ(Text(_state.Evaluate("evalBool '3'", DefaultEvaluationFlags, _space.GetRef())), "<null>");
  EXPECT_EQ(_state.GetError(), EvalType);
  EXPECT_EQ(ErrorLines(), Texts{"Type Number, expected Bool"});

  // The compiled form records nothing outside check-only mode.
  RefArray<GameInstruction> three = Compile("3");
  _state.SetError(EvalOK);
  _capture.Clear();
  EXPECT_FALSE(_state.EvaluateCompiledBool("3", three, DefaultEvaluationFlags, _space.GetRef(), ""));
  EXPECT_EQ(_state.GetError(), EvalOK);
  EXPECT_TRUE(_capture.Reports().empty());
  EXPECT_TRUE(
      _state.EvaluateCompiledBool("1 < 2", Compile("1 < 2"), DefaultEvaluationFlags, _space.GetRef(), ""));
  _state.GetCurrentContext()->_checkOnly = true;
  EXPECT_FALSE(_state.EvaluateCompiledBool("3", three, DefaultEvaluationFlags, _space.GetRef(), ""));
  EXPECT_EQ(_state.GetError(), EvalType);
  _state.GetCurrentContext()->_checkOnly = false;
}

TEST_F(GameStateEvaluateTest, AnErrorPendingInRunningCodeStopsNestedEvaluations)
{
  // In called code, with its own context and locals, the division error stays pending.
  EXPECT_EQ(Text(_state.Evaluate("call {1 / 0; evalText 'record 5'; record 6}", DefaultEvaluationFlags,
                                 _space.GetRef())),
            "<null>");
  EXPECT_EQ(Recorded(), Texts{"6"}) << "the nested evaluation gave nil at once";
  EXPECT_EQ(ErrorLines(), Texts{"Zero divisor"});

  // At the top, a context without locals starts clean.
  _state.SetError(EvalDivZero);
  EXPECT_EQ(Text(_state.Evaluate("1", DefaultEvaluationFlags, _space.GetRef())), "1");
}

TEST_F(GameStateEvaluateTest, GlobalNamespaceNotPassed)
{
  _state.SetUseDefaultNamespace(false);
  EXPECT_EQ(Text(_state.Evaluate("1 + 1", DefaultEvaluationFlags, nullptr)), "2");
  EXPECT_EQ(_capture.Logs(), Texts{"Global namespace not passed during: 1 + 1"}) << "logged once";
  _capture.Clear();
  EXPECT_EQ(Text(_state.Evaluate("a", DefaultEvaluationFlags, nullptr)), "<null>");
  EXPECT_EQ(_state.GetError(), EvalNamespace);
  _capture.Clear();
  CodeBuilder global(_state);
  global.New().Var("a");
  EXPECT_EQ(Text(_state.EvaluateCompiled("a", global._list, DefaultEvaluationFlags, nullptr, "")), "<null>");
  EXPECT_EQ(_state.GetError(), EvalNamespace);
  EXPECT_EQ(_capture.Logs(), Texts{"Global namespace not passed during: a"});

  // A state that allows the default namespace uses it without a word.
  _capture.Clear();
  _state.SetUseDefaultNamespace(true);
  EXPECT_EQ(Text(_state.Evaluate("defaultvalue = 3; defaultvalue", DefaultEvaluationFlags, nullptr)), "3");
  EXPECT_TRUE(_capture.Logs().empty());
  GameValue value;
  EXPECT_TRUE(GetDefaultNamespace().VarGet("defaultvalue", value));
  GetDefaultNamespace().VarDelete("defaultvalue");
  EXPECT_EQ(_state.GetGlobalNamespace(), nullptr) << "put back after the run";
}

TEST_F(GameStateEvaluateTest, FlagsGovernVariables)
{
  _capture.Clear();
  EXPECT_EQ(Text(_state.Evaluate("undefinedname", StrictEvaluationFlags, _space.GetRef())), "<null>");
  EXPECT_EQ(_state.GetError(), EvalVar);
  EXPECT_EQ(Text(_state.Evaluate("undefinedname", DefaultEvaluationFlags, _space.GetRef())), "any");
  EXPECT_EQ(_state.GetError(), EvalOK);

  // localOnly: assignments stay in the caller's local space.
  GameVarSpace locals(false);
  _state.BeginContext(&locals);
  const EvaluationFlags localOnly = {true, true};
  EXPECT_EQ(Text(_state.Evaluate("_v = 2; _v", localOnly, _space.GetRef())), "2");
  _state.Evaluate("w = 2", localOnly, _space.GetRef());
  EXPECT_EQ(_state.GetError(), EvalBadVar);
  _state.EndContext();
  GameValue w;
  EXPECT_FALSE(_space->VarGet("w", w));
  EXPECT_TRUE(locals.VarGet("_v", w)) << "the first frame's parent space is the caller's";
}

TEST_F(GameStateEvaluateTest, RunawayCodeEndsWithADepthError)
{
  const struct
  {
    const char *what;
    const char *setup;
    const char *text;
  } cases[] = {
      {"code that calls itself", "f = {call f}", "call f; record 1"},
      {"text that evaluates itself", "f = 'evalText f'", "evalText f; record 1"},
      {"both in turn", "f = {evalText g}; g = 'call f'", "call f; record 1"},
  };
  for (const auto &c : cases)
  {
    _state.Evaluate(c.setup, DefaultEvaluationFlags, _space.GetRef());
    _capture.Clear();
    Recorded().clear();
    EXPECT_EQ(Text(_state.Evaluate(c.text, DefaultEvaluationFlags, _space.GetRef())), "<null>") << c.what;
    EXPECT_EQ(_state.GetError(), EvalStackOverflow) << c.what;
    EXPECT_EQ(ErrorLines(), Texts{"Too deep"}) << c.what << ": reported once";
    EXPECT_TRUE(Recorded().empty()) << c.what << ": the run ended";
    EXPECT_EQ(_state.GetContextCount(), 1) << c.what;
    EXPECT_FALSE(_state.IsRunAborted()) << c.what;
    EXPECT_EQ(_state.GetRunDepth(), 0) << c.what;
    EXPECT_EQ(_state.GetCurrentVM(), nullptr) << c.what;

    // The state works normally afterwards.
    EXPECT_EQ(Text(_state.Evaluate("1 + 1", DefaultEvaluationFlags, _space.GetRef())), "2") << c.what;
  }
}

TEST_F(GameStateEvaluateTest, SwitchEvaluatesASelectedText)
{
  auto *choice = new GameDataSwitch;
  GameValue switchValue(choice);
  choice->_defaultCode = GameValue("1 + 1");
  auto vm = std::make_unique<VMContext>();
  vm->_stack.Add(GameValue());
  vm->PushFrame(new CallStackItemSwitch(nullptr, nullptr, 0, false, switchValue, Code([](CodeBuilder &) {})));
  RunOnce(*vm, -1);
  EXPECT_EQ(StackTexts(*vm), Texts{"2"});
}

TEST_F(GameStateEvaluateTest, DebuggerEvaluatesInAFrame)
{
  CallStackItemData frame(nullptr, nullptr, 0, false);
  frame._variables.VarSet("_a", GameValue(5.0f), false);
  _space->VarSet("g", GameValue(1.0f), false);
  IDebugValue *value = frame.EvaluateInScope("_a + 1");
  ASSERT_NE(value, nullptr);
  char text[16];
  value->GetDebugValue(0, text, sizeof text);
  EXPECT_STREQ(text, "6");
  value->DebugRelease();
  value = frame.EvaluateInScope("g");
  ASSERT_NE(value, nullptr);
  value->GetDebugValue(0, text, sizeof text);
  EXPECT_STREQ(text, "any") << "globals of the mission are out of reach";
  value->DebugRelease();
  EXPECT_EQ(frame.EvaluateInScope("1 +"), nullptr);
  EXPECT_EQ(_state.GetContextCount(), 1);
}

} // namespace
} // namespace script_test
