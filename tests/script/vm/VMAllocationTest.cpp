// The loops that scripts run every frame allocate nothing per iteration once they have run
// before: a run of 3000 iterations makes no more allocations through the memory object
// than the same run of 2000 iterations (but for one block the recycling may still settle).
#include "core/MemFunctions.h"
#include "script/GameDataArray.h"
#include "tests/script/core/CoreScriptTest.h"
#include "tests/support/CountingMemFunctions.h"

#include <gtest/gtest.h>

#include <string>

namespace vm_allocation_test
{

struct LoopCase
{
  const char *what;
  const char *text; // "%N" stands for the last loop value
  const char *value2000;
};

class VMAllocationTest : public script_test::CoreScriptTest
{
protected:
  std::string WithCount(const char *text, const char *count)
  {
    std::string result = text;
    for (size_t at = result.find("%N"); at != std::string::npos; at = result.find("%N"))
      result.replace(at, 2, count);
    return result;
  }
  // The allocations of one evaluation of text, and its value's text.
  int CountAllocations(const std::string &text, std::string &value)
  {
    GameValue result;
    int allocations = 0;
    {
      CountingAllocations counting;
      int32_t error = 0;
      result = Eval(text.c_str(), &error);
      allocations = counting._allocations;
      EXPECT_EQ(error, 0) << text;
    }
    value = result.GetText().Text();
    return allocations;
  }
};

TEST_F(VMAllocationTest, LoopsAllocateNothingPerIteration)
{
  const LoopCase cases[] = {
      {"arithmetic", "_s = 0; for \"_i\" from 0 to %N do {_s = _s + _i * 2}; _s", "3.998e+06"},
      {"array set", "for \"_i\" from 0 to %N do {a set [_i, _i]}; a select 1999", "1999"},
      {"array select", "_s = 0; for \"_i\" from 0 to %N do {_s = _s + (a select _i)}; _s", "1.999e+06"},
      {"call", "_f = {_this + 1}; _s = 0; for \"_i\" from 0 to %N do {_s = _i call _f}; _s", "2000"},
  };
  // The array the second loop writes is as long as the longest run needs.
  ASSERT_EQ(Eval("a = []; a resize 3000; count a").GetText(), RefString("3000"));
  for (const LoopCase &c : cases)
  {
    std::string value;
    CountAllocations(WithCount(c.text, "2999"), value); // warm-up
    std::string longerValue;
    int longer = CountAllocations(WithCount(c.text, "2999"), longerValue);
    int shorter = CountAllocations(WithCount(c.text, "1999"), value);
    EXPECT_EQ(value, c.value2000) << c.what;
    // A per-iteration allocation shows as 1000 or more; the recycled blocks may settle by one.
    EXPECT_LE(longer - shorter, 1) << c.what << ": allocations per 1000 iterations";
  }
}

} // namespace vm_allocation_test
