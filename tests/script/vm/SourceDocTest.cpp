// The scanning operations of a text position: white space with "#line" markers (their
// line numbers saturate), numbers, strings and the text of code blocks.
#include "script/vm/SourceDoc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

SourceDocPos At(const char *text)
{
  SourceDoc doc;
  doc._filename = "file.sqf";
  doc._content = text;
  return SourceDocPos(doc);
}

TEST(SourceDoc, WhiteSpaceAppliesLineMarkers)
{
  const struct
  {
    const char *what;
    const char *text;
    int32_t pos;
    int32_t line;
    const char *file;
  } cases[] = {
      {"blanks and line feeds", " \t\n\n x", 5, 3, "file.sqf"},
      {"a marker names the next line", "#line 10 \"a.sqf\"\nx", 17, 10, "a.sqf"},
      {"a marker after a line", "\n#line 7 \"b\" rest\n x", 19, 7, "b"},
      {"line numbers saturate", "#line 99999999999999 \"a\"\n\nx", 26, INT32_MAX, "a"},
      {"not a marker: no blank after line", "#line7 \"a\"\nx", 0, 1, "file.sqf"},
      {"not a marker: no file", "#line 5 a\nx", 0, 5, "file.sqf"},
      {"not a marker: no line feed after it", "#line 5 \"c\"", 0, 5, "c"},
      {"a lone #", "# x", 0, 1, "file.sqf"},
  };
  for (const auto &c : cases)
  {
    SourceDocPos at = At(c.text);
    at.SkipWhiteSpace();
    EXPECT_EQ(at._pos, c.pos) << c.what;
    EXPECT_EQ(at._sourceLine, c.line) << c.what;
    EXPECT_STREQ(at._sourceFile.Text(), c.file) << c.what;
  }
}

TEST(SourceDoc, Numbers)
{
  const struct
  {
    const char *text;
    bool read;
    float value;
    int32_t length;
  } cases[] = {
      {"0x1F;", true, 31, 4},       {"$1f", true, 31, 3},    {"0X1F", true, 31, 4},
      {".5", true, 0.5f, 2},        {"1e3x", true, 1000, 3}, {"12.25", true, 12.25f, 5},
      {"0x", false, 0, 0},          {"0xG", false, 0, 0},    {"$", false, 0, 0},
      {"x", false, 0, 0},           {"", false, 0, 0},       {"0x100000001", true, 1, 11},
      {"1e400", true, INFINITY, 5},
  };
  for (const auto &c : cases)
  {
    SourceDocPos at = At(c.text);
    float value = -1;
    EXPECT_EQ(at.ReadNumber(value), c.read) << c.text;
    EXPECT_EQ(at._pos, c.length) << c.text;
    if (c.read)
      EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(SourceDoc, Strings)
{
  const struct
  {
    const char *text;
    bool read;
    const char *value;
    int32_t end;
    int32_t line;
  } cases[] = {
      {"'it''s' x", true, "it's", 7, 1},
      {"\"a\"\"b\"", true, "a\"b", 6, 1},
      {"\"it's\"", true, "it's", 6, 1},
      {"'two\nlines'", true, "two\nlines", 11, 2},
      {"'a\n#line 20 \"f\"\nb'", true, "a\nb", 18, 20},
      {"'# not a marker'", true, "# not a marker", 16, 1},
      {"'open", false, "", 0, 1},
  };
  for (const auto &c : cases)
  {
    SourceDocPos at = At(c.text);
    RefString text;
    EXPECT_EQ(at.ReadString(text), c.read) << c.text;
    if (!c.read)
      continue;
    EXPECT_STREQ(text.Text(), c.value) << c.text;
    EXPECT_EQ(at._pos, c.end) << c.text;
    EXPECT_EQ(at._sourceLine, c.line) << c.text;
  }
}

TEST(SourceDoc, CodeBlocks)
{
  const struct
  {
    const char *text; // after the opening brace
    bool read;
    const char *block;
    int32_t end;
  } cases[] = {
      {"a} b", true, "a", 2},
      {"{x} {y}} z", true, "{x} {y}", 8},
      {"x = '}'} ", true, "x = '}'", 8},
      {"x = \"a\"\"}\"} ", true, "x = \"a\"\"}\"", 11},
      {"a\n#line 3 \"f\"\nb}", true, "a\nb", 16},
      {"a { b }", false, "", 0},
      {"'}", false, "", 0},
  };
  for (const auto &c : cases)
  {
    SourceDocPos at = At(c.text);
    RefString block;
    EXPECT_EQ(at.ReadCodeBlock(block), c.read) << c.text;
    if (!c.read)
      continue;
    EXPECT_STREQ(block.Text(), c.block) << c.text;
    EXPECT_EQ(at._pos, c.end) << c.text;
  }
}

TEST(SourceDoc, ReadingPastTheEndReadsNul)
{
  SourceDocPos empty;
  EXPECT_EQ(empty.Current(), 0);
  SourceDocPos at = At("ab");
  at.Advance(5);
  EXPECT_EQ(at.Current(), 0);
  at.SkipWhiteSpace();
  EXPECT_EQ(at.ReadIdentifier(), 0);
  EXPECT_EQ(at.ReadOperatorChars(), 0);
  float value;
  EXPECT_FALSE(at.ReadNumber(value));
}

} // namespace
