// Version numbers as the addon registry compares them.
#include "app/AddonRegistry.h"

#include <gtest/gtest.h>

namespace
{

TEST(AddonRegistryTest, VersionTextsBecomeNumbers)
{
  struct
  {
    const char *_text;
    int32_t _number;
  } cases[] = {{"1.10", 1100}, {"1.5", 1500},  {"2", 2000},       {"1.055", 1055}, {"1.0559", 1055},
               {"1.1x", 1100}, {"", 0},        {".5", 500},       {"abc", 0},      {nullptr, 0},
               {"99999999999", INT32_MAX}};
  for (const auto &c : cases)
    EXPECT_EQ(ParseVersionNumber(c._text), c._number) << (c._text ? c._text : "null");
  EXPECT_EQ(ParseVersionNumber("1.10"), AppVersionNumber);
}

} // namespace
