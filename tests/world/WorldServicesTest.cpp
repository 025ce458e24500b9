// The world's object services: vehicle init statements, the player's radio channels, the
// entities affecting an area and the addon actions of the argument bank.
#include "ai/AIBrain.h"
#include "ai/AICenter.h"
#include "ai/AIGroup.h"
#include "app/CommandLine.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "network/NetworkManager.h"
#include "script/commands/GameDataObject.h"
#include "script/GameDataNamespace.h"
#include "script/GameValue.h"
#include "soldier/Person.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "tests/support/TempFolder.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// A vehicle that counts its after-initialisation notifications.
class NotedVehicle : public EntityAI
{
public:
  void AfterInitialisationNotification() override { _notified++; }
  int32_t _notified = 0;
};

struct WorldServicesTest : public ::testing::Test
{
  void SetUp() override
  {
    world = new World(nullptr);
    GWorld = world;
    GetNetworkManager().ResetCounts();
  }
  void TearDown() override
  {
    GWorld = nullptr;
    delete world;
  }
  GameValue Var(const char *name)
  {
    GameValue value;
    world->GetMissionNamespace()->VarGet(name, value);
    return value;
  }
  World *world = nullptr;
};
} // namespace

TEST_F(WorldServicesTest, InitStatementsRunInOrderWithThisAndAreThenCleared)
{
  Ref<NotedVehicle> a(new NotedVehicle()), b(new NotedVehicle()), gone(new NotedVehicle());
  world->GetMissionNamespace()->VarSet("order", GameValue(""), false);
  world->SetVehicleInit(a.GetRef(), "order = order + \"a1\"; firstThis = this");
  world->SetVehicleInit(b.GetRef(), "order = order + \"b\"");
  world->SetVehicleInit(gone.GetRef(), "order = order + \"gone\"");
  world->SetVehicleInit(a.GetRef(), "order = order + \"a2\"; secondThis = this");
  world->SetVehicleInit(nullptr, "order = order + \"none\"");
  ASSERT_EQ(world->GetVehicleInits().Size(), 4);

  gone = nullptr; // destroyed before the statements run
  world->ProcessVehicleInits();
  EXPECT_EQ(std::string(Var("order").GetString().Text()), "a1ba2");
  EXPECT_EQ(ObjectOfGameValue(Var("firstthis")), a.GetRef());
  EXPECT_EQ(ObjectOfGameValue(Var("secondthis")), a.GetRef());
  EXPECT_TRUE(Var("this").IsNil()) << "this is local to the statements";
  EXPECT_EQ(world->GetVehicleInits().Size(), 0);
  EXPECT_EQ(a->_notified, 2);
  EXPECT_EQ(b->_notified, 1);
  EXPECT_EQ(GetNetworkManager().GetSentVehicleInitCount(), 0) << "a local game sends nothing";
}

TEST_F(WorldServicesTest, ClearedStatementsDoNotRunAndANetworkGameSendsTheRest)
{
  Ref<NotedVehicle> a(new NotedVehicle()), b(new NotedVehicle());
  world->GetMissionNamespace()->VarSet("order", GameValue(""), false);
  world->SetVehicleInit(a.GetRef(), "order = order + \"a1\"");
  world->SetVehicleInit(b.GetRef(), "order = order + \"b\"");
  world->SetVehicleInit(a.GetRef(), "order = order + \"a2\"");
  world->ClearVehicleInit(a.GetRef());
  world->SetMode(0);
  world->ProcessVehicleInits();
  EXPECT_EQ(std::string(Var("order").GetString().Text()), "b");
  EXPECT_EQ(a->_notified, 0);
  EXPECT_EQ(GetNetworkManager().GetSentVehicleInitCount(), 1);
}

