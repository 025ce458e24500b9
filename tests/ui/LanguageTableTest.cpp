// The language table: names and numbers both ways, unknown ones reported and replaced by
// English.
#include "tests/support/CaptureAppFrame.h"
#include "ui/LanguageTable.h"

#include <gtest/gtest.h>

namespace
{

TEST(LanguageTableTest, NamesAndNumbers)
{
  CaptureAppFrame capture;
  for (const char *name : {"english", "ENGLISH", "English"})
    EXPECT_EQ(GetLanguageId(name), 9) << name;
  EXPECT_STREQ(GetLanguageName(18), "Korean");
  EXPECT_TRUE(capture.Reports().empty());
  EXPECT_EQ(GetLanguageId("Klingon"), 9);
  EXPECT_STREQ(GetLanguageName(13), "English");
  EXPECT_EQ(capture.Reports(),
            (std::vector<std::string>{"Unsupported language: Klingon", "Unsupported language: 13"}));
  EXPECT_EQ(SetLanguage("SerboCroatian"), 26);
  EXPECT_EQ(GetCurrentLanguage(), 26);
  SetLanguage("English");
}

} // namespace
