// The start of a mission from its template: the loading text and expected work, the
// centers by creation mode, the init statements with "this" and the result by the highest
// warning level.
#include "ai/AICenter.h"
#include "app/KDPFrameFunctions.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "landscape/Landscape.h"
#include "mission/ArcadeTemplate.h"
#include "network/NetworkClient.h"
#include "network/NetworkManager.h"
#include "script/commands/GameDataObject.h"
#include "script/GameDataNamespace.h"
#include "script/GameValue.h"
#include "soldier/Person.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WorldFileWriter.h"
#include "ui/MissionFolder.h"
#include "core/Progress.h"
#include "world/Clock.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
struct WorldMissionStartTest : public ::testing::Test
{
  void SetUp() override
  {
    world = new World(nullptr);
    GWorld = world;
    GetNetworkManager().ResetCounts();
    ResetWarningState();
    ForgetCurrentMissionFolder();
    // A client that has its mission registers what the network game creates.
    _previousClient = GetNetworkManager()._client;
    GetNetworkManager()._client = &_client;
    _client.SetClientState(7);
  }
  void TearDown() override
  {
    GetNetworkManager()._client = _previousClient;
    ForgetCurrentMissionFolder();
    ResetWarningState();
    GWorld = nullptr;
    delete world;
  }
  static void AddGroup(ArcadeTemplate &mission, int32_t side, int32_t units, const char *init = "")
  {
    ArcadeGroupInfo &group = mission._groups.Append();
    group._side = side;
    for (int32_t i = 0; i < units; i++)
    {
      ArcadeUnitInfo &unit = group._units.Append();
      unit._side = side;
      unit._init = init;
    }
  }
  static void SetDescription(const char *text)
  {
    ASSERT_EQ(ParseConfigText(GetCurrentMissionDescription(), text), 0);
  }
  GameValue Var(const char *name)
  {
    GameValue value;
    world->GetMissionNamespace()->VarGet(name, value);
    return value;
  }
  World *world = nullptr;
  CaptureAppFrame capture;
  NetworkClient _client;
  NetworkClient *_previousClient = nullptr;
};
} // namespace

TEST_F(WorldMissionStartTest, CentersFollowTheCreationModeOfTheGameMode)
{
  ArcadeTemplate mission;
  AddGroup(mission, 0, 2);
  AddGroup(mission, 1, 1);
  const struct
  {
    int32_t mode;
    bool present[World::CenterCount]; // east, west, guerrilla, civilian, logic
    int32_t registered;
  } cases[] = {
      {2, {true, true, false, false, false}, 0}, // intro: sides with groups
      {1, {true, true, false, false, false}, 0}, // local game: sides with groups
      {0, {true, true, true, true, true}, 5},    // network game: every side
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.mode);
    int32_t registeredBefore = _client.GetLocalObjects().Size();
    world->SetCenterRound(2);
    EXPECT_TRUE(world->InitMissionFromTemplate(c.mode, mission));
    EXPECT_EQ(world->GetMode(), c.mode);
    EXPECT_EQ(world->GetCenterRound(), -1);
    for (int32_t i = 0; i < World::CenterCount; i++)
      EXPECT_EQ(world->GetCenter(i) != nullptr, c.present[i]) << "center " << i;
    // Each center is registered; the walk into its groups waits for the centers' creation
    // messages.
    EXPECT_EQ(_client.GetLocalObjects().Size() - registeredBefore, c.registered);
    ASSERT_NE(world->GetCenter(0), nullptr);
    ASSERT_EQ(world->GetCenter(0)->GetGroups().Size(), 1);
    EXPECT_EQ(world->GetCenter(0)->GetGroups()[0]->NUnits(), 2);
    EXPECT_EQ(world->GetCenter(0)->GetStartSteps(), 3);
  }
}

TEST_F(WorldMissionStartTest, InitStatementsSeeTheirObjectAndANetworkGameSendsThem)
{
  ArcadeTemplate mission;
  world->GetMissionNamespace()->VarSet("order", GameValue(""), false);
  AddGroup(mission, 1, 1, "unitseen = this; order = order + \"u\"");
  AddGroup(mission, 1, 1);
  ArcadeUnitInfo &vehicle = mission._emptyVehicles.Append();
  vehicle._init = "vehicleseen = this; order = order + \"v\"";
  mission._emptyVehicles.Append();

  EXPECT_TRUE(world->InitMissionFromTemplate(0, mission));
  EXPECT_EQ(std::string(Var("order").GetString().Text()), "uv");
  Object *unit = ObjectOfGameValue(Var("unitseen"));
  Object *car = ObjectOfGameValue(Var("vehicleseen"));
  ASSERT_NE(unit, nullptr);
  ASSERT_NE(car, nullptr);
  EXPECT_NE(dynamic_cast<Person *>(unit), nullptr);
  EXPECT_EQ(dynamic_cast<Person *>(car), nullptr);
  EXPECT_EQ(world->GetVehicles().Size(), 4) << "two units and two empty vehicles";
  EXPECT_EQ(GetNetworkManager().GetSentVehicleInitCount(), 2);
}

