// Mission names, the addon action list and the interactive start: a mission's display name
// from its own string table, the mission folders of a class tree, the rows of the list with
// localized formats checked, and the file argument opened by its kind.
#include "app/CommandLine.h"
#include "app/UserData.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "config/stringtable/LoadStringtable.h"
#include "config/stringtable/Stringtable.h"
#include "files/ModFolders.h"
#include "tests/files/BankFixture.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "tests/support/PackedBank.h"
#include "ui/CListBox.h"
#include "ui/FindKeyInText.h"
#include "ui/MissionFolder.h"
#include "ui/StartDisplays.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

const char *const Strings = "LANGUAGE,English\n"
                            "STR_ADDON_ACTIONS_INSTALL_CORE,Install 100%%\n"
                            "STR_ADDON_ACTIONS_INSTALL_MOD,Install into %s\n"
                            "STR_ADDON_ACTIONS_PLAY_MISSION,Play %s\n"
                            "STR_ADDON_ACTIONS_TRY_ENTITY,Try %s %n %d\n"
                            "STR_ADDON_ACTIONS_TRY_WEAPON,Weapon %s%s\n";

class WorldStartFileTest : public BankFixture
{
protected:
  void SetUp() override
  {
    BankFixture::SetUp();
    ClearGlobalConfigs();
    ResetOptions();
    CurrentLanguage = RefString("English");
    GetStartDisplaysRecord() = StartDisplaysRecord();
    _world = new World(nullptr);
    GWorld = _world;
  }
  void TearDown() override
  {
    GWorld = nullptr;
    delete _world;
    GetStartDisplaysRecord() = StartDisplaysRecord();
    ForgetCurrentMissionFolder();
    ClearStringtables();
    CurrentLanguage = RefString();
    ResetOptions();
    ClearGlobalConfigs();
    BankFixture::TearDown();
  }
  // Rows of the list as "text|value|data".
  static std::vector<std::string> Rows(const CListBox &list)
  {
    std::vector<std::string> rows;
    for (int32_t i = 0; i < list.GetSize(); i++)
      rows.push_back(std::string(list.GetText(i).Text()) + "|" + std::to_string(list.GetValue(i)) + "|" +
                     list.GetData(i).Text());
    return rows;
  }
  // Runs the interactive start with argument as the command line's file argument.
  void Start(const char *argument)
  {
    ResetOptions();
    std::string token = std::string("\"") + argument + "\"";
    RunOptionPass(nullptr, argument[0] ? token.c_str() : "", ParseConfigOption);
    _world->StartMissionOrCampaign("intro");
  }

  World *_world = nullptr;
  CaptureAppFrame _frame;
};

TEST_F(WorldStartFileTest, MissionNamesComeFromTheMissionAndItsStringTable)
{
  WriteBytes("mis1/mission.sqm", "version=11;\nclass Mission\n{\n  class Intel\n  {\n    briefingName = \"@STR_M1\";\n");
  WriteBytes("mis1/stringtable.csv", "LANGUAGE,English\nSTR_M1,Mission One\n");
  {
    ParamFile binary;
    ASSERT_EQ(ParseConfigText(binary, "class Mission { class Intel { startWeather = 0.5; }; };"), 0);
    std::filesystem::create_directories("mis2");
    ASSERT_TRUE(binary.SaveBin("mis2\\mission.sqm"));
  }
  EXPECT_STREQ(World::LoadMissionFile("mis1").Text(), "Mission One");
  // The temporary table is gone again.
  EXPECT_EQ(GetStringtable().FindItem("STR_M1"), nullptr);
  EXPECT_EQ(World::LoadMissionFile("mis2"), RefString("mis2"));
  for (const char *folder : {"none", "..\\mis1", "/etc"})
  {
    _frame.Clear();
    EXPECT_EQ(World::LoadMissionFile(folder), RefString()) << folder;
    ASSERT_EQ(_frame.Reports().size(), 1u) << folder;
    EXPECT_EQ(_frame.Reports()[0], std::string("Invalid mission directory ") + folder);
  }

  // The key scanner: first statement of the key only, quoted or bare, any letter case.
  struct
  {
    const char *text;
    const char *value;
  } keys[] = {{"a=1;\nBriefingName = \"Say \"\"hi\"\"\";", "Say \"hi\""},
              {"class X { briefingName=bare text ;", "bare text"},
              {"xbriefingName=\"no\";\nnotbriefingName=1;", ""},
              {"briefingNameX=1; briefingName=2;", "2"}};
  for (const auto &k : keys)
    EXPECT_EQ(FindKeyInText(k.text, std::strlen(k.text), "briefingName"), RefString(k.value)) << k.text;
}

