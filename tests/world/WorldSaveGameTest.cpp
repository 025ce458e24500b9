// The world state archive and saved games: a populated world saved and loaded in both passes
// comes back the same; versions, game modes and network games; save kinds and their files;
// broken or hostile saves fail the load without ending the program and leave the world
// cleared.
#include "ai/AICenter.h"
#include "ai/AITeamMember.h"
#include "config/GameConfig.h"
#include "config/archive/ParamArchiveSave.h"
#include "core/Progress.h"
#include "files/FileOnDisk.h"
#include "files/QOStream.h"
#include "network/NetworkManager.h"
#include "objects/VehicleTypeBank.h"
#include "script/GameDataCode.h"
#include "script/GameDataNamespace.h"
#include "script/GameState.h"
#include "script/GameValue.h"
#include "script/scripts/Script.h"
#include "script/scripts/ScriptVM.h"
#include "tests/files/BankFixture.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "ui/DifficultyTable.h"
#include "ui/MissionFolder.h"
#include "ui/StartDisplays.h"
#include "world/Clock.h"
#include "world/Location.h"
#include "world/World.h"
#include "world/WorldName.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

class WorldSaveGameTest : public BankFixture
{
protected:
  void SetUp() override
  {
    BankFixture::SetUp();
    ClearGlobalConfigs();
    GetNetworkManager().SetMultiplayerGame(false);
    SetSaveDirectory("saves\\");
    std::filesystem::create_directories("saves");
    _world = new World(nullptr);
    GWorld = _world;
  }
  void TearDown() override
  {
    GWorld = nullptr;
    delete _world;
    ForgetCurrentMissionFolder();
    SetSaveDirectory("");
    GetNetworkManager().SetMultiplayerGame(false);
    for (GameValue &handler : GGlobalEventHandlers)
      handler = GameValue();
    ClearGlobalConfigs();
    BankFixture::TearDown();
  }

  // A new, empty world in place of the current one.
  void NewWorld()
  {
    GWorld = nullptr;
    delete _world;
    _world = new World(nullptr);
    GWorld = _world;
  }

  // Fills the world with a value other than the default for every key it keeps.
  void Populate(World &w)
  {
    w.SetLandscapeName("abel");
    w.SetMode(1);
    w.SetEndMission(3, true);
    w.SetSavingEnabled(false);
    w.SetNextMagazineID(77);
    w.EnableRadio(false, false);
    w.SetNextFSMId(9);
    GGameClockMs = 123456;
    CurrentCampaignName() = RefString("camp");
    CurrentBattleName() = RefString("battle1");
    CurrentMissionName() = RefString("mission1");
    CurrentMissionFolder &folder = GetCurrentMissionFolder();
    folder._userMission = true;
    folder._directory = RefString("missions\\m1.abel");
    folder._subdirectory = RefString("missions\\");
    folder._mission = RefString("m1");
    folder._sourcePath = RefString("missions\\m1.abel\\mission.sqm");
    folder._displayName = RefString("Mission One");
    folder._filenameReal = RefString("m1.abel");
    w._viewDistMin = 100;
    w._viewDistHard = 2000;
    w._terrainGridHard = 12.5f;
    GAIFeatures = 5;
    w.SetWeatherState(0.25f, 0.5f, 0.125f, 0.75f, 3, 40, 600);
    w._teamSwitchEnabled = false;
    w._hasSensorList = true;
    GClock.SetTime(0.001f, 0.5f, 1990);

    auto entity = [](int32_t id, float x) {
      Entity *e = new Entity(id);
      e->SetPosition(Vector3P(x, 0, 1));
      return e;
    };
    Entity *player = entity(1, 10);
    Entity *camera = entity(2, 20);
    w.AddVehicle(player);
    w.GetVehicles().AddWithImportance(InvisibleFar, camera);
    w.GetAnimals().AddWithImportance(VisibleFar, entity(3, 30));
    w.GetSlowVehicles().AddWithImportance(InvisibleNear, entity(4, 40));
    w.AddVerySlowVehicle(entity(5, 50));
    w.AddFastVehicle(entity(6, 60));
    Entity *out = entity(7, 70);
    out->_moveOut = Entity::OutOfLandscape;
    w.AddOutVehicle(out);
    w._playerOn = player;
    w._realPlayer = player;
    w.SetCameraOn(camera);
    w._switchableUnits.Add(LLink<Object>(camera));
    w._locations.Add(Ref<Location>(new Location(RefString("Town"), RefString("NameCity"), Vector3P(1, 2, 3))));
    w.GetAgents().Add(Ref<AITeamMember>(new AITeamMember()));
    w.GetTeams().Add(Ref<AITeamMember>(new AITeamMember()));
    w.GetTeams().Add(Ref<AITeamMember>(new AITeamMember()));
    w.CreateCenter(0);
    w.CreateCenter(7);
    w.GetMissionNamespace()->VarSet("score", GameValue(42.0f), false);
    GGlobalEventHandlers[7] = GameValue(RefString("switched"));
    // Code is stored as its text: loading compiles it again but runs nothing.
    GGlobalEventHandlers[0] = GameValue(new GameDataCode(GGameState, RefString("score = 99"), nullptr));
    w.SetCameraTypeNow(2);
  }

