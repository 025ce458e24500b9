// Variable expansion: doubled percent signs, resolver calls and resolvers that misbehave.
#include "core/TextVariables.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace
{

// Names are letters; the value is the name in brackets. Step overrides how far the
// resolver moves (to test a resolver that goes backwards or past the end).
struct Brackets : ITextVariables
{
  int _step = 0; // 0: past the letters
  int _calls = 0;
  RefString Resolve(const char *&position) override
  {
    _calls++;
    const char *start = position;
    if (_step != 0)
    {
      position += _step;
      return RefString("?");
    }
    while (std::isalpha(static_cast<unsigned char>(*position)))
      position++;
    return RefString(("[" + std::string(start, position) + "]").c_str());
  }
};

TEST(TextVariables, ExpandVariables)
{
  const struct
  {
    const char *text;
    int step;
    const char *result;
    int calls;
  } cases[] = {
      {"plain text", 0, "plain text", 0},
      {"100%% sure", 0, "100% sure", 0},
      {"%%%%", 0, "%%", 0},
      {"a %name b", 0, "a [name] b", 1},
      {"%x%y.", 0, "[x][y].", 2},
      {"end %", 0, "end []", 1},
      {"%%%v", 0, "%[v]", 1},
      {"", 0, "", 0},
      {nullptr, 0, "", 0},
      {"a%bc", -5, "a?bc", 1},   // moved backwards: continues right after the '%'
      {"a%bc", 100, "a?", 1},    // moved past the end: stops at the end
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    Brackets variables;
    variables._step = c.step;
    RefString result = ExpandVariables(c.text, variables);
    EXPECT_STREQ(result.Text(), c.result);
    EXPECT_EQ(variables._calls, c.calls);
  }
}

} // namespace