TEST_F(WorldMissionStartTest, TheResultFollowsTheHighestWarningLevel)
{
  ArcadeTemplate mission;
  AddGroup(mission, 1, 1);
  GetKDPFrameFunctions().WarningText(2, "a warning");
  EXPECT_TRUE(world->InitMissionFromTemplate(1, mission));
  GetKDPFrameFunctions().WarningText(3, "a serious warning");
  EXPECT_FALSE(world->InitMissionFromTemplate(1, mission));
}

TEST_F(WorldMissionStartTest, LoadingTextDateAndExpectedWork)
{
  ArcadeTemplate mission;
  AddGroup(mission, 0, 2);
  AddGroup(mission, 1, 3);
  mission._emptyVehicles.Resize(1);
  mission._intel._hour = 9;
  mission._intel._minute = 5;
  mission._intel._day = 11;
  mission._intel._month = 5;
  mission._intel._year = 1985;
  const struct
  {
    const char *description;
    int32_t mode;
    const char *title;
    const char *date;
  } cases[] = {
      {"", 1, "", ",  9:05"},
      {"onLoadMission = \"Dawn raid\";", 0, "Dawn raid", ",  9:05"},
      {"onLoadMission = \"Dawn raid\"; onLoadMissionTime = 0;", 0, "Dawn raid", ""},
      {"onLoadIntro = \"Opening\";", 2, "Opening", ""},
      {"onLoadIntro = \"Opening\"; onLoadIntroTime = 1;", 2, "Opening", ",  9:05"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.description);
    ForgetCurrentMissionFolder();
    SetDescription(c.description);
    Ref<Progress> progress = world->GetLoadingText("", mission, c.mode);
    ASSERT_NE(progress.GetRef(), nullptr);
    EXPECT_EQ(std::string(progress->GetTitle().Text()), c.title);
    EXPECT_EQ(std::string(progress->GetDate().Text()), c.date);
    EXPECT_EQ(progress->GetExpectedWork(), 200000.0f * 6);
    FinishProgress(progress.GetRef());
  }
}

// The hour has the space flag: a blank before every number, then width two.
TEST_F(WorldMissionStartTest, TimesOfDayFormatWithASpaceFlaggedHour)
{
  ArcadeTemplate mission;
  const struct
  {
    int32_t hour, minute;
    const char *date;
  } cases[] = {{0, 0, ",  0:00"}, {9, 5, ",  9:05"}, {12, 30, ",  12:30"}, {23, 59, ",  23:59"}};
  for (const auto &c : cases)
  {
    mission._intel._hour = c.hour;
    mission._intel._minute = c.minute;
    Ref<Progress> progress = world->GetLoadingText("", mission, 1);
    EXPECT_EQ(std::string(progress->GetDate().Text()), c.date);
    FinishProgress(progress.GetRef());
  }
}

TEST_F(WorldMissionStartTest, IntelDatesOutsideTheCalendarAreClamped)
{
  ArcadeTemplate mission;
  const struct
  {
    int32_t year, month, day;
    int32_t wantMonth, wantDay; // tm_mon from 0, tm_mday
  } cases[] = {
      {1985, 5, 11, 4, 11}, {1985, 0, 0, 0, 1}, {1985, 13, 40, 11, 31}, {1985, -7, -3, 0, 1},
      {1984, 2, 29, 1, 29}, {1985, 2, 29, 2, 1}, // no 29 February in 1985: the day after the 28th
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    mission._intel._year = c.year;
    mission._intel._month = c.month;
    mission._intel._day = c.day;
    Ref<Progress> progress = world->GetLoadingText("", mission, 1);
    FinishProgress(progress.GetRef());
    std::tm date;
    GClock.GetDate(date);
    EXPECT_EQ(date.tm_mon, c.wantMonth);
    EXPECT_EQ(date.tm_mday, c.wantDay);
    EXPECT_EQ(date.tm_year, c.year - 1900);
  }
}

TEST_F(WorldMissionStartTest, OnlyAnotherLandscapeAddsItsWorldFileToTheWork)
{
  TempFolder folder;
  WorldFileWriter small;
  small.Write("island.wrp");
  WorldFileWriter big;
  big._landRange = big._terrainRange = 16;
  big.Write("other.wrp");
  ParamFile worlds;
  ASSERT_EQ(ParseConfigText(worlds, "class CfgWorlds { class Island { worldName = \"island\"; };"
                                    "class Other { worldName = \"other\"; }; };"),
            0);
  GetGameConfig().Update(worlds, true);
  Landscape landscape(nullptr, world);
  ASSERT_EQ(landscape.LoadWorld("island.wrp", nullptr), 0);
  world->SetLandscape(&landscape);

  ArcadeTemplate mission;
  AddGroup(mission, 1, 2);
  const float units = 2 * 200000.0f;
  const struct
  {
    const char *world;
    float work;
  } cases[] = {
      {"Island", units},
      {"island", units},
      {"Other", units + float(std::filesystem::file_size("other.wrp"))},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.world);
    Ref<Progress> progress = world->GetLoadingText(c.world, mission, 1);
    EXPECT_EQ(progress->GetExpectedWork(), c.work);
    FinishProgress(progress.GetRef());
  }
  world->SetLandscape(nullptr);
  ClearGlobalConfigs();
}