  // The archive of the world as text (the order and values of every key).
  static std::string SaveText(World &w, int32_t *result = nullptr)
  {
    ParamArchiveSave save(World::SaveArchiveVersion);
    int32_t r = w.SerializeState(save);
    if (result)
      *result = r;
    QOStrStream out;
    EXPECT_TRUE(save.SaveStream(out, false, false));
    return std::string(out.GetData(), out.GetLength());
  }

  static void WriteText(const char *path, const std::string &text) { WriteBytes(path, text); }

  // Replaces the first occurrence of from in text by to.
  static std::string Replace(std::string text, const std::string &from, const std::string &to)
  {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
      text.replace(at, from.size(), to);
    return text;
  }

  static bool HasFatal(const CaptureAppFrame &frame) { return !frame.Fatals().empty(); }

  World *_world = nullptr;
  CaptureAppFrame _frame;
};

TEST_F(WorldSaveGameTest, SaveAndLoadReproduceEveryKeyAndLeaveDefaultsOut)
{
  Populate(*_world);
  std::string saved = SaveText(*_world);
  ASSERT_TRUE(_world->SaveToFile("saves\\game.fps"));
  EXPECT_FALSE(_world->IsSerializing());

  NewWorld();
  GGameClockMs = 0;
  CurrentCampaignName() = RefString();
  ForgetCurrentMissionFolder();
  GAIFeatures = 0;
  GGlobalEventHandlers[7] = GameValue();
  GGlobalEventHandlers[0] = GameValue();
  ASSERT_EQ(_world->LoadFromFile("saves\\game.fps", false), LSOK);
  EXPECT_FALSE(_world->IsSerializing());
  EXPECT_TRUE(_frame.Fatals().empty());

  // Saving the loaded world writes the same archive.
  EXPECT_EQ(SaveText(*_world), saved);
  // A few values looked at directly: links resolved in pass 2, levels, time, names.
  ASSERT_NE(_world->GetCameraOn(), nullptr);
  EXPECT_EQ(_world->GetCameraOn()->GetObjectId(), 2);
  ASSERT_NE(_world->_playerOn.GetLink(), nullptr);
  EXPECT_EQ(_world->_playerOn.GetLink()->GetObjectId(), 1);
  ASSERT_EQ(_world->GetVehicles()[InvisibleFar].Size(), 1);
  EXPECT_EQ(_world->GetVehicles()[InvisibleFar][0]->_importance, InvisibleFar);
  EXPECT_EQ(_world->GetVehicles()[InvisibleFar][0]->_list, &_world->GetVehicles()[InvisibleFar]);
  ASSERT_EQ(_world->GetOutVehicles().Size(), 1);
  EXPECT_EQ(_world->GetOutVehicles()[0]->_moveOut, Entity::OutOfLandscape);
  EXPECT_EQ(_world->GetFastVehicles()[0]->WorldPosition().x, 60.0f);
  EXPECT_EQ(GGameClockMs, 123456);
  EXPECT_EQ(_world->GetNextMagazineID(), 77);
  EXPECT_EQ(GetCurrentMissionFolder()._directory, RefString("missions\\m1.abel"));
  EXPECT_EQ(CurrentCampaignName(), RefString("camp"));
  ASSERT_NE(_world->GetCenter(4), nullptr);
  EXPECT_EQ(_world->GetCenter(4)->GetSide(), 7);
  EXPECT_EQ(_world->GetCenter(1), nullptr);
  GameValue score;
  EXPECT_TRUE(_world->GetMissionNamespace()->VarGet("score", score));
  EXPECT_EQ(score.GetScalar(), 42.0f);
  EXPECT_EQ(std::string(GGlobalEventHandlers[0].GetData()->GetTypeName()), "code");
  EXPECT_TRUE(_world->CheckObjectIds());

  // Keys equal to their defaults are absent from the file.
  NewWorld();
  ForgetCurrentMissionFolder();
  GGlobalEventHandlers[7] = GameValue();
  GGlobalEventHandlers[0] = GameValue();
  std::string empty = SaveText(*_world);
  for (const char *key : {"endMission", "savingEnabled", "enableRadio", "nextMagazineID", "teamSwitchEnabled",
                          "camType", "cameraExternal", "viewDistMin", "nextFSMId", "OnTeamSwitch",
                          "addons", "directory", "SensorList", "CameraEffect", "playerOn"})
    EXPECT_EQ(empty.find(key), std::string::npos) << key;
  for (const char *key : {"appVersionMajor", "mode", "worldName", "Radio", "Landscape", "Clock", "GameState",
                          "actualOvercast", "FastVehicles", "VisibleNear"})
    EXPECT_NE(empty.find(key), std::string::npos) << key;
}

