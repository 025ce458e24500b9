// What the rest of the config system provides to the tree: the string tables behind the
// localizer and the string identifiers, and the archive's integer and string members with the
// missing-entry code.
#include "config/archive/ClassDbFunctions.h"
#include "config/archive/ParamArchive.h"
#include "config/ParamClass.h"
#include "config/ParamValue.h"
#include "config/stringtable/Stringtable.h"
#include "config/stringtable/StringtableFunctions.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Adds key with text to the table named table, made (with priority 0, after the others) when new.
void AddStringtableEntry(const char *table, const char *key, const char *text)
{
  StringtableSection *section = GetStringtable().FindTable(table);
  if (!section)
    section = GetStringtable().AddTable(RefString(table), 0);
  section->AddItem(RefString(key), RefString(text));
}

class ConfigLocalizerTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ClearStringtables();
    _previous = GlobalLocalizeStringFunctions;
    InstallStringtableFunctions();
  }
  void TearDown() override
  {
    SetLocalizeStringFunctions(_previous);
    ClearStringtables();
  }

  CaptureAppFrame _frame;
  LocalizeStringFunctions *_previous = nullptr;
};

TEST_F(ConfigLocalizerTest, LocalizesThroughTablesInOrder)
{
  AddStringtableEntry("Global", "STR_HELLO", "Hello");
  AddStringtableEntry("Mission", "STR_HELLO", "Hi");
  AddStringtableEntry("Mission", "STR_BYE", "Bye");
  AddStringtableEntry("Mission", "str_bye", "Ignored"); // a key keeps its first text
  ParamValueString text("t");
  text.SetValueString("$STR_HELLO");
  EXPECT_STREQ(text.GetValue().Text(), "Hello");
  text.SetValueString("$STR_bye");
  EXPECT_STREQ(text.GetValue().Text(), "Bye");
  text.SetValueString("$STR_NONE");
  EXPECT_STREQ(text.GetValue().Text(), "");
  EXPECT_EQ(_frame.Reports(), (std::vector<std::string>{"Item str_bye listed twice", "String STR_NONE not found"}));
}

TEST_F(ConfigLocalizerTest, RegisteredIdsFollowRegistrationOrder)
{
  EXPECT_EQ(RegisterString(RefString("STR_A")), -1);
  AddStringtableEntry("Global", "STR_A", "Alpha");
  AddStringtableEntry("Global", "STR_B", "Beta");
  EXPECT_EQ(RegisterString(RefString("STR_B")), 0);
  EXPECT_EQ(RegisterString(RefString("STR_A")), 1);
  EXPECT_EQ(RegisterString(RefString("STR_MISSING")), 2);
  const std::pair<int32_t, const char *> texts[] = {
      {0, "Beta"}, {1, "Alpha"}, {2, "Missing string STR_MISSING"}, {3, ""}, {-1, ""},
  };
  for (auto [id, text] : texts)
    EXPECT_STREQ(LocalizeStringId(id).Text(), text);
  const std::vector<std::string> reports = {"Cannot register string STR_A - global stringtable not found",
                                            "Cannot register unknown string STR_MISSING",
                                            "String id 3 is not registered", "String id -1 is not registered"};
  EXPECT_EQ(_frame.Reports(), reports);
}

TEST(ParamArchiveStandIn, SavesAndLoadsMembersWithTheMissingEntryCode)
{
  CaptureAppFrame frame;
  ParamClass saved("Saved");
  {
    ParamArchive archive(saved, true, 5);
    int32_t count = 12;
    RefString name("Alpha");
    EXPECT_EQ(archive.SerializeInt("count", count, 1), 0);
    EXPECT_EQ(archive.SerializeString("name", name, 1), 0);
    int32_t later = 3;
    EXPECT_EQ(archive.SerializeInt("later", later, 6), 0); // below the minimum version: not written
  }
  EXPECT_EQ(saved.GetEntryCount(), 2);

  ParamArchive archive(saved, false, 5);
  EXPECT_FALSE(archive.IsSaving());
  EXPECT_EQ(archive.GetArVersion(), 5);
  int32_t count = 0;
  RefString name;
  EXPECT_EQ(archive.SerializeInt("count", count, 1), 0);
  EXPECT_EQ(archive.SerializeString("name", name, 1), 0);
  EXPECT_EQ(count, 12);
  EXPECT_STREQ(name.Text(), "Alpha");

  int32_t missing = 7;
  EXPECT_EQ(archive.SerializeInt("missing", missing, 1), 10);
  EXPECT_EQ(GlobalClassDbFunctions->NoEntryError(), 10);
  EXPECT_EQ(missing, 7);
  EXPECT_STREQ(ParamArchive::LastErrorContext().Text(), "Saved.missing");
  ParamArchive::ClearErrorContext();
  EXPECT_TRUE(ParamArchive::LastErrorContext().IsEmpty());
  EXPECT_EQ(ClassDbFunctions().NoEntryError(), 0);
}

} // namespace
