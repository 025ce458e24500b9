// The counted string: the null handle for empty texts, shared blocks, concatenation.
#include "core/RefString.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

TEST(RefString, EmptyTextsAreTheNullHandle)
{
  const struct
  {
    RefString string;
    const char *text;
  } cases[] = {
      {RefString(), ""},
      {RefString(nullptr), ""},
      {RefString(""), ""},
      {RefString::FromChars("abc", 0), ""},
      {RefString::FromChars("", 5), ""},
      {RefString::FromChars(nullptr, 5), ""},
      {RefString::FromChars("abc", -1), ""},
      {RefString::FromChars("abcdef", 3), "abc"},
      {RefString::FromChars("ab\0cd", 5), "ab"},
      {RefString("x") + RefString(), "x"},
      {RefString() + "", ""},
      {RefString("con") + "fig", "config"},
      {RefString("con") + RefString("fig"), "config"},
  };
  for (const auto &c : cases)
  {
    EXPECT_STREQ(c.string.Text(), c.text);
    EXPECT_EQ(c.string.GetLength(), int32_t(std::strlen(c.text)));
    EXPECT_EQ(c.string.IsEmpty(), c.string.GetBlock() == nullptr);
    EXPECT_EQ(c.string.IsEmpty(), *c.text == 0);
  }
}

TEST(RefString, CopiesShareTheBlock)
{
  RefString a("name");
  RefStringData *block = a.GetBlock();
  EXPECT_EQ(block->RefCounter(), 1);
  {
    RefString b = a;
    RefString c;
    c = b;
    c = c;
    EXPECT_EQ(c.GetBlock(), block);
    EXPECT_EQ(block->RefCounter(), 3);
    EXPECT_TRUE(c == a);
    EXPECT_TRUE(c == "name");
    EXPECT_FALSE(c == "Name");
  }
  EXPECT_EQ(block->RefCounter(), 1);
  EXPECT_EQ((a + RefString()).GetBlock(), block);
  EXPECT_TRUE(RefString("name") == a);
  EXPECT_TRUE(RefString() == nullptr);
}

} // namespace