TEST_F(WorldSaveGameTest, VersionsModesAndNetworkGames)
{
  Populate(*_world);
  std::string saved = SaveText(*_world);

  // Another program's saves: 6 when older, 5 when newer, the world left as it was.
  struct
  {
    int major, minor;
    LSError result;
  } versions[] = {{1, 9, LSVersionTooOld}, {0, 99, LSVersionTooOld}, {1, 11, LSVersionTooNew}, {2, 0, LSVersionTooNew}};
  for (const auto &v : versions)
  {
    _frame.Clear();
    std::string text = Replace(Replace(saved, "appVersionMajor=1;", "appVersionMajor=" + std::to_string(v.major) + ";"),
                               "appVersionMinor=10;", "appVersionMinor=" + std::to_string(v.minor) + ";");
    // A new name each time: the file server keeps what it read of a file.
    std::string name = "saves\\v" + std::to_string(v.major) + "_" + std::to_string(v.minor) + ".fps";
    WriteText(name.c_str(), text);
    EXPECT_EQ(_world->LoadFromFile(name.c_str(), true), v.result) << name;

    EXPECT_EQ(_world->GetVehicles().Size(), 2) << "the world is untouched";
  }
  EXPECT_FALSE(HasFatal(_frame));

  // Version 17 skips the locations, agents and teams.
  WriteText("saves/v17.fps", Replace(saved, "version=23;", "version=17;"));
  ASSERT_EQ(_world->LoadFromFile("saves\\v17.fps", true), LSOK);
  EXPECT_EQ(_world->_locations.Size(), 0);
  EXPECT_EQ(_world->GetAgents().Size(), 0);
  EXPECT_EQ(_world->GetTeams().Size(), 0);
  EXPECT_EQ(_world->GetVehicles().Size(), 2);

  // "TRAINING" loads as a local game and is saved back as "ARCADE".
  WriteText("saves/training.fps", Replace(saved, "mode=\"ARCADE\";", "mode=\"TRAINING\";"));
  ASSERT_EQ(_world->LoadFromFile("saves\\training.fps", true), LSOK);
  EXPECT_EQ(_world->GetMode(), 1);
  EXPECT_NE(SaveText(*_world).find("mode=\"ARCADE\";"), std::string::npos);

  // A difficulty level that does not exist loads as the default level.
  DifficultyTable &difficulty = GetDifficultyTable();
  DifficultyTable previous = difficulty;
  difficulty._levels.Resize(2);
  difficulty._levels[0]._name = RefString("Recruit");
  difficulty._levels[1]._name = RefString("Veteran");
  difficulty._default = 1;
  difficulty._current = 0;
  std::string recruit = SaveText(*_world);
  WriteText("saves/recruit.fps", recruit);
  WriteText("saves/nobody.fps", Replace(recruit, "difficulty=\"Recruit\";", "difficulty=\"Nobody\";"));
  ASSERT_EQ(_world->LoadFromFile("saves\\nobody.fps", true), LSOK);
  EXPECT_EQ(difficulty._current, 1);
  ASSERT_EQ(_world->LoadFromFile("saves\\recruit.fps", true), LSOK);
  EXPECT_EQ(difficulty._current, 0);
  difficulty = previous;

  // A network game writes the player's links but does not read them.
  NewWorld();
  Populate(*_world);
  _world->SetMode(0);
  std::string network = SaveText(*_world);
  EXPECT_NE(network.find("class playerOn"), std::string::npos);
  EXPECT_NE(network.find("class MPInfo"), std::string::npos);
  WriteText("saves/net.fps", network);
  NewWorld();
  ASSERT_EQ(_world->LoadFromFile("saves\\net.fps", true), LSOK);
  EXPECT_EQ(_world->GetMode(), 0);
  EXPECT_EQ(_world->_playerOn.GetLink(), nullptr);
  EXPECT_EQ(_world->GetCameraOn(), nullptr);
  EXPECT_EQ(_world->GetVehicles().Size(), 2);
}

