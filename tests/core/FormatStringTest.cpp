// Formatting into strings: the 1022-character cut, the byte-size boundaries, and the
// lower-case and drive tests of names.
#include "core/FormatString.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{

TEST(FormatString, CutsAt1022Characters)
{
  const struct
  {
    size_t length, kept;
  } cases[] = {{0, 0}, {1, 1}, {1022, 1022}, {1023, 1022}, {5000, 1022}};
  for (const auto &c : cases)
  {
    std::string text(c.length, 'x');
    RefString result = FormatString("%s", text.c_str());
    EXPECT_EQ(result.GetLength(), int32_t(c.kept)) << c.length;
    EXPECT_EQ(result.IsEmpty(), c.kept == 0);
  }
  EXPECT_STREQ(FormatString("%s-%d", "a", 5).Text(), "a-5");
  EXPECT_STREQ(FormatInt(INT_MIN).Text(), "-2147483648");
}

TEST(FormatString, ByteSizeBoundaries)
{
  const struct
  {
    uint64_t bytes;
    const char *text;
    const char *text64; // null: the same; differs where rounding to single precision moves the count
  } cases[] = {
      {0, "0 B", nullptr},
      {999, "999 B", nullptr},
      {1000, "1.0 KB", nullptr},
      {9727, "9.5 KB", nullptr},
      {9728, "10 KB", nullptr},
      {1023487, "999 KB", nullptr},
      {1023488, "1.0 MB", nullptr},
      {1048576, "1.0 MB", nullptr},
      {9961471, "9.5 MB", nullptr},
      {9961472, "10 MB", nullptr},
      {1048051679, "999 MB", nullptr},
      {1048051711, "999 MB", "1.0 GB"},
      {1048051712, "1.0 GB", nullptr},
      {UINT32_MAX, "4.0 GB", nullptr},
  };
  for (const auto &c : cases)
  {
    EXPECT_STREQ(FormatByteSize(uint32_t(c.bytes)).Text(), c.text) << c.bytes;
    EXPECT_STREQ(FormatByteSize64(c.bytes).Text(), c.text64 ? c.text64 : c.text) << c.bytes;
  }
  const struct
  {
    uint64_t bytes;
    const char *text;
  } large[] = {
      {10200546304ull, "9.5 GB"}, // the last single-precision value below 9.5 GiB
      {10200547327ull, "10 GB"},  // rounds up to 9.5 GiB
      {10200547328ull, "10 GB"},
      {1ull << 40, "1024 GB"},
  };
  for (const auto &c : large)
    EXPECT_STREQ(FormatByteSize64(c.bytes).Text(), c.text) << c.bytes;
}

TEST(FormatString, LowerCaseAndDrivePrefix)
{
  const struct
  {
    const char *text;
    bool lower;
    bool drive;
  } cases[] = {
      {"dta\\bin\\config.bin", true, false},
      {"dta\\Bin", false, false},
      {"", true, false},
      {"\xC9t\xE9", true, false},
      {"c:\\game", true, true},
      {"dta\\c:x", true, false},
      {"C:", false, true},
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(IsLowerCase(RefString(c.text)), c.lower) << c.text;
    EXPECT_EQ(IsLowerCaseText(c.text), c.lower) << c.text;
    EXPECT_EQ(HasDrivePrefix(c.text), c.drive) << c.text;
  }
  EXPECT_TRUE(IsLowerCase(RefString()));
}

} // namespace
