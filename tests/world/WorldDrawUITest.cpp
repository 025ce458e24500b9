// The world's user-interface drawing step through a recording engine and recording
// displays: the order of what is drawn, the loading display that hides everything else,
// the stop after the displays on the dedicated server, the multiplayer statistics table
// and the respawn countdowns with their conditions.
#include "ai/AIBrain.h"
#include "ai/AIStats.h"
#include "config/BuiltinStringIds.h"
#include "config/MissionDescription.h"
#include "config/stringtable/Stringtable.h"
#include "network/NetworkClient.h"
#include "network/NetworkManager.h"
#include "shapes/ShapeFrameTable.h"
#include "soldier/Person.h"
#include "tests/app/RecordingEngine.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/CaptureAppFrame.h"
#include "ui/DifficultyTable.h"
#include "ui/Input.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> Drawn; // what the recording displays and entities drew, in order

class RecordingDisplay : public TestDisplay
{
public:
  RecordingDisplay(const char *name, int32_t idd = -1) : TestDisplay(idd), _name(name) {}
  void DrawHUD(Object *, float alpha) override { Drawn.push_back(_name + (alpha == 1.0f ? "" : " faded")); }
  void UpdateAfterDraw() override { Drawn.push_back(_name + " update"); }
  std::string _name;
};

class RecordingUI : public InGameUI
{
public:
  void DrawHUD(Object *, int32_t type) override { Drawn.push_back("hud " + std::to_string(type)); }
  void DrawHUDNonAI(Object *, int32_t) override { Drawn.push_back("hud non-AI"); }
};

class RecordingPerson : public Person
{
public:
  void DrawOpticsOverlay(int32_t type) override { Drawn.push_back("optics " + std::to_string(type)); }
  void DrawInstruments(Person *, int32_t) override { Drawn.push_back("instruments"); }
  void DrawNightVisionOverlay() override { Drawn.push_back("night vision"); }
};

// The colour of the respawn message's background box.
constexpr uint32_t BoxColor = 0x80102030;

class WorldDrawUITest : public EngineFixture
{
protected:
  void SetUp() override
  {
    EngineFixture::SetUp();
    Drawn.clear();
    WriteTestFontFamily();
    ParamClassHandle layout =
        GetGameConfig().AddClass("CfgInGameUI")->AddClass("MPTable")->AddClass("RespawnMessage");
    for (auto [key, value] : {std::pair{"y", 0.4f}, {"size", 0.05f}, {"xBg", 0.25f}, {"yBg", 0.35f},
                              {"wBg", 0.5f}, {"hBg", 0.1f}})
      layout->AddFloat(key, value);
    layout->AddString("font", "testfont");
    AddColor(*layout, "color", {1, 1, 1, 1});
    AddColor(*layout, "colorBg", {0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 0x80 / 255.0f});
    ClearStringtables();
    AddTestString("Global", "STR_RESPAWN_VEHICLE_MESSAGE", "aa %.0f");
    AddTestString("Global", "STR_RESPAWN_MESSAGE", "oo %.0f");
    RegisterBuiltinStringIds();

    _engine = new RecordingEngine();
    _world = new World(_engine);
    GWorld = _world; // the respawn vehicle is looked up in the world's lists
    _world->SetUI(new RecordingUI());
    _world->SetDisplay(new RecordingDisplay("main", 46)); // a local world simulates under a display
    _brain.SetPerson(&_person);
    _person.SetCommanderUnit(&_brain);
    _world->SetCameraOn(&_person);
    _previousClient = GetNetworkManager()._client;
    GetNetworkManager()._client = &_netClient;
    GetNetworkManager().SetClientState(10);
    _netClient.SetRespawnTimesLeft(-1, -1);
    SetNetStats(true);
  }
  void TearDown() override
  {
    _world->SetCameraOn(nullptr);
    GWorld = nullptr;
    delete _world;
    GetNetworkManager()._client = _previousClient;
    SetActionAnalog(UserActionNetworkStats, 0);
    GetMissionDescription().Clear();
    GetDifficultyTable()._levels.Clear();
    ClearStringtables();
    delete _engine; // before the fixture's engine and texture bank go
    EngineFixture::TearDown();
  }
  static void AddColor(ParamEntry &cls, const char *name, std::initializer_list<float> values)
  {
    ParamEntryHandle array = cls.AddArray(name);
    for (float v : values)
      array->AddValueFloat(v);
  }
  static void SetNetStats(bool on)
  {
    DifficultyTable &table = GetDifficultyTable();
    table._levels.Resize(1);
    table._levels[0]._flags[DifficultyNetStats] = on;
    table._current = 0;
  }
  size_t BoxesDrawn() const { return _engine->QuadsOfColor(BoxColor).size(); }