TEST_F(WorldSaveGameTest, BrokenOrHostileSavesFailTheLoadAndClearTheWorld)
{
  Populate(*_world);
  std::string saved = SaveText(*_world);
  struct
  {
    const char *name;
    std::string text;
    LSError result;
    const char *context; // part of the reported entry, or null
  } cases[] = {
      {"not an archive", std::string("\x01\x02garbage{{{", 12), LSBadFile, nullptr},
      {"no radio", Replace(saved, "class Radio", "class Radiox"), LSNoEntry, "Radio"},
      {"item count beyond the items", Replace(saved, "class FastVehicles\r\n{\r\n\tclass Vehicles\r\n\t{\r\n\t\titems=1;",
                                              "class FastVehicles\r\n{\r\n\tclass Vehicles\r\n\t{\r\n\t\titems=900000;"),
       LSStructure, "items"},
      {"world name with a drive", Replace(saved, "worldName=\"abel\";", "worldName=\"C:evil\";"), LSStructure,
       "worldName"},
      {"directory leaving the content", Replace(saved, "directory=\"missions\\m1.abel\";", "directory=\"..\\..\\etc\";"),
       LSStructure, "directory"},
      {"subdirectory with a root", Replace(saved, "subdirectory=\"missions\\\";", "subdirectory=\"/etc\";"),
       LSStructure, "subdirectory"},
      {"unknown game mode", Replace(saved, "mode=\"ARCADE\";", "mode=\"BOGUS\";"), LSStructure, "mode"},
      {"clock far past a day", Replace(saved, "timeOfDay=", "timeOfDay=1e30;x="), LSStructure, "timeOfDay"},
      {"position not a number", Replace(saved, "position[]={60,0,1};", "position[]={1e999,0,1};"), LSStructure,
       "position"},
      {"missing addon", Replace(saved, "worldName=", "addons[]={\"NoSuchAddon\"};worldName="), LSReserved, nullptr},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    NewWorld();
    Populate(*_world);
    _frame.Clear();
    // A new name each time: the file server keeps what it read of a file.
    std::string name = "saves\\bad" + std::to_string(&c - cases) + ".fps";
    WriteText(name.c_str(), c.text);
    EXPECT_EQ(_world->LoadFromFile(name.c_str(), false), c.result);
    EXPECT_FALSE(_world->IsSerializing());
    EXPECT_FALSE(HasFatal(_frame));
    if (c.result == LSBadFile)
    {
      EXPECT_EQ(_world->GetRecordedFile(), RefString(name.c_str()));
      continue;
    }
    // Every load that got past the version check left nothing of the old game.
    EXPECT_EQ(_world->GetVehicles().Size(), 0);
    EXPECT_EQ(_world->GetCameraOn(), nullptr);
    if (c.context)
    {
      bool reported = false;
      for (const std::string &line : _frame.Reports())
        reported |= line.rfind("Error '", 0) == 0 && line.find(c.context) != std::string::npos;
      EXPECT_TRUE(reported) << c.context;
    }
  }
  bool missingLogged = false;
  for (const std::string &line : _frame.Logs())
    missingLogged |= line.find("Missing addons detected: NoSuchAddon") != std::string::npos;
  EXPECT_TRUE(missingLogged);
}

