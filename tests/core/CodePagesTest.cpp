// Code-page conversions: UTF-8 decoding and encoding with measuring and cut-off
// destinations, the locale code page bounded by the count, UTF-16 surrogate pairs.
#include "core/CodePages.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <string>
#include <vector>

namespace
{

const wchar_t Unset = wchar_t(0x5A5A5A5A);

TEST(CodePages, Utf8ToWide)
{
  const struct
  {
    std::string bytes;
    int32_t srcCount; // -1: NUL-terminated
    int32_t capacity;
    int32_t result;
    std::vector<uint32_t> stored;
  } cases[] = {
      {"ab", -1, 3, 3, {'a', 'b', 0}},
      {"ab", -1, 2, 3, {'a', 'b'}},
      {"ab", -1, 0, 3, {}},
      {"ab", 2, 8, 2, {'a', 'b'}},
      {"", -1, 4, 1, {0}},
      {"ab", 0, 4, 0, {}},
      {"\xC3\xA9", 2, 4, 1, {0xE9}},
      {"\xC3", 1, 4, 1, {0xFFFFFFC3}},                        // a lead byte at the end
      {"\xE2\x82", 2, 4, 2, {0xFFFFFFE2, 0xFFFFFF82}},        // a cut 3-byte form
      {"\x80x", 2, 4, 2, {0xFFFFFF80, 'x'}},                  // a stray continuation byte
      {"\xE2\x82\xAC", 3, 4, 1, {0x20AC}},
      {"\xF4\x8F\xBF\xBF", 4, 4, 1, {0x10FFFF}},
      {"\xC0\xAF", 2, 4, 1, {0x2F}},                          // overlong forms are accepted
      {"\xFD\xBF\xBF\xBF\xBF\xBF", 6, 4, 1, {0x7FFFFFFF}},
      {"\xFE\xFF", 2, 4, 2, {0xFFFFFFFE, 0xFFFFFFFF}},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(testing::Message() << "case with " << c.bytes.size() << " bytes, count " << c.srcCount
                                    << ", capacity " << c.capacity);
    // An exact-size copy without NUL when a count is given, so a read past it is caught.
    std::vector<char> src(c.bytes.begin(), c.bytes.end());
    if (c.srcCount < 0)
      src.push_back(0);
    std::vector<wchar_t> dst(8, Unset);
    EXPECT_EQ(MultiByteToWideChar(CodePageUtf8, 0, src.data(), c.srcCount, dst.data(), c.capacity), c.result);
    for (size_t i = 0; i < c.stored.size(); i++)
      EXPECT_EQ(uint32_t(dst[i]), c.stored[i]) << "at " << i;
    EXPECT_EQ(dst[c.stored.size()], Unset);
    EXPECT_EQ(MultiByteToWideChar(CodePageUtf8, 0, src.data(), c.srcCount, nullptr, 0), c.result);
  }
}

TEST(CodePages, WideToUtf8)
{
  const struct
  {
    std::vector<uint32_t> wide;
    int32_t srcCount;
    int32_t capacity;
    std::string bytes; // what a full conversion gives
  } cases[] = {
      {{'A'}, 1, 8, "A"},
      {{0xE9}, 1, 8, "\xC3\xA9"},
      {{0x20AC}, 1, 8, "\xE2\x82\xAC"},
      {{0x20AC}, 1, 2, "\xE2\x82\xAC"}, // only two bytes stored
      {{0x10FFFF}, 1, 8, "\xF4\x8F\xBF\xBF"},
      {{0xD800}, 1, 8, "\xED\xA0\x80"},
      {{0x7FFFFFFF}, 1, 8, "\xFD\xBF\xBF\xBF\xBF\xBF"},
      {{'a', 'b', 0}, -1, 8, std::string("ab\0", 3)},
      {{'a'}, 0, 8, ""},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(testing::Message() << "first value " << c.wide[0] << ", capacity " << c.capacity);
    std::vector<wchar_t> src(c.wide.begin(), c.wide.end());
    std::string dst(10, '#');
    int32_t result = WideCharToMultiByte(CodePageUtf8, 0, src.data(), c.srcCount, dst.data(), c.capacity);
    ASSERT_EQ(result, int32_t(c.bytes.size()));
    size_t stored = std::min(c.bytes.size(), size_t(c.capacity));
    EXPECT_EQ(dst.substr(0, stored), c.bytes.substr(0, stored));
    EXPECT_EQ(dst[stored], '#');
  }
}

TEST(CodePages, Utf8RoundTripOfEveryCodePoint)
{
  for (uint32_t c = 1; c <= 0x10FFFF; c++)
  {
    wchar_t in = wchar_t(c), out = 0;
    char bytes[8];
    int32_t n = WideCharToMultiByte(CodePageUtf8, 0, &in, 1, bytes, sizeof bytes);
    ASSERT_EQ(MultiByteToWideChar(CodePageUtf8, 0, bytes, n, &out, 1), 1) << c;
    ASSERT_EQ(uint32_t(out), c);
  }
}

TEST(CodePages, UndefinedCodePageIsReported)
{
  CaptureAppFrame capture;
  wchar_t wide[4];
  char bytes[4];
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "ab", -1, wide, 4), 0);
  EXPECT_EQ(WideCharToMultiByte(1252, 0, L"ab", -1, bytes, 4), 0);
  EXPECT_EQ(capture.Reports(), (std::vector<std::string>{"Character code page not defined: 1252",
                                                         "Character code page not defined: 1252"}));
}