  CaptureAppFrame _frame; // keeps the string registration's reports quiet
  RecordingEngine *_engine = nullptr;
  World *_world = nullptr;
  AIBrain _brain;
  RecordingPerson _person;
  NetworkClient _netClient;                  // the client whose states and respawn times the world reads
  NetworkClient *_previousClient = nullptr; // the manager's own, put back afterwards
};

TEST_F(WorldDrawUITest, StepDrawsInItsOrder)
{
  _world->SetUserDialog(new RecordingDisplay("user dialog"));
  _world->AddDialog(new RecordingDisplay("dialog 1"));
  _world->AddDialog(new RecordingDisplay("dialog 2"));
  _world->SetOverlayDisplay(World::OverlayChatLine, new RecordingDisplay("chat line"));
  _world->SetOverlayDisplay(World::OverlayHint, new RecordingDisplay("hint"));
  _world->SetCameraTypeTransition(1, 2, 1.0f);
  SetShapeFrameEntry(7, 5);
  int64_t total = GetShapeFrameTotal(7);
  _world->DrawUserInterface(true);
  EXPECT_EQ(GetShapeFrameEntry(7), 0);
  EXPECT_EQ(GetShapeFrameTotal(7), total + 5);
  EXPECT_EQ(Drawn, (std::vector<std::string>{"instruments", "night vision", "hud 2", "user dialog", "main", "dialog 2",
                                             "dialog 1", "chat line", "hint", "hint update"}));
  EXPECT_EQ(_engine->_calls, (std::vector<std::string>{"SetBloomAmount 0"})); // the server stops there

  // Inside the vehicle the optics overlay comes first; the map hides both.
  Drawn.clear();
  _world->SetCameraTypeTransition(0, 0, 1.0f);
  _world->DrawUserInterface(false);
  EXPECT_EQ(std::vector<std::string>(Drawn.begin(), Drawn.begin() + 3),
            (std::vector<std::string>{"optics 0", "instruments", "hud 0"}));
}

// The main display, the user dialog and a dialog are each held once: the display that was
// given stops the simulation (and with it the head-up display) and is the one drawn.
TEST_F(WorldDrawUITest, DisplaysThatDecideSimulationAreTheOnesDrawn)
{
  using Setter = void (*)(World &, AbstractOptionsUI *);
  const std::pair<const char *, Setter> cases[] = {
      {"main", [](World &world, AbstractOptionsUI *display) { world.SetDisplay(display); }},
      {"user dialog", [](World &world, AbstractOptionsUI *display) { world.SetUserDialog(display); }},
      {"dialog", [](World &world, AbstractOptionsUI *display) { world.AddDialog(display); }},
  };
  auto drawn = [](const std::string &what) { return std::find(Drawn.begin(), Drawn.end(), what) != Drawn.end(); };
  auto hudDrawn = [] {
    return std::any_of(Drawn.begin(), Drawn.end(), [](const std::string &s) { return s.rfind("hud ", 0) == 0; });
  };
  for (auto [name, set] : cases)
  {
    auto *display = new RecordingDisplay(name);
    set(*_world, display);
    Drawn.clear();
    _world->DrawUserInterface(false);
    EXPECT_TRUE(_world->IsSimulationEnabled()) << name;
    EXPECT_TRUE(hudDrawn()) << name;
    EXPECT_TRUE(drawn(name)) << name;

    display->_simulation = false;
    Drawn.clear();
    _world->DrawUserInterface(false);
    EXPECT_FALSE(_world->IsSimulationEnabled()) << name;
    EXPECT_FALSE(hudDrawn()) << name;
    EXPECT_TRUE(drawn(name)) << name;
    display->_simulation = true;
  }
  // The map display: the shown map's display decides activity and is drawn in place of the HUD.
  auto *map = new RecordingDisplay("map", -1);
  map->_active = false;
  _world->SetMapDisplay(map);
  _world->ShowMap(true);
  Drawn.clear();
  _world->DrawUserInterface(false);
  EXPECT_FALSE(_world->IsActive());
  EXPECT_EQ(Drawn.front(), "map");
  // Without a main display nothing simulates and nothing of it is drawn.
  _world->ShowMap(false);
  _world->SetDisplay(nullptr);
  Drawn.clear();
  _world->DrawUserInterface(false);
  EXPECT_FALSE(_world->IsSimulationEnabled());
  EXPECT_FALSE(drawn("main"));
}

