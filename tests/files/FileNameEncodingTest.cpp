#include "files/FileNameEncoding.h"

#include "core/UnixPath.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

std::string FileNameEncoded(const std::string &name)
{
  return EncodeFileName(name.c_str()).Text();
}

} // namespace

TEST(FileNameEncoding, EscapesEverythingOutsideTheKeptSet)
{
  struct Case
  {
    std::string name, encoded;
  };
  const Case cases[] = {
      {"a.b c", "a%2eb%20c"},
      {"50%", "50%%"},
      {"", ""},
      {"MiXeD", "MiXeD"},
      {"!#$&'()+,-=@[]^_{}~", "!#$&'()+,-=@[]^_{}~"},
      {"\"*./:;<>?\\`|", "%22%2a%2e%2f%3a%3b%3c%3e%3f%5c%60%7c"},
      {"..\\..\\etc", "%2e%2e%5c%2e%2e%5cetc"},
      {"\x01\x1f\x7f", "%01%1f%7f"},
      {"\xc3\xa9", "%c3%a9"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FileNameEncoded(c.name), c.encoded) << c.name;
}

TEST(FileNameEncoding, AUnitThatDoesNotFitEndsTheResult)
{
  std::string letters(EncodedFileNameMaxLength, 'x');
  EXPECT_EQ(FileNameEncoded(letters), letters);
  EXPECT_EQ(FileNameEncoded(letters + "y"), letters);

  std::string head(EncodedFileNameMaxLength - 2, 'x');
  EXPECT_EQ(FileNameEncoded(head + " tail"), head);
  EXPECT_EQ(FileNameEncoded(head + "%tail"), head + "%%");
}

TEST(FileNameEncoding, DecodingGivesTheNameBack)
{
  for (const char *name : {"a.b c", "50%", "%%41", "Sgt. \"Bob\" <3>", "\xc3\xa9t\xc3\xa9", "x\\y/z:w|v"})
  {
    RefString encoded = EncodeFileName(name);
    EXPECT_STREQ(DecodeFileName(encoded.Text()).Text(), name);
  }
  EXPECT_STREQ(DecodeFileName("%%41").Text(), "%41");
}