TEST_F(WorldSaveGameTest, WaitingScriptsContinueAfterALoadAndAHostileEntryDropsOnlyItsScript)
{
  // A scheduled and a line-based script, both waiting for "go" in the mission namespace, and
  // a scheduled script that asked not to be saved.
  auto start = [](World &w) {
    GameDataNamespace *space = w.GetMissionNamespace();
    space->VarSet("go", GameValue(false), false);
    GameValue code(new GameDataCode(GGameState, RefString("waitUntil {go}; vmDone = 1"), space));
    w.AddScript(new ScriptVM(static_cast<GameDataCode *>(code.GetData()), GameValue(), space), false);
    GameValue unsaved(new GameDataCode(GGameState, RefString("disableSerialization; waitUntil {false}"), space));
    w.AddScript(new ScriptVM(static_cast<GameDataCode *>(unsaved.GetData()), GameValue(), space), false);
    AutoArray<RefString> lines;
    lines.Add(RefString("@go"));
    lines.Add(RefString("sqsDone = 1"));
    w.AddSQSScript(new Script(lines, GameValue(), space, -1), false);
    w.SimulateScripts(0.01f, 5.0f);
  };
  start(*_world);
  ASSERT_EQ(_world->GetScriptCount(), 2);
  ASSERT_EQ(_world->GetSQSScriptCount(), 1);
  std::string saved = SaveText(*_world);
  ASSERT_NE(saved.find("class Scripts"), std::string::npos);
  ASSERT_NE(saved.find("class VMs"), std::string::npos);
  EXPECT_EQ(saved.find("disableSerialization"), std::string::npos) << "the unflagged script is not saved";

  // Runs the loaded world's scripts with "go" set and answers whether "vmDone" and "sqsDone"
  // were set (names are kept in lower case).
  auto finish = [this] {
    GameDataNamespace *space = _world->GetMissionNamespace();
    space->VarSet("go", GameValue(true), false);
    _world->SimulateScripts(0.01f, 5.0f);
    std::string done;
    for (const char *name : {"vmdone", "sqsdone"})
    {
      GameValue value;
      done += space->VarGet(name, value) && value.GetScalar() == 1.0f ? "1" : "-";
    }
    return done;
  };
  struct
  {
    const char *name;
    std::string text;
    const char *done; // "vmDone" and "sqsDone" after the load: 1 ran, - did not
  } cases[] = {
      {"as saved", saved, "11"},
      {"scheduled script without its context", Replace(saved, "class Context", "class Contextx"), "-1"},
      {"line script without its start time", Replace(saved, "baseTime=", "baseTimex="), "1-"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    NewWorld();
    _frame.Clear();
    std::string name = "saves\\scripts" + std::to_string(&c - cases) + ".fps";
    WriteText(name.c_str(), c.text);
    ASSERT_EQ(_world->LoadFromFile(name.c_str(), false), LSOK);
    EXPECT_EQ(finish(), c.done);
    bool dropped = false;
    for (const std::string &line : _frame.Reports())
      dropped |= line.find("script dropped") != std::string::npos;
    EXPECT_EQ(dropped, std::string(c.done) != "11");
    EXPECT_FALSE(HasFatal(_frame));
  }
}

TEST_F(WorldSaveGameTest, SaveKindsNameTheirFiles)
{
  Populate(*_world);
  struct
  {
    int32_t kind;
    bool multiplayer;
    const char *file;
  } kinds[] = {{0, false, "saves/autosave.fps"}, {2, false, "saves/continue.fps"}, {5, false, "saves/save4.fps"},
               {5, true, "saves/mpsave4.fps"},   {7, false, "saves/save6.fps"}};
  for (const auto &k : kinds)
  {
    GetNetworkManager().SetMultiplayerGame(k.multiplayer);
    _world->SetSavePending(true);
    EXPECT_TRUE(_world->SaveGame(k.kind)) << k.file;
    EXPECT_FALSE(_world->IsSavePending());
    EXPECT_TRUE(FileExistsOnDisk(k.file)) << k.file;
  }
  GetNetworkManager().SetMultiplayerGame(false);
  EXPECT_STREQ(World::GetSaveKindName(3), "Usersave2");

  // The saved kind loads back.
  NewWorld();
  EXPECT_EQ(_world->LoadGame(5, false), LSOK);
  EXPECT_EQ(_world->GetVehicles().Size(), 2);
  EXPECT_EQ(_world->LoadGame(4, false), LSFileNotFound);

  // Kinds outside 0 to 7 neither save nor load.
  for (int32_t kind : {8, -1})
  {
    _frame.Clear();
    EXPECT_FALSE(_world->SaveGame(kind));
    EXPECT_EQ(_world->LoadGame(kind, false), LSFileNotFound);
    ASSERT_EQ(_frame.Logs().size(), 2u);
    EXPECT_EQ(_frame.Logs()[0], "Save game type");
  }
  // Without a save folder nothing is saved or loaded.
  SetSaveDirectory("");
  EXPECT_FALSE(_world->SaveGame(1));
  EXPECT_EQ(_world->LoadGame(5, false), LSFileNotFound);
}

} // namespace