// Code page 0 in the UTF-8 locale of this thread.
class LocaleCodePage : public testing::Test
{
protected:
  void SetUp() override
  {
    _locale = newlocale(LC_ALL_MASK, "C.UTF-8", nullptr);
    if (!_locale)
      GTEST_SKIP() << "no C.UTF-8 locale";
    _previous = uselocale(_locale);
  }
  void TearDown() override
  {
    if (_locale)
    {
      uselocale(_previous);
      freelocale(_locale);
    }
  }
  locale_t _locale = nullptr;
  locale_t _previous = nullptr;
};

TEST_F(LocaleCodePage, BoundedByTheCountWithTheNulRules)
{
  const struct
  {
    std::string bytes;
    int32_t srcCount;
    bool haveDst;
    int32_t capacity;
    int32_t result;
    std::wstring stored;
  } cases[] = {
      {"abc", -1, true, 8, 4, std::wstring(L"abc\0", 4)},
      {"abc", -1, true, 3, 3, L"abc"},   // filled: no NUL
      {"abc", -1, false, 0, 4, L""},     // measuring counts the NUL
      {"abcdef", 3, true, 8, 4, std::wstring(L"abc\0", 4)},
      {std::string("a\0bc", 4), 4, true, 8, 2, std::wstring(L"a\0", 2)},
      {"\xC3\xA9", 2, true, 8, 2, std::wstring(L"\xE9\0", 2)},
      {"\xC3\xA9", 1, true, 8, -1, L""}, // cut by the count
      {"\xFF", 1, true, 8, -1, L""},
      {"", -1, true, 8, 0, L""},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.bytes.size() << " bytes, count " << c.srcCount);
    std::vector<char> src(c.bytes.begin(), c.bytes.end());
    if (c.srcCount < 0)
      src.push_back(0);
    std::vector<wchar_t> dst(10, Unset);
    EXPECT_EQ(MultiByteToWideChar(CodePageLocale, 0, src.data(), c.srcCount, c.haveDst ? dst.data() : nullptr,
                                  c.capacity),
              c.result);
    for (size_t i = 0; i < c.stored.size(); i++)
      EXPECT_EQ(dst[i], c.stored[i]) << "at " << i;
    EXPECT_EQ(dst[c.stored.size()], Unset);
  }

  std::vector<wchar_t> wide = {L'a', L'\xE9', L'b'}; // no NUL: the count bounds the read
  char bytes[8];
  std::memset(bytes, '#', sizeof bytes);
  EXPECT_EQ(WideCharToMultiByte(CodePageLocale, 0, wide.data(), 2, bytes, 8), 4);
  EXPECT_STREQ(bytes, "a\xC3\xA9");
  std::memset(bytes, '#', sizeof bytes);
  EXPECT_EQ(WideCharToMultiByte(CodePageLocale, 0, wide.data(), 3, bytes, 2), 2); // the é does not fit
  EXPECT_STREQ(bytes, "a");
  EXPECT_EQ(WideCharToMultiByte(CodePageLocale, 0, wide.data(), 3, nullptr, 0), 5);
}

TEST(CodePages, Utf16ToUtf8CombinesSurrogatePairs)
{
  const struct
  {
    std::vector<uint16_t> units;
    int32_t srcBytes; // -1: all units
    int32_t capacity;
    std::string bytes;
  } cases[] = {
      {{'A', 0xE9, 0x20AC}, -1, 16, "A\xC3\xA9\xE2\x82\xAC"},
      {{0xD83D, 0xDE00}, -1, 16, "\xF0\x9F\x98\x80"},
      {{0xDBFF, 0xDFFF}, -1, 16, "\xF4\x8F\xBF\xBF"},
      {{0xD800, 'A'}, -1, 16, "\xEF\xBF\xBD" "A"},
      {{0xDC00, 0xD800}, -1, 16, "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {{0xD83D, 0xDE00}, 3, 16, "\xEF\xBF\xBD"}, // odd size: one unit, a lone surrogate
      {{0xD83D, 0xDE00}, -1, 2, "\xF0\x9F\x98\x80"},
      {{'A'}, 0, 16, ""},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(testing::Message() << "first unit " << c.units[0] << ", capacity " << c.capacity);
    int32_t srcBytes = c.srcBytes < 0 ? int32_t(2 * c.units.size()) : c.srcBytes;
    std::string dst(20, '#');
    ASSERT_EQ(Utf16ToUtf8(c.units.data(), srcBytes, dst.data(), c.capacity), int32_t(c.bytes.size()));
    size_t stored = std::min(c.bytes.size(), size_t(c.capacity));
    EXPECT_EQ(dst.substr(0, stored), c.bytes.substr(0, stored));
    EXPECT_EQ(dst[stored], '#');
  }
}

} // namespace
