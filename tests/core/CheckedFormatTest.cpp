// The checked formatter: declared arguments are substituted by kind and order, every other
// "%" sequence stays literal, and the output never passes its buffer.
#include "core/CheckedFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

TEST(CheckedFormat, SubstitutesOnlyDeclaredArguments)
{
  const struct
  {
    const char *format;
    std::vector<CheckedFormatArg> args;
    const char *expected;
  } cases[] = {
      {"Type %s, expected %s", {"Number", "String"}, "Type Number, expected String"},
      {"%d elements, expected %d", {3, 2}, "3 elements, expected 2"},
      {"%5.1f|%-4d|%04x|%X|%o|%u", {2.25, 7, 255, 255, 8, 9}, "  2.2|7   |00ff|FF|10|9"},
      {"%ld %lld %hd %zu", {1, 2, 3, 4}, "1 2 3 4"},
      {"%g %e", {0.5, 1e6}, "0.5 1.000000e+06"},
      {"%.2s|%8s", {"abc", "r"}, "ab|       r"},
      {"100%% done", {}, "100% done"},
      // Too many conversions: the ones without argument stay as they are.
      {"%s %s %s", {"a"}, "a %s %s"},
      // A conversion of the wrong kind takes nothing; the next one of the right kind does.
      {"%d %s", {"text"}, "%d text"},
      {"%s", {12}, "%s"},
      // Conversions that are never substituted.
      {"%n%p%c%a%*d%1$s%lc", {1, 2, 3}, "%n%p%c%a%*d%1$s%lc"},
      {"%1000d|%.1000f", {1, 2.0}, "%1000d|%.1000f"},
      {"trailing %", {}, "trailing %"},
      {"%", {"x"}, "%"},
      {"", {"x"}, ""},
      {"%-+ #0-+8.3e", {1.5}, "+1.500e+00"},
  };
  for (const auto &c : cases)
  {
    char buffer[256];
    int32_t n = FormatChecked(buffer, sizeof buffer, c.format, c.args.data(), int32_t(c.args.size()));
    EXPECT_STREQ(buffer, c.expected) << c.format;
    EXPECT_EQ(n, int32_t(std::string(c.expected).size())) << c.format;
  }
  char buffer[8] = "x";
  EXPECT_EQ(FormatChecked(buffer, sizeof buffer, nullptr, nullptr, 0), 0);
  EXPECT_STREQ(buffer, "");
  CheckedFormatArg none;
  EXPECT_EQ(FormatChecked(buffer, sizeof buffer, "%s%d", &none, 1), 4);
  EXPECT_STREQ(buffer, "%s%d");
}

TEST(CheckedFormat, CutsAtTheBuffer)
{
  const struct
  {
    const char *format;
    CheckedFormatArg arg;
    size_t size;
    const char *expected;
  } cases[] = {
      {"abcdef", 0, 4, "abc"},
      {"ab%s", "cdef", 4, "abc"},
      {"ab%d", 12345, 5, "ab12"},
      {"%s", "x", 1, ""},
      {"%999d", 1, 6, "     "},
  };
  for (const auto &c : cases)
  {
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    int32_t n = FormatChecked(buffer, c.size, c.format, &c.arg, 1);
    EXPECT_STREQ(buffer, c.expected) << c.format;
    EXPECT_EQ(n, int32_t(std::strlen(c.expected)));
    EXPECT_EQ(buffer[c.size], '#') << "wrote past the buffer: " << c.format;
  }
  char untouched = '#';
  EXPECT_EQ(FormatChecked(&untouched, 0, "abc", nullptr, 0), 0);
  EXPECT_EQ(untouched, '#');

  std::string longText(2000, 'x');
  CheckedFormatArg arg(longText.c_str());
  EXPECT_EQ(FormatCheckedString("%s", &arg, 1).GetLength(), 1022);
  EXPECT_TRUE(FormatCheckedString("", nullptr, 0).IsEmpty());
}

} // namespace

TEST(CheckedFormat, ExactlyWhenEveryConversionTakesEveryArgument)
{
  const struct
  {
    const char *format;
    bool exact;
  } cases[] = {
      {"Respawn in %.0f s", true}, {"%g%%", true},   {"no number", false},    {"%.1f and %.1f", false},
      {"%d seconds", false},       {"%s", false},    {"%f %n", false},        {"100% in %f", false},
  };
  const CheckedFormatArg arg(2.5);
  for (const auto &c : cases)
  {
    char buffer[64];
    EXPECT_EQ(FormatCheckedExactly(buffer, sizeof buffer, c.format, &arg, 1), c.exact) << c.format;
  }
}
