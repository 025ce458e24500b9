// Simple expressions: compiling formulas into steps (constant folding, inputs used), the
// step operations with factor, interpolate and randomGen, results that are not finite,
// and texts that do not compile.
#include "script/expression/SimpleExpression.h"

#include "network/SimpleExpressionStateHook.h"
#include "network/StartupHook.h"
#include "script/GameState.h"
#include "script/expression/GameDataExpression.h"
#include "script/expression/SimpleExpressionState.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

std::string Describe(const SimpleExpression &expression)
{
  static const char *const names[] = {"in",  "const", "neg", "rnd", "add",    "sub",
                                      "mul", "div",   "min", "max", "factor", "interp"};
  std::string out;
  for (const SimpleExpressionStep &step : expression.GetSteps())
  {
    out += out.empty() ? "" : " ";
    out += names[step._operation];
    if (step._operation == SEPushInput)
      out += std::to_string(step._index);
    if (step._operation == SEPushConstant)
    {
      char buffer[32];
      snprintf(buffer, sizeof buffer, "%g", step._constant);
      out += buffer;
    }
  }
  return out;
}

class SimpleExpressionTest : public ::testing::Test
{
protected:
  CaptureAppFrame _frame;
};

TEST_F(SimpleExpressionTest, CompilesIntoFlatStepsWithConstantsFolded)
{
  const char *const names[] = {"speed", "rpm"};
  const struct
  {
    const char *text;
    const char *steps;
    int32_t inputCount;
    std::vector<int32_t> used;
  } cases[] = {
      {"speed * 2", "in0 const2 mul", 1, {0}},
      {"(1 + 2) * SPEED", "const3 in0 mul", 1, {0}},
      {"5", "const5", 0, {}},
      {"rpm + 1", "in1 const1 add", 2, {1}},
      {"-speed", "in0 neg", 1, {0}},
      {"+speed", "in0", 1, {0}},
      {"rpm min speed max 3", "in1 in0 min const3 max", 2, {1, 0}},
      {"speed factor [10, 20]", "in0 const10 const20 factor", 1, {0}},
      // "/" binds tighter than "interpolate", hence the parentheses.
      {"(speed interpolate [1, 2, 3, 4]) / rpm", "in0 const1 const2 const3 const4 interp in1 div", 2, {0, 1}},
      {"randomGen 10", "const10 rnd", 0, {}},
      {"randomGen (speed - rpm)", "in0 in1 sub rnd", 2, {0, 1}},
  };
  for (const auto &c : cases)
  {
    SimpleExpression expression;
    EXPECT_TRUE(expression.Compile(RefString(c.text), names, 2)) << c.text;
    EXPECT_EQ(Describe(expression), c.steps) << c.text;
    EXPECT_EQ(expression.GetInputCount(), c.inputCount) << c.text;
    std::vector<int32_t> used(expression.GetUsedInputs().begin(), expression.GetUsedInputs().end());
    EXPECT_EQ(used, c.used) << c.text;
  }
}

TEST_F(SimpleExpressionTest, TextsThatDoNotCompileLeaveNoSteps)
{
  const char *const names[] = {"speed"};
  for (const char *text : {"speed ^ 2", "unknown + 1", "speed factor [1, 2, 3]", "speed factor [1, \"a\"]",
                           "\"text\"", "speed > 1", "sin speed", "speed +", ""})
  {
    SimpleExpression expression;
    expression.SetConstant(1);
    EXPECT_FALSE(expression.Compile(RefString(text), names, 1)) << text;
    EXPECT_TRUE(expression.GetSteps().IsEmpty()) << text;
    float out = -1;
    EXPECT_FALSE(expression.Evaluate(out, nullptr, 0)) << text;
    EXPECT_EQ(out, 0) << text;
  }
}

