// Byte-order marks: UTF-16 in either order becomes UTF-8, a UTF-8 mark is skipped, and
// anything else is read from the start.
#include "files/DecodeUnicodeText.h"
#include "files/QIStream.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// UTF-16 bytes of the code units in the given order.
std::string Utf16(const std::u16string &text, bool littleEndian)
{
  std::string bytes;
  for (char16_t unit : text)
  {
    char low = char(unit & 0xFF), high = char(unit >> 8);
    bytes += littleEndian ? low : high;
    bytes += littleEndian ? high : low;
  }
  return bytes;
}

std::string ReadAll(QIStream &in)
{
  std::string text;
  for (int c = in.Get(); c >= 0; c = in.Get())
    text += char(c);
  return text;
}

TEST(DecodeUnicodeText, MarksDecideHowTheTextIsRead)
{
  const std::u16string sample = u"h\u00e9\u20ac\U0001F600!";
  const std::string sampleUtf8 = "h\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80!";
  // A surrogate pair that the 4096-byte steps cut in two.
  const std::u16string split = std::u16string(2047, u'a') + u"\U0001F600" + u"z";
  const std::string splitUtf8 = std::string(2047, 'a') + "\xf0\x9f\x98\x80z";
  const struct
  {
    const char *name;
    std::string data;
    bool converted;   // answered a string stream of its own
    std::string text; // what the answered stream reads
  } cases[] = {
      {"UTF-16 little-endian", "\xff\xfe" + Utf16(sample, true), true, sampleUtf8},
      {"UTF-16 big-endian", "\xfe\xff" + Utf16(sample, false), true, sampleUtf8},
      {"UTF-16 with a pair across steps", "\xff\xfe" + Utf16(split, true), true, splitUtf8},
      {"UTF-16 with an odd last byte",
       std::string("\xff\xfe"
                   "a\0b",
                   5),
       true, "a"},
      {"UTF-16 mark only", "\xff\xfe", true, ""},
      {"UTF-8 mark is skipped", "\xef\xbb\xbftext", false, "text"},
      {"half a UTF-8 mark reads from 0",
       "\xef\xbb"
       "A",
       false,
       "\xef\xbb"
       "A"},
      {"two bytes of a UTF-8 mark", "\xef\xbb", false, "\xef\xbb"},
      {"plain text reads from 0", "plain", false, "plain"},
      {"one byte", "x", false, "x"},
      {"empty", "", false, ""},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    QIStrStream in(c.data.data(), c.data.size());
    QIStrStream temp;
    QIStream *result = DecodeUnicodeText(in, &temp);
    EXPECT_EQ(result, c.converted ? static_cast<QIStream *>(&temp) : &in);
    EXPECT_FALSE(result->Fail());
    EXPECT_EQ(ReadAll(*result), c.text);
    EXPECT_FALSE(result->Fail());
  }
}

TEST(DecodeUnicodeText, WithoutATemporaryStreamANewOneIsMade)
{
  std::string data = "\xff\xfe" + Utf16(u"ok", true);
  QIStrStream in(data.data(), data.size());
  QIStream *result = DecodeUnicodeText(in, nullptr);
  ASSERT_NE(result, &in);
  EXPECT_EQ(ReadAll(*result), "ok");
  delete result;
}

} // namespace
