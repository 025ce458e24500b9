// ASCII case folding and comparison, the name hashes, wildcard matching (against the
// recursive definition), and the number and text utilities.
#include "core/StringFunctions.h"
#include "tests/support/MatchWildcardReference.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

TEST(StringFunctions, MatchWildcard)
{
  const struct
  {
    const char *text, *pattern;
    bool match;
  } cases[] = {
      {"config.pbo", "*.PBO", true}, {"ab", "a?b", false},      {"", "*", true},
      {"", "", true},                {"a", "", false},          {"", "?", false},
      {"abc", "a*", true},           {"abc", "*c*", true},      {"abc", "*d*", false},
      {"a*b", "a*b", true},          {"*a", "*", false},        {"x*", "x*", true},
      {"*", "**", true},             {"*xcd", "*cd", false},   {"abxcd", "*cd", true},
      {"dta\\bin.pbo", "DTA\\*", true},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(MatchWildcard(c.text, c.pattern), c.match) << c.text << " ~ " << c.pattern;
    EXPECT_EQ(MatchWildcardReference(c.text, c.pattern), c.match) << c.text << " ~ " << c.pattern;
  }
}

// Every text up to 5 and pattern up to 4 characters over a small alphabet that holds both
// wildcards in text and pattern and a letter in both cases.
TEST(StringFunctions, MatchWildcardAgreesWithTheRecursiveDefinition)
{
  auto all = [](const char *alphabet, size_t maxLength)
  {
    std::vector<std::string> out{""};
    for (size_t from = 0, length = 1; length <= maxLength; length++)
    {
      size_t to = out.size();
      for (size_t i = from; i < to; i++)
        for (const char *a = alphabet; *a; a++)
          out.push_back(out[i] + *a);
      from = to;
    }
    return out;
  };
  std::vector<std::string> texts = all("aB*?", 5);
  std::vector<std::string> patterns = all("Ab*?", 4);
  int mismatches = 0;
  for (const std::string &t : texts)
    for (const std::string &p : patterns)
      if (MatchWildcard(t.c_str(), p.c_str()) != MatchWildcardReference(t.c_str(), p.c_str()) && ++mismatches <= 5)
        ADD_FAILURE() << "\"" << t << "\" ~ \"" << p << "\"";
  EXPECT_EQ(mismatches, 0);
}

TEST(StringFunctions, MatchWildcardTakesPolynomialTime)
{
  std::string text(2000, 'a');
  std::string pattern;
  for (int i = 0; i < 60; i++)
    pattern += "*a";
  pattern += "*b";
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(MatchWildcard(text.c_str(), pattern.c_str()));
  EXPECT_TRUE(MatchWildcard((text + "b").c_str(), pattern.c_str()));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(StringFunctions, EndsWithAndStrDupMalloc)
{
  const struct
  {
    const char *s, *suffix;
    bool result;
  } cases[] = {
      {"file.pbo", ".pbo", true}, {"file.pbo", ".PBO", false}, {"x", nullptr, true}, {nullptr, "", true},
      {nullptr, "a", false},      {"", "a", false},            {"bo", ".pbo", false}, {".pbo", ".pbo", true},
  };
  for (const auto &c : cases)
    EXPECT_EQ(EndsWith(c.s, c.suffix), c.result) << (c.s ? c.s : "(null)") << " / " << (c.suffix ? c.suffix : "(null)");

  EXPECT_EQ(StrDupMalloc(nullptr), nullptr);
  char *copy = StrDupMalloc("text");
  EXPECT_STREQ(copy, "text");
  std::free(copy);
}

TEST(StringFunctions, ParseUInt64)
{
  const struct
  {
    const char *text;
    uint64_t wrapped;
    bool checkedOk;
    uint64_t checked;
  } cases[] = {
      {"123abc", 123, true, 123},
      {"x1", 0, false, 0},
      {nullptr, 0, false, 0},
      {"", 0, false, 0},
      {"0", 0, true, 0},
      {"18446744073709551615", UINT64_MAX, true, UINT64_MAX},
      {"18446744073709551616", 0, false, 0},   // 2^64 wraps to 0
      {"18446744073709551625", 9, false, 0},   // overflow in the last addition
      {"100000000000000000000", 7766279631452241920ull, false, 0},
      {"-5", 0, false, 0},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    EXPECT_EQ(ParseUInt64(c.text), c.wrapped);
    uint64_t value = 1;
    EXPECT_EQ(ParseUInt64Checked(c.text, value), c.checkedOk);
    EXPECT_EQ(value, c.checked);
  }
}

TEST(StringFunctions, Int64ToText)
{
  const struct
  {
    int64_t value;
    int radix;
    size_t size;
    const char *text; // null: refused
  } cases[] = {
      {-255, 2, 66, "-11111111"},
      {0, 10, 2, "0"},
      {INT64_MIN, 10, 66, "-9223372036854775808"},
      {INT64_MAX, 10, 66, "9223372036854775807"},
      {INT64_MIN, 2, 66, "-1000000000000000000000000000000000000000000000000000000000000000"},
      {255, 8, 66, "377"},
      {255, 11, 66, nullptr},
      {255, 1, 66, nullptr},
      {12345, 10, 6, "12345"},
      {12345, 10, 5, nullptr}, // no room for the NUL
      {-1, 10, 2, nullptr},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.value << " radix " << c.radix << " size " << c.size);
    char buffer[Int64TextSize + 1];
    std::memset(buffer, 'x', sizeof buffer);
    char *result = Int64ToText(c.value, buffer, c.size, c.radix);
    if (!c.text)
    {
      EXPECT_EQ(result, nullptr);
      if (c.radix >= 2 && c.radix <= 10)
      {
        EXPECT_EQ(buffer[0], 0);
      }
      continue;
    }
    ASSERT_EQ(result, buffer);
    EXPECT_STREQ(buffer, c.text);
    EXPECT_EQ(buffer[c.size], 'x'); // nothing written past the given size
  }
  EXPECT_EQ(Int64ToText(1, nullptr, 10, 10), nullptr);
}

} // namespace