TEST_F(WorldServicesTest, RadioChannelsFollowTheCameraUnit)
{
  Ref<AICenter> center(new AICenter(1));
  Ref<AIGroup> group(new AIGroup());
  group->SetCenter(center.GetRef());
  Ref<AIBrain> leader(new AIBrain()), member(new AIBrain());
  Ref<Person> leaderPerson(new Person()), memberPerson(new Person());
  leader->SetPerson(leaderPerson.GetRef());
  leaderPerson->SetBrain(leader.GetRef());
  leaderPerson->SetCommanderUnit(leader.GetRef());
  member->SetPerson(memberPerson.GetRef());
  memberPerson->SetBrain(member.GetRef());
  memberPerson->SetCommanderUnit(member.GetRef());
  group->AddUnit(leader.GetRef());
  group->AddUnit(member.GetRef());
  Ref<EntityAI> car(new EntityAI());
  car->SetCommanderUnit(leader.GetRef());

  RadioChannel *side = &center->GetSideChannel(), *command = &center->GetCommandChannel();
  RadioChannel *groupChannel = &group->GetRadio(), *carChannel = &car->GetRadio();
  const struct
  {
    const char *what;
    int32_t mode;
    bool radio;
    bool playerAlive;
    Object *camera;
    bool inCar;
    RadioChannel *side, *command, *group, *vehicle;
  } cases[] = {
      {"leader on foot", 1, true, true, leaderPerson.GetRef(), false, side, command, groupChannel, nullptr},
      {"radio off", 1, false, true, leaderPerson.GetRef(), false, nullptr, nullptr, nullptr, nullptr},
      {"leader in a car", 1, true, true, car.GetRef(), true, side, command, groupChannel, carChannel},
      {"player dead in a local game", 1, true, false, car.GetRef(), true, nullptr, nullptr, nullptr, nullptr},
      {"player dead in a network game", 0, true, false, car.GetRef(), true, side, command, groupChannel,
       carChannel},
      {"intro: no group or vehicle channel", 2, true, true, car.GetRef(), true, side, command, nullptr, nullptr},
      {"not the leader", 1, true, true, memberPerson.GetRef(), false, side, nullptr, groupChannel, nullptr},
      {"no camera object", 1, true, true, nullptr, false, nullptr, nullptr, nullptr, nullptr},
  };
  world->SetRealPlayer(leaderPerson.GetRef());
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.what);
    world->SetMode(c.mode);
    world->EnableRadio(c.radio, true);
    leader->SetLifeState(c.playerAlive ? LifeStateAlive : LifeStateDead);
    leader->SetVehicleIn(c.inCar ? car.GetRef() : nullptr);
    world->SetCameraOn(c.camera);
    world->UpdatePlayerRadio();
    bool audible = c.radio && (c.mode != 1 || c.playerAlive);
    EXPECT_EQ(world->GetGlobalRadio().IsAudible(), audible);
    EXPECT_EQ(world->GetPlayerSideChannel(), c.side);
    EXPECT_EQ(world->GetPlayerCommandChannel(), c.command);
    EXPECT_EQ(world->GetPlayerGroupChannel(), c.group);
    EXPECT_EQ(world->GetPlayerVehicleChannel(), c.vehicle);
    // A channel is heard exactly while the player's link holds it.
    EXPECT_EQ(side->IsAudible(), c.side != nullptr);
    EXPECT_EQ(command->IsAudible(), c.command != nullptr);
    EXPECT_EQ(groupChannel->IsAudible(), c.group != nullptr);
    EXPECT_EQ(carChannel->IsAudible(), c.vehicle != nullptr);
  }
}

TEST_F(WorldServicesTest, OnlyEntitiesThatAffectTheAreaAreCollected)
{
  class Rotor : public EntityAI
  {
  public:
    bool AffectsArea(const Vector3P &position, float radius) const override
    {
      return (position - WorldPosition()).Size() < radius + 40.0f;
    }
  };
  Ref<Rotor> near(new Rotor()), far(new Rotor());
  Ref<EntityAI> plain(new EntityAI());
  far->SetPosition(Vector3P(100, 0, 0));
  world->AddVehicle(plain.GetRef());
  world->AddVehicle(far.GetRef());
  world->AddVehicle(near.GetRef());
  AutoArray<LLink<Entity>> out;
  world->CollectEntitiesAffectingArea(out, Vector3P(0, 0, 0), 10.0f);
  ASSERT_EQ(out.Size(), 1);
  EXPECT_EQ(out[0].GetLink(), near.GetRef());
}

