// The built-in string identifiers: 1725 distinct keys registered in table order with the
// global string table, the placeholder text of a key no table has, and the ids without a
// global table.
#include "config/BuiltinStringIds.h"
#include "config/stringtable/Stringtable.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

TEST(BuiltinStringIds, KeysAreRegisteredInTableOrder)
{
  // Before registration every id is 0.
  for (int32_t i = 0; i < IDS_COUNT; i++)
    ASSERT_EQ(BuiltinStringIds[i], 0) << i;
  ASSERT_EQ(IDS_COUNT, 1725);
  std::set<std::string> keys(BuiltinStringKeys, BuiltinStringKeys + IDS_COUNT);
  EXPECT_EQ(keys.size(), size_t(IDS_COUNT));
  EXPECT_STREQ(BuiltinStringKeys[IDS_SUNDAY], "STR_SUNDAY");
  EXPECT_STREQ(BuiltinStringKeys[IDS_HASH_WRONG], "STR_HASH_WRONG");
  EXPECT_STREQ(BuiltinStringKeys[IDS_COUNT - 1], "STR_INCOMPATIBLE_LOAD_GAME_ATTEMPT");

  CaptureAppFrame frame;
  // Two runs over the same tables give the same ids.
  for (int run = 0; run < 2; run++)
  {
    ClearStringtables();
    AddTestString("Global", "STR_HASH_WRONG", "The stored hash does not match");
    AddTestString("Global", "str_monday", "Monday");
    frame.Clear();
    RegisterBuiltinStringIds();
    for (int32_t i = 0; i < IDS_COUNT; i++)
      ASSERT_EQ(BuiltinStringIds[i], i) << BuiltinStringKeys[i];
    EXPECT_STREQ(LocalizeStringId(BuiltinStringIds[IDS_HASH_WRONG]).Text(), "The stored hash does not match");
    EXPECT_STREQ(LocalizeStringId(BuiltinStringIds[IDS_MONDAY]).Text(), "Monday");
    EXPECT_STREQ(LocalizeStringId(BuiltinStringIds[IDS_SUNDAY]).Text(), "Missing string STR_SUNDAY");
    EXPECT_EQ(frame.Reports().size(), size_t(IDS_COUNT - 2));
    EXPECT_EQ(frame.Reports().front(), "Cannot register unknown string STR_SUNDAY");
  }

  // Without a global table every id is -1.
  ClearStringtables();
  AddTestString("Other", "STR_SUNDAY", "Sunday");
  frame.Clear();
  RegisterBuiltinStringIds();
  for (int32_t i = 0; i < IDS_COUNT; i++)
    ASSERT_EQ(BuiltinStringIds[i], -1);
  EXPECT_EQ(frame.Reports().front(), "Cannot register string STR_SUNDAY - global stringtable not found");
  ClearStringtables();
}

} // namespace