TEST_F(WorldDrawUITest, LoadingDisplayHidesEverythingElse)
{
  _world->SetOverlayDisplay(World::OverlayLoading, new RecordingDisplay("loading"));
  _world->SetOverlayDisplay(World::OverlayHint, new RecordingDisplay("hint"));
  _world->DrawUserInterface(false);
  EXPECT_EQ(Drawn, std::vector<std::string>{"loading"});
  EXPECT_TRUE(_engine->_calls.empty());
}

TEST_F(WorldDrawUITest, StatisticsTableAtTheEndOfTheGameRegardlessOfDifficulty)
{
  SetNetStats(false);
  int32_t before = AIStats::GetMPTablesDrawn();
  GetNetworkManager().SetClientState(11);
  _world->DrawUserInterface(false);
  EXPECT_EQ(AIStats::GetMPTablesDrawn(), before + 1);
}

struct OverlayCase
{
  const char *_what;
  int32_t _lifeState;
  const char *_respawnDialog; // null: absent
  bool _statsKey;
  bool _netStats;
  bool _vehicleQueued;
  float _playerTime, _vehicleTime;
  int32_t _tables;
  size_t _boxes;
};

TEST_F(WorldDrawUITest, RespawnMessagesAndStatisticsTableFollowTheirConditions)
{
  const OverlayCase cases[] = {
      {"alive, nothing queued", 0, nullptr, false, true, false, -1, -1, 0, 0},
      {"alive, key held", 0, nullptr, true, true, false, -1, -1, 1, 0},
      {"key held, difficulty forbids", 0, nullptr, true, false, false, -1, -1, 0, 0},
      {"dead: table and countdown", 2, nullptr, false, true, false, 5, -1, 1, 1},
      {"dead, dialog switched off", 2, "false", false, true, false, 5, -1, 0, 0},
      {"dead, dialog off, key held", 2, "false", true, true, false, 5, -1, 1, 0},
      {"dead, countdown rounds to 0", 2, "1", false, true, false, 0.5f, -1, 1, 0},
      {"vehicle in 0.6 s", 0, nullptr, false, true, true, -1, 0.6f, 0, 1},
      {"vehicle in 0.5 s", 0, nullptr, false, true, true, -1, 0.5f, 0, 0},
      {"vehicle, dialog switched off", 0, "0", false, true, true, -1, 9, 0, 0},
  };
  Ref<Person> vehicle(new Person());
  for (const OverlayCase &c : cases)
  {
    _engine->ClearRecords();
    _brain.SetLifeState(c._lifeState);
    GetMissionDescription().Clear();
    if (c._respawnDialog)
      GetMissionDescription().AddString("respawnDialog", c._respawnDialog);
    SetActionAnalog(UserActionNetworkStats, c._statsKey ? 1.0f : 0.0f);
    SetNetStats(c._netStats);
    vehicle->SetRespawnBrain(c._vehicleQueued ? &_brain : nullptr);
    vehicle->_respawnRequested = c._vehicleQueued;
    _world->GetVehicles().Add(vehicle.GetRef());
    _netClient.SetRespawnTimesLeft(c._playerTime, c._vehicleTime);
    int32_t before = AIStats::GetMPTablesDrawn();
    _world->DrawMultiplayerOverlays();
    EXPECT_EQ(AIStats::GetMPTablesDrawn() - before, c._tables) << c._what;
    EXPECT_EQ(BoxesDrawn(), c._boxes) << c._what;
    if (c._boxes)
      EXPECT_FALSE(_engine->QuadsOfColor(0xFFFFFFFF).empty()) << c._what; // the text
    _world->GetVehicles().Clear();
  }
  // Not while the game is not running, nor under a display other than the mission's.
  GetNetworkManager().SetClientState(9);
  _brain.SetLifeState(2);
  _netClient.SetRespawnTimesLeft(5, -1);
  _engine->ClearRecords();
  _world->DrawMultiplayerOverlays();
  EXPECT_EQ(BoxesDrawn(), 0u);
  GetNetworkManager().SetClientState(10);
  _world->SetDisplay(new RecordingDisplay("other", 12));
  _world->DrawMultiplayerOverlays();
  EXPECT_EQ(BoxesDrawn(), 0u);
}

} // namespace