TEST_F(SimpleExpressionTest, EvaluatesOnItsInputs)
{
  const char *const names[] = {"speed"};
  const struct
  {
    const char *text;
    float input;
    float value;
    bool ok;
  } cases[] = {
      {"speed * 2", 3, 6, true},
      {"speed factor [10, 20]", 5, 0, true},
      {"speed factor [10, 20]", 15, 0.5f, true},
      {"speed factor [10, 20]", 25, 1, true},
      {"speed factor [20, 10]", 5, 1, true},
      {"speed factor [20, 10]", 15, 0.5f, true},
      {"speed factor [20, 10]", 25, 0, true},
      {"speed interpolate [10, 20, 100, 200]", 15, 150, true},
      {"speed interpolate [10, 20, 100, 200]", 0, 100, true},
      {"speed interpolate [10, 20, 100, 200]", 30, 200, true},
      {"speed interpolate [20, 10, 200, 100]", 15, 150, true},
      {"speed interpolate [20, 10, 200, 100]", 0, 100, true},
      {"speed interpolate [20, 10, 200, 100]", 30, 200, true},
      {"speed / 0", 1, INFINITY, false},
      {"speed factor [7, 7]", 7, NAN, false},
      {"5 - speed", 2, 3, true},
  };
  for (const auto &c : cases)
  {
    SimpleExpression expression;
    ASSERT_TRUE(expression.Compile(RefString(c.text), names, 1)) << c.text;
    float out = 0;
    EXPECT_EQ(expression.Evaluate(out, &c.input, 1), c.ok) << c.text << " " << c.input;
    if (std::isnan(c.value))
      EXPECT_TRUE(std::isnan(out)) << c.text;
    else
      EXPECT_EQ(out, c.value) << c.text << " " << c.input;
  }

  // Too few inputs: false and 0; a constant needs none.
  SimpleExpression expression;
  ASSERT_TRUE(expression.Compile(RefString("speed * 2"), names, 1));
  float out = -1;
  EXPECT_FALSE(expression.Evaluate(out, nullptr, 0));
  EXPECT_EQ(out, 0);
  ASSERT_TRUE(expression.Compile(RefString("5"), names, 1));
  EXPECT_TRUE(expression.Evaluate(out, nullptr, 0));
  EXPECT_EQ(out, 5);

  // Negating an input of 0 gives negative zero.
  ASSERT_TRUE(expression.Compile(RefString("-speed"), names, 1));
  float zero = 0;
  EXPECT_TRUE(expression.Evaluate(out, &zero, 1));
  EXPECT_TRUE(std::signbit(out));

  // randomGen draws anew at every evaluation, within [0, 10).
  ASSERT_TRUE(expression.Compile(RefString("randomGen 10"), names, 1));
  std::vector<float> draws;
  for (int i = 0; i < 20; i++)
  {
    EXPECT_TRUE(expression.Evaluate(out, nullptr, 0));
    EXPECT_TRUE(out >= 0 && out < 10) << out;
    draws.push_back(out);
  }
  EXPECT_NE(draws.front(), draws.back());
}

TEST_F(SimpleExpressionTest, OnlyBalancedStepsAreAccepted)
{
  const struct
  {
    std::vector<SimpleExpressionStep> steps;
    bool balanced;
    int32_t depth;
  } cases[] = {
      {{SimpleExpressionStep::Constant(1)}, true, 1},
      {{SimpleExpressionStep::Operation(SEAdd)}, false, 0},
      {{SimpleExpressionStep::Constant(1), SimpleExpressionStep::Constant(2)}, false, 2},
      {{SimpleExpressionStep::Input(0), SimpleExpressionStep::Constant(1), SimpleExpressionStep::Operation(SEFactor)},
       false, 2},
      {{}, false, 0},
  };
  for (const auto &c : cases)
  {
    SimpleExpressionSteps steps;
    for (const SimpleExpressionStep &step : c.steps)
      steps.Add(step);
    int32_t depth = -1;
    EXPECT_EQ(SimpleExpression::CheckSteps(steps, depth), c.balanced);
  }
}

TEST_F(SimpleExpressionTest, TheStartUpHookBuildsTheStateWithItsDefaultNamespace)
{
  InstallSimpleExpressionStateHook();
  RunStartupHooks();
  GameState *state = SimpleExpressionState::Get();
  ASSERT_NE(state, nullptr);
  EXPECT_TRUE(state->GetUseDefaultNamespace());
  EXPECT_EQ(state->FindType("expression"), &GExpressionTypeRecord);
  EXPECT_NE(state->FindOperator("interpolate"), nullptr);
  EXPECT_EQ(GGameState->FindOperator("interpolate"), nullptr);
  // The value of an expression prints as code and compares only with itself.
  GameValue value(new GameDataExpression());
  EXPECT_STREQ(value.GetText().Text(), "Simple expression code");
  GameValue copy;
  copy.Duplicate(value);
  EXPECT_FALSE(copy.IsEqualTo(value));
  EXPECT_TRUE(value.IsEqualTo(value));
}

} // namespace
