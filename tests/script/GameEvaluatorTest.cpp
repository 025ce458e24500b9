// Evaluation contexts and errors: the first error wins, codes 0 and 32 clear, texts come
// from the string tables through the checked formatter, contexts always pop, and the error
// report's lines and window.
#include "script/GameEvaluator.h"
#include "script/GameState.h"
#include "script/GameVarSpace.h"
#include "script/vm/VMContext.h"
#include "tests/script/TestLocalizer.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

TestLocalizer *NewLocalizer()
{
  return new TestLocalizer({{"STR_EVAL_DIV_ZERO", "Zero divisor"},
                            {"STR_EVAL_TYPE", "Type %s, expected %s"},
                            {"STR_EVAL_DIM", "%d elements provided, %d expected"},
                            {"STR_EVAL_GEN", "Generic error in expression"},
                            {"STR_EVAL_VAR", "Undefined variable in expression: %s"},
                            {"STR_EVAL_FOREIGN", "%s"},
                            {"STR_EVAL_", "No name"},
                            {"STR_EVAL_TYPESCALAR", "Number"},
                            {"STR_EVAL_TYPEBOOL", "Bool"}});
}

// The on-screen lines without their display slot numbers.
std::vector<std::string> ScreenTexts(const CaptureAppFrame &capture)
{
  std::vector<std::string> texts;
  for (const std::string &line : capture.Screen())
    texts.push_back(line.substr(line.find(": ") + 2));
  return texts;
}

class GameEvaluatorTest : public ::testing::Test
{
protected:
  std::unique_ptr<TestLocalizer> _localizer{NewLocalizer()};
  GameState _state;
};

TEST_F(GameEvaluatorTest, FirstErrorWinsAndZeroOrHandledClear)
{
  struct Step
  {
    int32_t code;
    std::vector<CheckedFormatArg> args;
  };
  const struct
  {
    const char *what;
    std::vector<Step> steps;
    int32_t error;
    const char *text;
  } cases[] = {
      {"one error", {{EvalDivZero, {}}}, EvalDivZero, "Zero divisor"},
      {"later errors ignored", {{EvalDivZero, {}}, {EvalDim, {3, 2}}}, EvalDivZero, "Zero divisor"},
      {"0 clears", {{EvalDivZero, {}}, {EvalOK, {}}}, EvalOK, ""},
      {"0 then a new error", {{EvalDivZero, {}}, {EvalOK, {}}, {EvalDim, {3, 2}}}, EvalDim,
       "3 elements provided, 2 expected"},
      {"32 overrides and clears the text", {{EvalDivZero, {}}, {EvalHandled, {}}}, EvalHandled, ""},
      {"32 then another error stays 32", {{EvalHandled, {}}, {EvalDivZero, {}}}, EvalHandled, ""},
      {"arguments of the declared kinds", {{EvalVar, {"_x"}}}, EvalVar, "Undefined variable in expression: _x"},
      {"no arguments where some are declared", {{EvalDim, {}}}, EvalDim, "%d elements provided, %d expected"},
      {"arguments of the wrong kind are not used", {{EvalDim, {"3", "2"}}}, EvalDim,
       "%d elements provided, %d expected"},
      {"undeclared arguments are not used", {{EvalGen, {"x"}}}, EvalGen, "Generic error in expression"},
      {"a code without name uses the bare key", {{99, {}}}, 99, "No name"},
      {"a key the tables lack gives an empty text", {{EvalNum, {}}}, EvalNum, ""},
  };
  for (const auto &c : cases)
  {
    GameState state;
    for (const Step &step : c.steps)
      state.SetErrorWith(nullptr, EvalError(step.code), step.args.data(), int32_t(step.args.size()));
    EXPECT_EQ(state.GetError(), c.error) << c.what;
    EXPECT_STREQ(state.GetErrorText().Text(), c.text) << c.what;
  }
}

TEST_F(GameEvaluatorTest, TableTextsAreNeverFormats)
{
  // A mission's string table may override the texts: stray conversions stay literal, and
  // only the declared arguments are filled in.
  const struct
  {
    const char *what;
    const char *text;
    const char *expected;
  } cases[] = {
      {"more conversions than arguments", "%s %s %s %s", "Bool Number %s %s"},
      {"dangerous conversions", "%n%p%x%*d %s%1$s", "%n%p%x%*d Bool%1$s"},
      {"percent at the end", "%s is bad %", "Bool is bad %"},
      {"wide padding", "%999999999s", "%999999999s"},
  };
  for (const auto &c : cases)
  {
    _localizer->Set("STR_EVAL_TYPE", c.text);
    GameState state;
    state.TypeError(GameScalar, GameBool);
    EXPECT_STREQ(state.GetErrorText().Text(), c.expected) << c.what;
  }
  std::string longText(5000, 'y');
  _localizer->Set("STR_EVAL_FOREIGN", "x%s");
  _state.SetError(EvalForeign, longText.c_str());
  EXPECT_EQ(_state.GetErrorText().GetLength(), GameState::ErrorTextLength);
}

