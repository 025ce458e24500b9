// The language table: names and numbers both ways, unknown ones reported and replaced by
// English; the string tables of a mod folder.
#include "tests/config/stringtable/StringtableFileFixture.h"
#include "tests/support/CaptureAppFrame.h"
#include "ui/LanguageTable.h"

#include <gtest/gtest.h>

#include <string>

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

namespace
{

using ModFolderStringtablesTest = StringtableFileFixture;

TEST_F(ModFolderStringtablesTest, BinAndLanguageCoreTablesLoadIntoGlobal)
{
  CaptureAppFrame capture;
  WriteBytes("mod/bin/stringtable.csv", "LANGUAGE,English\nSTR_BIN,from bin\n");
  // Content lies in lower case on disk; the program names the folder "languageCore".
  WriteBytes("mod/languagecore/stringtable.csv", "LANGUAGE,English\nSTR_CORE,from core\n");
  EXPECT_FALSE(LoadModFolderStringtables("mod", nullptr)); // the walk goes on
  EXPECT_EQ(Text("STR_BIN"), "from bin");
  EXPECT_EQ(Text("STR_CORE"), "from core");
  EXPECT_NE(GetStringtable().FindTable("Global"), nullptr);
  // A mod folder without tables loads nothing and reports nothing.
  EXPECT_FALSE(LoadModFolderStringtables("empty", nullptr));
  EXPECT_TRUE(capture.Reports().empty());
}

} // namespace
