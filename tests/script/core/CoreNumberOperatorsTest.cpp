// The core operators on numbers and booleans, end to end through GameState::Evaluate:
// division and remainder by zero, NaN comparisons and exact equality, degrees in the
// trigonometric functions, rounding, logic that evaluates both sides, and random numbers
// from the shared generator.
#include "core/Random.h"
#include "tests/script/core/CoreScriptTest.h"

namespace script_test
{
namespace
{

class CoreNumberOperatorsTest : public CoreScriptTest
{
};

TEST_F(CoreNumberOperatorsTest, Arithmetic)
{
  CheckCases({
      {"1 + 2 * 3 - 4", "3"},
      {"7 / 2", "3.5"},
      {"7 / 0", "<null>", "Zero divisor"},
      {"7 / -0", "<null>", "Zero divisor"},
      {"7 % 0", "<null>", "Zero divisor"},
      {"7 mod 0", "<null>", "Zero divisor"},
      // The error stays with the called code; the caller goes on with the result 0.
      {"[call {7 / 0}, 1]", "[0,1]", "Zero divisor"},
      {"-7 % 3", "-1"},
      {"7 % -3", "1"},
      {"7.5 mod 2", "1.5"},
      {"2 ^ 10", "1024"},
      {"finite ((-8) ^ (1 / 3))", "false"},
      {"3 min 5", "3"},
      {"3 max 5", "5"},
      {"(sqrt -1) min 2", "2"},
      {"(sqrt -1) max 2", "2"},
      {"finite (2 min sqrt -1)", "false"},
      {"-(3)", "-3"},
      {"+5", "5"},
      // A NaN divisor is not zero: the quotient is computed.
      {"finite (1 / sqrt -1)", "false"},
  });
}

TEST_F(CoreNumberOperatorsTest, ComparisonsFollowTheFloatRules)
{
  CheckCases({
      {"_n = sqrt -1; [_n < 1, _n > 1, _n <= _n, _n >= 1, _n == _n, _n != _n]",
       "[false,false,false,false,false,true]"},
      {"[1 < 2, 2 <= 2, 3 > 2, 2 >= 3, 2 == 2, 2 != 2]", "[true,true,true,false,true,false]"},
      // The nearest floats to 1 and 1.0000001 differ in their last bit only.
      {"1 == 1.0000001", "false"},
      {"1 != 1.0000001", "true"},
  });
}

TEST_F(CoreNumberOperatorsTest, MathematicalFunctionsWorkInDegrees)
{
  CheckCases({
      {"sin 90", "1"},
      {"sin 30", "0.5"},
      {"cos 0", "1"},
      {"cos 60", "0.5"},
      {"tg 45", "1"},
      {"tan 45", "1"},
      {"asin 1", "90"},
      {"acos 0", "90"},
      {"atg 1", "45"},
      {"atan 1", "45"},
      {"1 atan2 0", "90"},
      {"-1 atan2 0", "-90"},
      {"0 atan2 -1", "180"},
      {"deg pi", "180"},
      {"rad 180", "3.14159"},
      {"log 1000", "3"},
      {"ln exp 2", "2"},
      {"sqrt 16", "4"},
      {"finite sqrt -1", "false"},
      {"finite exp 1000", "false"},
      {"finite 1", "true"},
      {"abs -3", "3"},
      {"floor -1.5", "-2"},
      {"ceil 1.2", "2"},
  });
}

TEST_F(CoreNumberOperatorsTest, RoundTakesHalvesUp)
{
  CheckCases({
      {"round 0.5", "1"},
      {"round -0.5", "0"},
      {"round 2.5", "3"},
      {"round -2.5", "-2"},
      {"round 1.4", "1"},
      {"round -1.6", "-2"},
  });
}

TEST_F(CoreNumberOperatorsTest, LogicEvaluatesBothSides)
{
  CheckCases({
      {"[true && false, true and true, false || true, false or false]", "[false,true,true,false]"},
      {"[!true, not false]", "[false,true]"},
      // The right side runs although the left one decides.
      {"_a = 0; false and (call {_a = 1; true}); _a", "1"},
      {"_a = 0; true || (call {_a = 2; false}); _a", "2"},
  });
}

TEST_F(CoreNumberOperatorsTest, RandomDrawsFromTheSharedGenerator)
{
  RandomGenerator saved = GlobalRandom;
  GlobalRandom = RandomGenerator(0, 12345);
  RandomGenerator expected(0, 12345);
  float first = 10 * expected.RandomValue();
  float second = 10 * expected.RandomValue();
  GameValue value = Eval("[random 10, random 10]");
  GlobalRandom = saved;
  const GameArrayType &draws = value.GetArray();
  ASSERT_EQ(draws.Size(), 2);
  EXPECT_EQ(draws[0].GetScalar(), first);
  EXPECT_EQ(draws[1].GetScalar(), second);
  EXPECT_NE(first, second);
}

} // namespace
} // namespace script_test