TEST_F(GameEvaluatorTest, TypeErrorPutsTheNameFirst)
{
  _state.TypeError(GameScalar, GameBool, "sin");
  EXPECT_EQ(_state.GetError(), EvalType);
  EXPECT_STREQ(_state.GetErrorText().Text(), "sin: Type Bool, expected Number");

  // With an earlier error the code stays, but the name still goes in front of its text.
  GameState state;
  state.SetError(EvalDivZero);
  state.TypeError(GameScalar, GameBool, "cos");
  EXPECT_EQ(state.GetError(), EvalDivZero);
  EXPECT_STREQ(state.GetErrorText().Text(), "cos: Zero divisor");
}

TEST_F(GameEvaluatorTest, ErrorNames)
{
  const struct
  {
    int32_t code;
    const char *name;
  } cases[] = {{0, "OK"},   {1, "GEN"},         {5, "BAD_VAR"},       {20, "TYPE"},
               {21, "NAMESPACE"}, {31, "STACK OVERFLOW"}, {32, "HANDLED"}, {33, ""},
               {-1, ""},  {1 << 30, ""}};
  for (const auto &c : cases)
    EXPECT_STREQ(GetEvalErrorName(c.code), c.name) << c.code;
}

TEST_F(GameEvaluatorTest, ErrorPositions)
{
  SourceDoc doc{"mission\\init.sqf", "a = 1 / 0"};
  SourceDocPos at(doc);
  at._pos = 6;
  at._sourceLine = 3;

  _state.SetErrorAt(at, EvalDivZero);
  EXPECT_EQ(_state.GetCurrentContext()->_errorPos._pos, 6);
  EXPECT_EQ(_state.GetCurrentContext()->_errorPos._sourceFile, "mission\\init.sqf");

  // Without a position, the running script's last instruction gives it.
  GameState state;
  VMContext vm;
  vm._lastInstruction = at;
  vm._lastInstruction._pos = 2;
  state.SetCurrentVM(&vm);
  state.SetError(EvalGen);
  EXPECT_EQ(state.GetCurrentContext()->_errorPos._pos, 2);

  // Without either, the context keeps the position it had.
  GameState plain;
  plain.SetError(EvalGen);
  EXPECT_EQ(plain.GetCurrentContext()->_errorPos._pos, 0);
  EXPECT_EQ(plain.GetCurrentContext()->_errorPos._sourceLine, 1);
}

TEST_F(GameEvaluatorTest, ContextsStackAndAlwaysPop)
{
  CaptureAppFrame capture;
  GameEvaluator *root = _state.GetCurrentContext();
  EXPECT_EQ(_state.GetContextCount(), 1);
  GameVarSpace *space = reinterpret_cast<GameVarSpace *>(&capture); // only compared, never used
  _state.BeginContext(space);
  EXPECT_EQ(_state.GetLocalVariables(), space);
  _state.SetError(EvalDivZero);
  EXPECT_EQ(root->_error, EvalOK) << "errors go to the current context";

  // A context holding STACK OVERFLOW pops like any other.
  _state.BeginContext(nullptr);
  _state.SetError(EvalStackOverflow);
  _state.EndContext();
  EXPECT_EQ(_state.GetContextCount(), 2);
  EXPECT_EQ(_state.GetError(), EvalDivZero);
  _state.EndContext();
  EXPECT_EQ(_state.GetCurrentContext(), root);

  // Deep nesting beyond the contexts kept inside the state, and back.
  for (int i = 0; i < 1000; i++)
    _state.BeginContext(nullptr);
  EXPECT_EQ(_state.GetContextCount(), 1001);
  for (int i = 0; i < 1000; i++)
    _state.EndContext();
  EXPECT_EQ(_state.GetCurrentContext(), root);

  // The root context is never popped.
  _state.EndContext();
  EXPECT_EQ(capture.Fatals(), std::vector<std::string>{"GameState context stack underflow"});
  EXPECT_EQ(_state.GetCurrentContext(), root);
  EXPECT_EQ(_state.GetContextCount(), 1);
}

