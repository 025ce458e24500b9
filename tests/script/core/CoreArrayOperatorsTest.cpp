// The core array operators end to end: the index rules of select, set and resize (halves
// to even, NaN and huge numbers out of range, the size cap), "Recursive array", read-only
// arrays, joining, subtracting and searching by value equality, and shared against cloned
// elements.
#include "script/core/CoreArrayOperators.h"
#include "script/GameDataArray.h"
#include "tests/script/core/CoreScriptTest.h"

#include <string>

namespace script_test
{
namespace
{

class CoreArrayOperatorsTest : public CoreScriptTest
{
};

TEST(NearestIndex, HalvesGoToEvenAndFarNumbersAreNoIndex)
{
  const struct
  {
    float value;
    bool valid;
    int32_t index;
  } cases[] = {
      {0.5f, true, 0},
      {1.5f, true, 2},
      {2.5f, true, 2},
      {-0.5f, true, 0},
      {-1.5f, true, -2},
      {2.4f, true, 2},
      {2.6f, true, 3},
      {-2.6f, true, -3},
      {4194303.5f, true, 4194304},
      {-4194303.5f, true, -4194304},
      {4194304.0f, false, 0},
      {-4194304.0f, false, 0},
      {1e30f, false, 0},
      {__builtin_nanf(""), false, 0},
      {__builtin_inff(), false, 0},
  };
  for (const auto &c : cases)
  {
    int32_t index = -7;
    EXPECT_EQ(NearestIndex(c.value, index), c.valid) << c.value;
    if (c.valid)
    {
      EXPECT_EQ(index, c.index) << c.value;
    }
  }
}

TEST_F(CoreArrayOperatorsTest, Select)
{
  CheckCases({
      {"[1,2,3] select 0", "1"},
      {"[1,2,3] select 3", "<null>"},
      {"[1,2,3] select 4", "<null>", "Zero divisor"},
      {"[1,2,3] select -1", "<null>", "Zero divisor"},
      {"[1,2,3] select 1.5", "3"},
      {"[1,2,3] select 0.5", "1"},
      {"[1,2,3] select -0.5", "1"},
      {"[1,2] select true", "2"},
      {"[1,2] select false", "1"},
      {"[1,2,3] select sqrt -1", "<null>", "Zero divisor"},
      {"[1,2,3] select 1e10", "<null>", "Zero divisor"},
      {"[1,2,3] select -1e10", "<null>", "Zero divisor"},
      {"[1,2,3] select 4194304", "<null>", "Zero divisor"},
      {"[[1],2] select 0", "[1]"},
      {"count [1,2,3]", "3"},
      {"count []", "0"},
  });
}

TEST_F(CoreArrayOperatorsTest, SetAndResize)
{
  CheckCases({
      {"_a = []; _a set [5, 1]; _a", "[<null>,<null>,<null>,<null>,<null>,1]"},
      {"_a = [1,2]; _a set [1.5, 9]; _a", "[1,2,9]"},
      {"_a = [1,2]; _a set [0, \"x\"]; _a", "[\"x\",2]"},
      {"_a = [1]; _a set [0, 1, 2]; _a", "<null>", "Dim 3, expected 2"},
      {"_a = [1]; _a set [\"0\", 2]; _a", "<null>", "Type String, expected Number"},
      {"_a = [1]; _a set [-1, 2]; _a", "<null>", "Zero divisor"},
      {"_a = [1]; _a set [sqrt -1, 2]; _a", "<null>", "Zero divisor"},
      {"_a = [1]; _a set [1e9, 2]; _a", "<null>", "Zero divisor"},
      {"_a = [1]; call {_a set [1e9, 2]}; _a", "[1]", "Zero divisor"},
      {"_a = [1,2,3]; _a resize 1; _a", "[1]"},
      {"_a = [1]; _a resize 3; _a", "[1,<null>,<null>]"},
      {"_a = [1]; _a resize 2.5; count _a", "2"},
      {"_a = [1]; _a resize -1", "<null>", "Zero divisor"},
      {"_a = [1]; _a resize sqrt -1", "<null>", "Zero divisor"},
      {"_a = [1]; call {_a resize 1e7}; _a", "[1]", "Zero divisor"},
  });
}

TEST_F(CoreArrayOperatorsTest, GrowthStopsAtTheSizeCap)
{
  std::string last = "_a = []; _a set [" + std::to_string(MaxScriptArraySize - 1) +
                     ", 1]; count _a == " + std::to_string(MaxScriptArraySize);
  std::string past = "_a = []; call {_a set [" + std::to_string(MaxScriptArraySize) + ", 1]}; count _a";
  std::string resize = "_a = []; call {_a resize " + std::to_string(MaxScriptArraySize + 1) + "}; count _a";
  CheckCases({
      {last.c_str(), "true"},
      {past.c_str(), "0", "Zero divisor"},
      {resize.c_str(), "0", "Zero divisor"},
  });
}

TEST_F(CoreArrayOperatorsTest, StoringAnArrayIntoItselfIsRefused)
{
  const EvalCase cases[] = {
      {"_a = [1]; call {_a set [2, _a]}; _a", "[1,<null>,<null>]", "Dim %d, expected %d"},
      {"_a = [1]; _b = [[_a]]; call {_a set [0, _b]}; _a", "[1]", "Dim %d, expected %d"},
  };
  for (const EvalCase &c : cases)
  {
    auto [value, errors] = Outcome(c.text);
    EXPECT_EQ(value, c.value) << c.text;
    // DIM without its arguments leaves the conversions of the text as they stand.
    EXPECT_EQ(errors, c.errors) << c.text;
    EXPECT_EQ(_capture.Logs(), std::vector<std::string>{"Recursive array"}) << c.text;
  }
}

TEST_F(CoreArrayOperatorsTest, ReadOnlyArraysDoNotChange)
{
  GameValue fixed(new GameDataArray);
  fixed.GetModifiableArray().Add(GameValue(1.0f));
  fixed.GetData()->SetReadOnly(true);
  _space->VarSet("fixed", fixed, false);
  CheckCases({
      {"call {fixed set [0, 2]}; fixed", "[1]", "Bad variable"},
      {"call {fixed resize 0}; fixed", "[1]", "Bad variable"},
      {"fixed select 0", "1"},
  });
}

TEST_F(CoreArrayOperatorsTest, JoinSubtractAndSearch)
{
  CheckCases({
      {"[1,2] + [3]", "[1,2,3]"},
      {"_a = [1]; _a + _a", "[1,1]"},
      {"[1,2,2,3] - [2]", "[1,3]"},
      {"[3,1,2,1] - [1,3]", "[2]"},
      {"[\"a\",\"A\"] - [\"a\"]", "[\"A\"]"},
      {"[[1],1] - [[1]]", "[[1],1]"},
      {"_a = [1,2]; _a - _a", "[]"},
      {"[1,2] find 3", "-1"},
      {"[1,2,2] find 2", "1"},
      {"[] find 1", "-1"},
      {"[\"a\", true] find true", "1"},
      {"1 in []", "false"},
      {"2 in [1,2]", "true"},
      {"[1] in [[1]]", "false"},
      {"\"abc\" in [\"ABC\"]", "false"},
      {"[\"ABC\"] find \"abc\"", "-1"},
      {"1 in [\"1\", true]", "false"},
  });
}

TEST_F(CoreArrayOperatorsTest, JoinedArraysShareTheirElementsAndPlusClones)
{
  CheckCases({
      {"_i = [2]; _b = [1] + [_i]; _i set [0, 5]; _b", "[1,[5]]"},
      {"_i = [2]; _b = [_i, 1] - [1]; _i set [0, 5]; _b", "[[5]]"},
      {"_i = [2]; _c = +[_i]; _i set [0, 5]; _c", "[[2]]"},
      {"_i = [2]; _c = +_i; _c set [0, 5]; _i", "[2]"},
  });
}

} // namespace
} // namespace script_test
