// The core string operators end to end: comparison that folds only ASCII letters,
// concatenation, parseNumber, and the UTF-8 conversions with invalid input, codes that are
// no character, case mappings that change the length of the text, and texts longer than
// the working buffers.
#include "tests/script/core/CoreScriptTest.h"

#include <clocale>
#include <string>

namespace script_test
{
namespace
{

class CoreStringOperatorsTest : public CoreScriptTest
{
};

// The UTF-8 form of U+FFFD.
const std::string Replacement = "\xEF\xBF\xBD";

TEST_F(CoreStringOperatorsTest, ComparisonFoldsOnlyAsciiLetters)
{
  CheckCases({
      {"\"abc\" == \"ABC\"", "true"},
      {"\"abc\" != \"ABC\"", "false"},
      {"\"abc\" == \"abd\"", "false"},
      {"\"\xC3\xA4\" == \"\xC3\x84\"", "false"}, // a-umlaut and A-umlaut
      {"\"ab\" + \"cd\"", "\"abcd\""},
      {"\"\" + \"\"", "\"\""},
      // No core overload compares booleans or arrays.
      {"true == true", "<null>", "==: Type Bool, expected Number,String"},
  });
}

TEST_F(CoreStringOperatorsTest, ParseNumber)
{
  CheckCases({
      {"parseNumber \"12abc\"", "12"},
      {"parseNumber \"abc\"", "0"},
      {"parseNumber \" -1.5e2\"", "-150"},
      {"parseNumber \"\"", "0"},
      {"parseNumber \"0.1\" == 0.1", "true"},
      {"finite parseNumber \"1e999\"", "false"},
  });
}

TEST_F(CoreStringOperatorsTest, CharacterCodes)
{
  std::string replaced = "\"" + Replacement + "\"";
  std::string twice = "\"" + Replacement + "A" + Replacement + "\"";
  CheckCases({
      {"toString [72,105]", "\"Hi\""},
      {"toString [72,0,105]", "\"H\""},
      {"toString [72.4,104.6]", "\"Hi\""},
      {"toString []", "\"\""},
      {"toString [228]", "\"\xC3\xA4\""},
      {"toString [128512]", "\"\xF0\x9F\x98\x80\""},
      {"toArray \"\"", "[]"},
      {"toArray \"Hi\"", "[72,105]"},
      {"toArray \"\xC3\xA4\"", "[228]"},
      {"toArray \"\xF0\x9F\x98\x80\"", "[128512]"},
      // Codes that are no character become U+FFFD: negative, surrogates, above U+10FFFF,
      // and numbers that are no integer code at all.
      {"toString [-1]", replaced.c_str()},
      {"toString [55296, 65, 57343]", twice.c_str()},
      {"toString [1114112]", replaced.c_str()},
      {"toString [1e10]", replaced.c_str()},
      {"toString [sqrt -1]", replaced.c_str()},
      // Invalid UTF-8 decodes to U+FFFD.
      {"toArray \"\x80\"", "[65533]"},
      {"toArray \"a\xFF\"", "[97,65533]"},
      {"toString toArray \"\xC3\"", replaced.c_str()},
  });
}

TEST_F(CoreStringOperatorsTest, ElementsThatAreNoNumberEndTheText)
{
  CheckCases({
      {"toString [72, nil, 105]", "\"H\""},
      {"toString [72, false, 105]", "\"H\""},
      {"toString [72, \"x\", 105]", "\"H\""},
  });
  EXPECT_EQ(_capture.Logs(), std::vector<std::string>{"Bad conversion: scalar"});
}

TEST_F(CoreStringOperatorsTest, CaseMapping)
{
  std::string invalid = "\"a" + Replacement + "\"";
  CheckCases({
      {"toUpper \"abc\"", "\"ABC\""},
      {"toLower \"AbC\"", "\"abc\""},
      {"toUpper \"\"", "\"\""},
      {"toLower \"a\x80\"", invalid.c_str()},
  });
}

// Under a locale that maps beyond ASCII, a character may need more or fewer bytes once
// mapped: U+0250 (two bytes) is upper-cased to U+2C6F (three), U+0131 (two) to I (one).
TEST_F(CoreStringOperatorsTest, CaseMappingThatChangesTheLength)
{
  std::string previous = std::setlocale(LC_CTYPE, nullptr);
  if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
    GTEST_SKIP() << "no C.UTF-8 locale";
  std::string turned, upper, dotless;
  for (int i = 0; i < 1500; i++)
  {
    turned += "\xC9\x90";
    upper += "\xE2\xB1\xAF";
    dotless += "\xC4\xB1";
  }
  std::string longer = "toUpper \"" + turned + "\"";
  std::string shorter = "toUpper \"" + dotless + "\"";
  auto [grown, grownErrors] = Outcome(longer.c_str());
  auto [shrunk, shrunkErrors] = Outcome(shorter.c_str());
  auto [umlaut, umlautErrors] = Outcome("toUpper \"\xC3\xA4\"");
  std::setlocale(LC_CTYPE, previous.c_str());
  EXPECT_EQ(grown, "\"" + upper + "\"");
  EXPECT_EQ(shrunk, "\"" + std::string(1500, 'I') + "\"");
  EXPECT_EQ(umlaut, "\"\xC3\x84\"");
}

} // namespace
} // namespace script_test
