// Members with defaults in the archive: a member equal to its default is not saved and loads
// back as the default, a member newer than the archive takes its default without reading, a
// missing entry takes the default and leaves no error context, and strings compare by case.
#include "config/archive/ClassDbFunctions.h"
#include "config/archive/ParamArchive.h"
#include "config/ParamClass.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(ParamArchiveDefaults, DefaultsAreNotSavedAndComeBackWhenMissing)
{
  CaptureAppFrame frame;
  const struct
  {
    int32_t value;         // the member when saving
    RefString text;        // the string member when saving
    int32_t version;       // the archive's version
    const char *saved;     // the class after saving
    int32_t loadedValue;   // the members loaded back from that class
    const char *loadedText;
  } cases[] = {
      {5, "name", 2, "count=i5 name=\"name\"", 5, "name"},
      {7, "default", 2, "", 7, "default"},                        // both equal their defaults
      {7, "DEFAULT", 2, "name=\"DEFAULT\"", 7, "DEFAULT"},         // another case is another text
      {5, RefString(), 2, "count=i5 name=\"\"", 5, ""},           // an absent string reads as ""
      {5, "name", 1, "", 7, "default"},                           // older than the members
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.saved);
    ParamClass cls("Item");
    {
      ParamArchive save(cls, true, c.version);
      int32_t value = c.value;
      RefString text = c.text;
      EXPECT_EQ(save.SerializeIntDefVal("count", value, 2, 7), 0);
      EXPECT_EQ(save.SerializeStringDef("name", text, 2, RefString("default")), 0);
    }
    EXPECT_EQ(DumpEntries(cls), c.saved);
    ParamArchive load(cls, false, c.version);
    int32_t value = -1;
    RefString text("stale");
    EXPECT_EQ(load.SerializeIntDefVal("count", value, 2, 7), 0);
    EXPECT_EQ(load.SerializeStringDef("name", text, 2, RefString("default")), 0);
    EXPECT_EQ(value, c.loadedValue);
    EXPECT_STREQ(text.Text(), c.loadedText);
    EXPECT_TRUE(ParamArchive::LastErrorContext().IsEmpty());
  }
}

TEST(ParamArchiveDefaults, AnOlderArchiveNeverReadsTheEntry)
{
  CaptureAppFrame frame;
  ParamClass cls("Item");
  cls.AddInt("count", 3);
  ParamArchive load(cls, false, 1);
  int32_t value = -1;
  EXPECT_EQ(load.SerializeIntDefVal("count", value, 2, 7), 0);
  EXPECT_EQ(value, 7);
  // The plain operation does report the missing entry and keeps its path.
  int32_t plain = -1;
  EXPECT_EQ(ParamArchive(cls, false, 2).SerializeInt("other", plain, 1), 10);
  EXPECT_STREQ(ParamArchive::LastErrorContext().Text(), "Item.other");
  ParamArchive::ClearErrorContext();
}

TEST(ParamArchiveDefaults, WithTheNeutralDatabaseAMissingEntryKeepsTheMember)
{
  // The neutral class database answers 0, success, for a missing entry: the member then
  // keeps what it has instead of taking the default over a value that was read.
  CaptureAppFrame frame;
  ClassDbFunctions neutral;
  ClassDbFunctions *installed = GlobalClassDbFunctions;
  GlobalClassDbFunctions = &neutral;
  ParamClass cls("Item");
  cls.AddInt("count", 3);
  ParamArchive load(cls, false, 2);
  int32_t value = -1;
  EXPECT_EQ(load.SerializeIntDefVal("count", value, 1, 7), 0);
  EXPECT_EQ(value, 3);
  int32_t missing = -1;
  EXPECT_EQ(load.SerializeIntDefVal("missing", missing, 1, 7), 0);
  EXPECT_EQ(missing, -1);
  GlobalClassDbFunctions = installed;
  ParamArchive::ClearErrorContext();
}

} // namespace
