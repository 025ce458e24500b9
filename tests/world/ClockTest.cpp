// The clock's calendar date and its formatting by pattern; the "%1" substitution of
// configured statements.
#include "world/Clock.h"
#include "world/SubstituteParameter.h"

#include <gtest/gtest.h>

#include <string>

TEST(ClockTest, DatesFormatByTheirDirectives)
{
  Clock clock;
  // 5 March 1984 (a leap year: day index 31 + 29 + 4), 08:05:30.
  clock.SetTime(8 * Clock::Hour + 5.5f * Clock::Minute, 64 * Clock::Day, 1984);
  std::tm date;
  clock.GetDate(date);
  EXPECT_EQ(date.tm_mon, 2);
  EXPECT_EQ(date.tm_mday, 5);
  EXPECT_EQ(date.tm_wday, 1) << "a Monday";
  const struct
  {
    const char *pattern;
    const char *text;
  } cases[] = {
      {"%d/%y", "5/84"},
      {"%H:%M", " 8:05"},
      {"%S", "30"},
      {"%q%%x", "x"},   // unknown directives and "%%" give nothing
      {"end %", "end "}, // a "%" at the end ends the text
      {"%a%b", ""},     // names come from the string tables (none loaded)
      {"", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(std::string(clock.FormatDate(c.pattern).Text()), c.text) << c.pattern;
}

TEST(SubstituteParameterTest, OnlyPercentOneAndDoubledPercentAreReplaced)
{
  const struct
  {
    const char *text;
    const char *value;
    const char *result;
  } cases[] = {
      {"try %1 and %1", "Tank", "try Tank and Tank"},
      {"100%% of %1", "M16", "100% of M16"},
      {"%2 stays, so does %", "x", "%2 stays, so does %"},
      {"%%1", "x", "%1"},
      {"", "x", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(std::string(SubstituteParameter(c.text, c.value).Text()), c.result) << c.text;
}