TEST_F(GameEvaluatorTest, PoppedContextsComeBackCleanAndHeldOnesStayWithTheirHolder)
{
  GameVarSpace first(false);
  GameVarSpace second(false);
  // A context popped with an error, its text and the check-only switch comes back as new.
  _state.BeginContext(&first);
  GameEvaluator *used = _state.GetCurrentContext();
  _state.GetCurrentContext()->_checkOnly = true;
  _state.SetError(EvalDivZero);
  ASSERT_FALSE(used->IsClean());
  _state.EndContext();
  _state.BeginContext(&second);
  EXPECT_TRUE(_state.GetCurrentContext()->IsClean());
  EXPECT_EQ(_state.GetLocalVariables(), &second);
  _state.EndContext();

  // A context somebody holds when it is popped is neither reset nor pushed again.
  _state.BeginContext(&first);
  Ref<GameEvaluator> held = _state.GetCurrentContext();
  _state.SetError(EvalGen);
  _state.EndContext();
  EXPECT_EQ(_state.GetContextCount(), 1);
  EXPECT_EQ(held->_error, EvalGen);
  for (GameVarSpace *space : {&first, &second, &first})
    _state.BeginContext(space);
  EXPECT_NE(_state.GetCurrentContext(), held.GetRef());
  EXPECT_TRUE(_state.GetCurrentContext()->IsClean());
  EXPECT_EQ(_state.GetLocalVariables(), &first);
  for (int i = 0; i < 3; i++)
    _state.EndContext();
  EXPECT_EQ(held->_error, EvalGen);
  EXPECT_EQ(_state.GetContextCount(), 1);
  EXPECT_EQ(_state.GetLocalVariables(), nullptr);
}

TEST_F(GameEvaluatorTest, ReportWritesThreeLinesAndTheWindow)
{
  std::string text200;
  for (int i = 0; i < 200; i++)
    text200 += char('a' + i % 26);
  const std::string from10 = text200.substr(0, 50);
  const struct
  {
    const char *what;
    std::string text;
    int32_t offset;
    const char *file;
    int32_t error;
    std::vector<std::string> reports;
    std::vector<std::string> screen;
  } cases[] = {
      {"error near the start",
       text200,
       10,
       "",
       EvalDivZero,
       {"Error in expression <" + from10 + ">", "  Error position: <" + text200.substr(10, 40) + ">",
        "  Error Zero divisor"},
       {"'" + text200.substr(0, 10) + "|#|" + text200.substr(10, 40) + "...'", "Error Zero divisor"}},
      {"error in the middle, with a file",
       text200,
       100,
       "scripts\\a.sqf",
       EvalDivZero,
       {"Error in expression <" + text200.substr(60, 80) + ">", "  Error position: <" + text200.substr(100, 40) + ">",
        "  Error Zero divisor", "File scripts\\a.sqf, line 7"},
       // The marked window is 91 characters without a blank, so the screen cuts it after 80.
       {"'..." + text200.substr(60, 40) + "|#|" + text200.substr(100, 33), text200.substr(133, 7) + "...'",
        "Error Zero divisor", "File scripts\\a.sqf, line 7"}},
      {"offset past the text",
       "x = 1 / 0",
       500,
       "",
       EvalDivZero,
       {"Error in expression <x = 1 / 0>", "  Error position: <>", "  Error Zero divisor"},
       {"'x = 1 / 0|#|'", "Error Zero divisor"}},
      {"negative offset",
       "x",
       -7,
       "",
       EvalDivZero,
       {"Error in expression <x>", "  Error position: <x>", "  Error Zero divisor"},
       {"'|#|x'", "Error Zero divisor"}},
      {"no text",
       "",
       3,
       "",
       EvalDivZero,
       {"Error in expression <>", "  Error position: <>", "  Error Zero divisor"},
       {"'|#|'", "Error Zero divisor"}},
      {"no error", text200, 10, "f", EvalOK, {}, {}},
      {"handled error", text200, 10, "f", EvalHandled, {}, {}},
  };
  for (bool show : {false, true})
    for (const auto &c : cases)
    {
      CaptureAppFrame capture;
      GameState state;
      state.SetShowErrors(show);
      SourceDocPos at;
      at._content = c.text.c_str();
      at._pos = c.offset;
      at._sourceFile = c.file;
      at._sourceLine = 7;
      state.SetErrorAt(at, EvalError(c.error));
      state.ReportEvaluationError();
      EXPECT_EQ(capture.Reports(), c.reports) << c.what;
      EXPECT_EQ(ScreenTexts(capture), show ? c.screen : std::vector<std::string>{}) << c.what;
      EXPECT_EQ(state.GetError(), c.error) << "the report changes nothing";
    }
}

} // namespace