namespace
{
struct AddonActionTest : public WorldServicesTest
{
  void SetUp() override
  {
    WorldServicesTest::SetUp();
    ResetOptions();
  }
  void TearDown() override
  {
    ResetOptions();
    ClearGlobalConfigs();
    WorldServicesTest::TearDown();
  }
  static void SetArgument(const char *argument)
  {
    ParseConfigOption(argument, argument + std::strlen(argument));
  }
  static void Touch(const std::string &path)
  {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << path;
  }
  CaptureAppFrame capture;
};
} // namespace

TEST_F(AddonActionTest, InstallCopiesTheBankAndItsSignaturesIntoTheModAddons)
{
  TempFolder folder;
  Touch("src/x.pbo");
  Touch("src/x.pbo.k1.jqsign");
  Touch("src/x.pbo.txt");
  Touch("src/y.pbo.k1.jqsign");
  SetArgument("src/x.pbo");
  namespace fs = std::filesystem;

  world->DoAddonAction(0, "m");
  EXPECT_TRUE(fs::exists("m/addons/x.pbo"));
  EXPECT_TRUE(fs::exists("m/addons/x.pbo.k1.jqsign"));
  EXPECT_FALSE(fs::exists("m/addons/x.pbo.txt"));
  EXPECT_FALSE(fs::exists("m/addons/y.pbo.k1.jqsign"));

  world->DoAddonAction(0, "");
  EXPECT_TRUE(fs::exists("addons/x.pbo"));
  EXPECT_TRUE(fs::exists("addons/x.pbo.k1.jqsign"));
}

TEST_F(AddonActionTest, InstallRefusesFolderNamesThatLeaveTheCurrentFolder)
{
  TempFolder folder;
  Touch("src/x.pbo");
  SetArgument("src/x.pbo");
  const size_t before = std::distance(std::filesystem::recursive_directory_iterator("."), {});
  for (const char *name : {"../out", "m/../../out", "/tmp/out", "\\out", "c:out"})
  {
    SCOPED_TRACE(name);
    capture.Clear();
    world->DoAddonAction(0, name);
    EXPECT_EQ(capture.Logs().size(), 1u);
  }
  EXPECT_EQ(size_t(std::distance(std::filesystem::recursive_directory_iterator("."), {})), before);
}

TEST_F(AddonActionTest, InstallLogsACopyThatFails)
{
  TempFolder folder;
  SetArgument("src/missing.pbo");
  world->DoAddonAction(0, "m");
  ASSERT_EQ(capture.Logs().size(), 1u);
  EXPECT_NE(capture.Logs()[0].find("missing.pbo"), std::string::npos);
}

TEST_F(AddonActionTest, TryingAClassFillsTheConfiguredStatementWithAPlainName)
{
  ParamFile part;
  ASSERT_EQ(ParseConfigText(part, "pboTryEntity = \"tried = \"\"%1\"\"; percent = \"\"%%\"\"\";"
                                   "pboTryWeapon = \"weapon = \"\"%1\"\"\";"),
            0);
  GetGameConfig().Update(part, true);

  world->DoAddonAction(2, "Tank_1");
  EXPECT_EQ(std::string(Var("tried").GetString().Text()), "Tank_1");
  EXPECT_EQ(std::string(Var("percent").GetString().Text()), "%");
  world->DoAddonAction(3, "M16");
  EXPECT_EQ(std::string(Var("weapon").GetString().Text()), "M16");

  for (const char *name : {"x\"; hacked = 1; \"", "1abc", "", "a b"})
  {
    SCOPED_TRACE(name);
    capture.Clear();
    world->DoAddonAction(2, name);
    EXPECT_EQ(capture.Logs().size(), 1u);
  }
  EXPECT_TRUE(Var("hacked").IsNil());
  EXPECT_EQ(std::string(Var("tried").GetString().Text()), "Tank_1");
}