TEST_F(WorldSaveGameTest, ALoadSetsAmbientLifeUpAgainBetweenItsPasses)
{
  AmbLifeManager::SetDedicatedServerQuery([] { return false; });
  ParamFile config;
  ASSERT_EQ(ParseConfigText(config, "class CfgVehicles { class Gull {}; };"
                                    "class CfgWorlds { class abel { class Ambient { class Birds {"
                                    " radius = 50; cost = \"5\"; class Species {"
                                    " class Gull { cost = 1; probability = \"1\"; }; }; }; }; }; };"),
            0);
  GetGameConfig().Update(config, true);
  ASSERT_TRUE(SetWorldName("abel"));
  // Fills the areas around a camera and answers the creatures made.
  auto fill = [this]
  {
    int32_t before = _world->GetAnimals().Size();
    _world->GetAmbLife().Reset(Vector3P(100, 0, 100));
    return _world->GetAnimals().Size() - before;
  };
  _world->InitAmbientLifeOfWorld();
  ASSERT_EQ(_world->GetAmbLife().GetAreas().Size(), 1);
  int32_t created = fill();
  ASSERT_GT(created, 0);
  ASSERT_TRUE(_world->SaveToFile("saves\\ambient.fps"));

  NewWorld();
  ASSERT_EQ(_world->GetAmbLife().GetAreas().Size(), 0);
  ASSERT_EQ(_world->LoadFromFile("saves\\ambient.fps", false), LSOK);
  ASSERT_EQ(_world->GetAmbLife().GetAreas().Size(), 1);
  EXPECT_STREQ(_world->GetAmbLife().GetAreas()[0]->GetName().Text(), "Birds");
  EXPECT_EQ(fill(), created);
  _world->Clear();
  SetWorldName("");
  VehicleTypes.Clear();
  AmbLifeManager::SetDedicatedServerQuery(nullptr);
}

TEST_F(WorldSaveGameTest, SavingAndLoadingShowTheirProgressThroughTheSlot)
{
  // A display in the core's slot sees the blocks the world starts and ends.
  struct Display : public IProgressDisplay
  {
    void OnStart(Progress &block) override
    {
      _calls.push_back("start " + std::string(block.GetDisplayClass().Text()));
    }
    void OnAdvance(Progress &) override { _advances++; }
    void OnRefresh(Progress &) override { _refreshes++; }
    void OnFinish(Progress &block) override
    {
      _calls.push_back("finish " + std::string(block.GetDisplayClass().Text()));
    }
    std::vector<std::string> _calls;
    int _advances = 0, _refreshes = 0;
  } display;
  IProgressDisplay *previous = SetProgressDisplay(&display);
  Populate(*_world);
  ASSERT_TRUE(_world->SaveGame(1));
  ASSERT_EQ(_world->LoadGame(1, false), LSOK);
  SetProgressDisplay(previous);
  const std::vector<std::string> expected = {"start RscDisplayNotFreezeBig", "finish RscDisplayNotFreezeBig",
                                             "start RscDisplayLoading", "finish RscDisplayLoading"};
  EXPECT_EQ(display._calls, expected);
  EXPECT_GT(display._refreshes, 0);
  EXPECT_GT(display._advances, 0) << "the saved entities add expected work";
}
