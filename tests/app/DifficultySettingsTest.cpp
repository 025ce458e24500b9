// The user's difficulty choices over the content's table: only changeable flags move, each
// value only when the profile has it, and every load starts again from the content.
#include "app/DifficultySettings.h"

#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "ui/DifficultyTable.h"

#include <gtest/gtest.h>

namespace
{

class DifficultySettingsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Armor is fixed in Veteran, changeable in Cadet; HUD changeable in both.
    ASSERT_EQ(ParseConfigText(GetGameConfig(), "class CfgDifficulties { default = \"veteran\";"
                                               " class Cadet { class Flags { Armor[] = {1, 1}; HUD[] = {1, 1}; };"
                                               "   skillFriendly = 1; skillEnemy = 0.5; };"
                                               " class Veteran { class Flags { Armor[] = {1, 0}; HUD[] = {0, 1}; };"
                                               "   skillFriendly = 0.8; skillEnemy = 0.9; }; };"),
              0);
  }
  void TearDown() override { ClearGlobalConfigs(); }

  static void Load(DifficultyTable &table, const char *profileText)
  {
    ParamFile profile;
    ASSERT_EQ(ParseConfigText(profile, profileText), 0);
    LoadDifficultySettings(table, profile);
  }

  CaptureAppFrame _frame;
  DifficultyTable _table;
};

TEST_F(DifficultySettingsTest, OnlyChangeableFlagsAndPresentValuesTakeTheProfile)
{
  Load(_table, "showTitles = 0; class Difficulties {"
               " class Veteran { class Flags { Armor = 0; HUD = 1; }; skillEnemy = 0.25; };"
               " class Unknown { skillEnemy = 0.1; }; };");
  ASSERT_EQ(_table._levels.Size(), 2);
  EXPECT_EQ(_table._default, 1);
  const DifficultyLevel &cadet = _table._levels[0];
  const DifficultyLevel &veteran = _table._levels[1];
  EXPECT_TRUE(veteran._flags[0]); // Armor is fixed by the content
  EXPECT_TRUE(veteran._flags[3]); // HUD is the user's
  EXPECT_FLOAT_EQ(veteran._skillEnemy, 0.25f);
  EXPECT_FLOAT_EQ(veteran._skillFriendly, 0.8f);
  EXPECT_FLOAT_EQ(cadet._skillEnemy, 0.5f);
  EXPECT_FALSE(_table._showTitles);
  EXPECT_TRUE(_frame.Logs().empty() && _frame.Reports().empty());
}

TEST_F(DifficultySettingsTest, ASecondLoadLeavesNoTraceOfTheFirstProfile)
{
  Load(_table, "class Difficulties { class Cadet { class Flags { Armor = 0; HUD = 0; }; skillEnemy = 0.1; }; };");
  EXPECT_FALSE(_table._levels[0]._flags[0]);
  Load(_table, "class Difficulties { class Veteran { skillFriendly = 0.3; }; };");
  const DifficultyLevel &cadet = _table._levels[0];
  EXPECT_TRUE(cadet._flags[0]);
  EXPECT_TRUE(cadet._flags[3]);
  EXPECT_FLOAT_EQ(cadet._skillEnemy, 0.5f);
  EXPECT_FLOAT_EQ(_table._levels[1]._skillFriendly, 0.3f);
}

} // namespace