TEST_F(WorldStartFileTest, MissionClassTreesListEachVisibleFolderOnce)
{
  ParamFile config;
  ASSERT_EQ(ParseConfigText(config, "class Missions {"
                                    "  class A { directory = \"m\\a\"; };"
                                    "  value = 1;"
                                    "  class H { hidden = 1; class X { directory = \"m\\x\"; }; };"
                                    "  class G { class B { directory = \"m\\a\"; }; class C { directory = \"m\\c\"; };"
                                    "            class D { hidden = 0; directory = \"m\\d\"; }; };"
                                    "};"),
            0);
  AutoArray<RefString> list;
  World::LoadMissionDescription(list, *config.FindEntry("Missions"));
  ASSERT_EQ(list.Size(), 3);
  EXPECT_EQ(list[0], RefString("m\\a"));
  EXPECT_EQ(list[1], RefString("m\\c"));
  EXPECT_EQ(list[2], RefString("m\\d"));
}

TEST_F(WorldStartFileTest, TheAddonActionListFillsItsRowsWithCheckedFormats)
{
  WriteBytes("tables/stringtable.csv", Strings);
  ASSERT_TRUE(LoadStringtable("Global", "tables\\stringtable.csv", 0, false));
  WriteBytes("mis1/mission.sqm", "class Mission { class Intel { briefingName = \"Night Raid\"; }; };");
  ASSERT_EQ(ParseConfigText(GetGameConfig(), "class CfgVehicles { class Car { displayName = \"Fast Car\"; }; };"
                                             "class CfgWeapons { class Gun { displayName = \"Big Gun\"; }; };"),
            0);
  SetModList("@a;;@b");
  AddonActionsContent content;
  content._install = true;
  content._missions.Add(RefString("mis1"));
  content._missions.Add(RefString("gone"));
  content._vehicles.Add(RefString("Car"));
  content._weapons.Add(RefString("Gun"));
  CListBox list;
  FillAddonActions(list, content);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"Install 100%|0|", "Install into @b|0|@b", "Install into @a|0|@a",
                                                  "Play Night Raid|1|mis1", "Play gone|1|gone",
                                                  "Try Fast Car %n %d|2|Car", "Weapon Big Gun%s|3|Gun"}));
  EXPECT_EQ(list.GetCurSel(), 0);

  content._install = false;
  CListBox plain;
  FillAddonActions(plain, content);
  ASSERT_GT(plain.GetSize(), 0);
  EXPECT_EQ(plain.GetValue(0), 1);
  SetModList("DQ");
}

TEST_F(WorldStartFileTest, TheFileArgumentIsOpenedByItsKind)
{
  ASSERT_TRUE(_world->SaveToFile("game.fps"));
  WriteBytes("wizard.par", "class Wizard {};");
  WriteBytes("users/jo%2ehn/jo%2ehn.cfg", "class Profile {};");
  WriteBytes("missions/m1.abel/mission.sqm", "class Mission {};");
  StartDisplaysRecord &record = GetStartDisplaysRecord();

  // A save in any letter case is loaded and the mission display opened.
  Start("GAME.FPS");
  EXPECT_EQ(record._missionDisplaysOpened, 1);
  EXPECT_EQ(record._introsPlayed, 0);

  Start("Wizard.PAR");
  EXPECT_EQ(record._wizardMission, RefString("Wizard.PAR"));
  EXPECT_EQ(record._introsPlayed, 0);

  // A profile names the player and the start goes on to the intro.
  Start("users\\jo%2ehn\\jo%2ehn.CFG");
  EXPECT_EQ(GetOptions()._playerName, RefString("jo.hn"));
  EXPECT_EQ(record._profilesApplied, 1);
  EXPECT_EQ(record._introsPlayed, 1);
  EXPECT_EQ(record._introWorld, RefString("intro"));

  Start("nowhere");
  EXPECT_EQ(record._mainDisplayArgument, RefString("nowhere"));
  EXPECT_EQ(record._introsPlayed, 1);

  // A mission folder is selected on its world and started.
  Start("missions\\m1.abel");
  EXPECT_EQ(record._missionsStarted, 1);
  EXPECT_EQ(GetCurrentMissionFolder()._mission, RefString("m1"));
  EXPECT_EQ(GetCurrentMissionFolder()._world, RefString("abel"));

  // No argument: the first campaign until it has progress, then the intro.
  ASSERT_EQ(ParseConfigText(GetGameConfig(), "class CfgIntro { firstCampaign = \"camp1\"; };"), 0);
  Start("");
  EXPECT_EQ(record._campaignStarted, RefString("camp1"));
  EXPECT_EQ(record._introsPlayed, 1);
  // (Another campaign: the file server remembers that camp1's file was not there.)
  GetGameConfig().Clear();
  ASSERT_EQ(ParseConfigText(GetGameConfig(), "class CfgIntro { firstCampaign = \"camp2\"; };"), 0);
  WriteBytes("camp2/campaign.sqc", "class Campaign {};");
  Start("");
  EXPECT_EQ(record._introsPlayed, 2);
}

