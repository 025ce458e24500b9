// ASCII case folding, comparison and the name hashes.
#include "core/StringFunctions.h"

#include <gtest/gtest.h>

namespace
{

int Sign(int v) { return (v > 0) - (v < 0); }

TEST(StringFunctions, CaseInsensitiveComparison)
{
  const struct
  {
    const char *a, *b;
    int n; // -1: StrICmp, else StrNICmp over n
    int sign;
  } cases[] = {
      {"abc", "ABD", -1, -1}, {"ABC", "abc", -1, 0},  {"[", "{", -1, -1},   {"abc", "ab", -1, 1},
      {"", "", -1, 0},        {"\xE9", "\xC9", -1, 1}, {"\x80", "a", -1, -1}, {"abcX", "ABCY", 3, 0},
      {"abcX", "ABCY", 4, -1}, {"x", "y", 0, 0},       {"ab", "AB", 10, 0},
  };
  for (const auto &c : cases)
  {
    int result = c.n < 0 ? StrICmp(c.a, c.b) : StrNICmp(c.a, c.b, c.n);
    EXPECT_EQ(Sign(result), c.sign) << c.a << " / " << c.b << " n=" << c.n;
    if (c.n < 0)
    {
      EXPECT_EQ(StrCmpI(c.a, c.b), result);
    }
  }
  EXPECT_EQ(StrICmp("a[", "A{"), '[' - '{');

  char text[] = "Config.PBO \xC9";
  EXPECT_STREQ(StrLwr(text), "config.pbo \xC9");
}

TEST(StringFunctions, Hashes)
{
  const struct
  {
    const char *text;
    int32_t buckets;
    uint32_t hash, hashCI;
  } cases[] = {
      {"a", 15, 7, 7},
      {"", 15, 0, 0},
      {"A", 0, 65, 97},
      {"ab", 0, 97 * 33 + 98, 97 * 33 + 98},
      {"\xFF", 0, 255, 255},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(StringHash(c.text, c.buckets), c.hash) << c.text;
    EXPECT_EQ(StringHashCI(c.text, c.buckets), c.hashCI) << c.text;
  }
  // Unsigned 32-bit wrap-around: the same as the reference loop.
  uint32_t h = 0;
  for (const char *p = "abcdefghij"; *p; p++)
    h = h * 33u + uint8_t(*p);
  EXPECT_EQ(StringHash("abcdefghij", 0), h);
  EXPECT_EQ(StringHash("abcdefghij", 31), h % 31);
  EXPECT_EQ(StringHashCI("ABCDEFGHIJ", 31), h % 31);
}

} // namespace