TEST_F(WorldStartFileTest, ABankArgumentPlaysItsOneMissionOrShowsTheList)
{
  WriteBytes("tables/stringtable.csv", Strings);
  ASSERT_TRUE(LoadStringtable("Global", "tables\\stringtable.csv", 0, false));
  const std::string patches = "class CfgPatches { class X {}; };";
  const std::string weapons = "class CfgWeapons { class Gun { scope = 2; simulation = \"Weapon\"; type = 1; };"
                              "  class Hidden { scope = 1; simulation = \"weapon\"; type = 1; };"
                              "  class Item { scope = 2; simulation = \"weapon\"; type = 8; }; };";
  PackBank("addons/one.pbo",
           {{"cfg\\config.cpp", patches + "class CfgMissions { class Missions { class M { directory = \"one\\m\"; }; }; };" +
                                    weapons}});
  PackBank("addons/two.pbo",
           {{"cfg\\config.cpp", "class CfgPatches { class Two {}; };"
                                "class CfgMissions { class Missions { class A { directory = \"two\\a\"; };"
                                "  class B { directory = \"two\\b\"; }; }; };"
                                "class CfgVehicles { class Car { scope = 2; }; class Base { scope = 0; }; };"}});
  AutoArray<RefString> folders;
  StartDisplaysRecord &record = GetStartDisplaysRecord();

  // Not installed yet: the list, installation rows first.
  OpenArgumentBank("addons\\one.pbo", folders);
  ASSERT_FALSE(GetArgumentBank()._wasOpen);
  Start("addons\\one.pbo");
  EXPECT_EQ(record._addonActionsOpened, 1);
  std::vector<std::string> rows = Rows(record._addonActions);
  ASSERT_GE(rows.size(), 3u);
  EXPECT_EQ(rows[0], "Install 100%|0|");
  EXPECT_EQ(rows[rows.size() - 2], "Play one\\m|1|one\\m");
  EXPECT_EQ(rows.back(), "Weapon %s|3|Gun");
  EXPECT_EQ(record._introsPlayed, 1);

  // Installed, with one mission: it starts without the list.
  OpenArgumentBank("addons\\one.pbo", folders);
  ASSERT_TRUE(GetArgumentBank()._wasOpen);
  Start("addons\\one.pbo");
  EXPECT_EQ(record._addonActionsOpened, 1);
  EXPECT_EQ(_world->GetLastAddonActionKind(), 1);
  EXPECT_EQ(_world->GetLastAddonActionName(), RefString("one\\m"));
  EXPECT_EQ(record._introsPlayed, 1);

  // Installed, two missions and one vehicle: the list, the vehicle not tried directly.
  OpenArgumentBank("addons\\two.pbo", folders);
  OpenArgumentBank("addons\\two.pbo", folders);
  ASSERT_TRUE(GetArgumentBank()._wasOpen);
  Start("addons\\two.pbo");
  EXPECT_EQ(record._addonActionsOpened, 2);
  EXPECT_EQ(Rows(record._addonActions),
            (std::vector<std::string>{"Play two\\a|1|two\\a", "Play two\\b|1|two\\b", "Try  %n %d|2|Car"}));
}

} // namespace
