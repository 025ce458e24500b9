// The world's frame against the displays, the network manager and the other subsystems it
// calls: the simulation-enabled and world-active queries, what a frame runs with simulation
// on and off, the pending save and display refresh, the state machines, the radio
// channels, network players as importance points and the mission end check.
#include "ai/AICenter.h"
#include "ai/FSM.h"
#include "ai/SensorList.h"
#include "landscape/Landscape.h"
#include "network/NetworkClient.h"
#include "network/NetworkManager.h"
#include "objects/AttachedOnVehicle.h"
#include "soldier/Person.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/TestDisplay.h"
#include "ui/InGameUI.h"
#include "ui/Input.h"
#include "core/Progress.h"
#include "ui/TitleEffect.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
int64_t FrameNowUs = 0;
int64_t FrameClock() { return FrameNowUs; }

// Gives the network manager a client whose server and client states the test sets, and
// puts the manager's own client back after each test.
struct NetworkStates
{
  NetworkStates() : _previous(GetNetworkManager()._client) { GetNetworkManager()._client = &_client; }
  ~NetworkStates() { GetNetworkManager()._client = _previous; }
  void Set(int32_t serverState, int32_t clientState)
  {
    _client.SetServerState(serverState);
    _client.SetClientState(clientState);
  }
  NetworkClient _client;
  NetworkClient *_previous;
};

struct WorldFrameFixture : public ::testing::Test
{
  void SetUp() override
  {
    FrameNowUs = 0;
    GGameClockMs = 0;
    world = new World(nullptr);
    world->SetRealTimeSource(FrameClock);
    display = new TestDisplay;
    world->SetDisplay(display);
  }
  void TearDown() override
  {
    delete world;
    delete landscape;
  }
  void Frame(float frameTime)
  {
    bool draw = false, second = false;
    world->Simulate(frameTime, draw, second);
  }
  // A landscape, so that the frame maintains the lists and runs the AI and sound step.
  void AddLandscape()
  {
    landscape = new Landscape(nullptr, world);
    world->SetLandscape(landscape);
  }
  World *world = nullptr;
  TestDisplay *display = nullptr; // held by the world
  Landscape *landscape = nullptr;
  NetworkStates network;
};

TEST_F(WorldFrameFixture, SimulationIsEnabledByTheNetworkStatesOrByTheDisplays)
{
  struct Case
  {
    const char *name;
    int32_t mode, serverState, clientState;
    bool loading, messageBox, userDialogAllows, dialogAllows, hasDisplay, displayAllows;
    bool enabled;
  };
  const Case cases[] = {
      {"local game under its display", 1, 0, 0, false, false, true, true, true, true, true},
      {"no display", 1, 0, 0, false, false, true, true, false, true, false},
      {"display forbids", 1, 0, 0, false, false, true, true, true, false, false},
      {"loading display", 1, 0, 0, true, false, true, true, true, true, false},
      {"message box", 1, 0, 0, false, true, true, true, true, true, false},
      {"user dialog forbids", 1, 0, 0, false, false, false, true, true, true, false},
      {"a dialog forbids", 1, 0, 0, false, false, true, false, true, true, false},
      {"intro under its display", 2, 0, 0, false, false, true, true, true, true, true},
      {"network game playing", 0, 7, 10, false, false, true, true, true, true, true},
      {"network game playing late", 0, 8, 10, false, false, true, true, true, true, true},
      {"network game ignores displays", 0, 7, 10, true, true, false, false, false, false, true},
      {"network game not playing", 0, 6, 10, false, false, true, true, true, true, false},
      {"network game between missions", 0, 7, 9, false, false, true, true, true, true, false},
  };
  for (const Case &c : cases)
  {
    World local(nullptr);
    local.SetMode(c.mode);
    network.Set(c.serverState, c.clientState);
    local.SetLoadingDisplayShown(c.loading);
    if (c.messageBox)
      local.SetMessageBox(new TestDisplay);
    local.SetUserDialog(new TestDisplay(-1, c.userDialogAllows));
    local.AddDialog(new TestDisplay);
    local.AddDialog(new TestDisplay(-1, c.dialogAllows));
    if (c.hasDisplay)
      local.SetDisplay(new TestDisplay(-1, c.displayAllows));
    EXPECT_EQ(local.IsSimulationEnabled(), c.enabled) << c.name;
  }
}

TEST_F(WorldFrameFixture, WorldIsActiveByTheDisplaysTheMapAndTheProgress)
{
  struct Case
  {
    const char *name;
    bool loading, progress, mapShown, hasMap, mapAllows, secondProgress, dialogAllows, hasDisplay, displayAllows;
    bool active;
  };
  const Case cases[] = {
      {"display allows", false, false, false, false, true, false, true, true, true, true},
      {"no display", false, false, false, false, true, false, true, false, true, false},
      {"display forbids", false, false, false, false, true, false, true, true, false, false},
      {"loading display", true, false, false, false, true, false, true, true, true, false},
      {"progress block shown", false, true, false, false, true, false, true, true, true, false},
      {"second progress display", false, false, false, false, true, true, true, true, true, false},
      {"map shown over the second progress display", false, false, true, false, true, true, true, true, true, true},
      {"map display allows", false, false, true, true, true, false, true, true, true, true},
      {"map display forbids", false, false, true, true, false, false, true, true, true, false},
      {"a dialog forbids", false, false, false, false, true, false, false, true, true, false},
  };
  for (const Case &c : cases)
  {
    World local(nullptr);
    local.SetLoadingDisplayShown(c.loading);
    Ref<Progress> progress = c.progress ? StartProgress(RefString("loading"), "") : Ref<Progress>();
    local.ShowMap(c.mapShown);
    if (c.hasMap)
      local.SetMapDisplay(new TestDisplay(-1, true, c.mapAllows));
    if (c.secondProgress)
      local.SetSecondProgressDisplay(new TestDisplay);
    local.AddDialog(new TestDisplay(-1, true, c.dialogAllows));
    if (c.hasDisplay)
      local.SetDisplay(new TestDisplay(-1, true, c.displayAllows));
    EXPECT_EQ(local.IsActive(), c.active) << c.name;
    FinishProgress(progress.GetRef());
  }
}

TEST_F(WorldFrameFixture, DisabledSimulationRunsInputUINetworkAndSoundButNoAIOrAmbientLife)
{
  AddLandscape();
  world->SetUI(new InGameUI);
  world->SetCenter(0, new AICenter(0));
  NetworkManager &net = GetNetworkManager();
  for (bool enabled : {false, true})
  {
    display->_simulation = enabled;
    int32_t inputUpdates = GInput._updates, inputFrame = GInput._frameNumber;
    int32_t uiSteps = world->GetUI()->_steps;
    int32_t netSteps = net._steps, polls = net._polls, soundSteps = net._soundSteps;
    int32_t ambient = world->GetAmbLife().GetSteps();
    int32_t updates = world->GetCenter(0)->GetPeriodicUpdates();
    int32_t sensorUpdates = world->GetSensorList()->GetUpdates();
    Frame(0.05f);
    EXPECT_EQ(GInput._updates, inputUpdates + 1) << enabled;
    EXPECT_EQ(GInput._frameNumber, inputFrame + 1) << enabled;
    EXPECT_EQ(world->GetUI()->_steps, uiSteps + 1) << enabled;
    EXPECT_EQ(net._steps, netSteps + 1) << enabled;
    EXPECT_EQ(net._polls, polls + 6) << enabled;
    EXPECT_EQ(net._soundSteps, soundSteps + 1) << enabled;
    EXPECT_EQ(world->GetAmbLife().GetSteps(), ambient + (enabled ? 1 : 0));
    EXPECT_EQ(world->GetCenter(0)->GetPeriodicUpdates(), updates + (enabled ? 1 : 0));
    EXPECT_EQ(world->GetSensorList()->GetUpdates(), sensorUpdates + (enabled ? 1 : 0));
  }
  // Without a landscape no AI or sound step runs.
  world->SetLandscape(nullptr);
  int32_t soundSteps = net._soundSteps;
  int32_t updates = world->GetCenter(0)->GetPeriodicUpdates();
  Frame(0.05f);
  EXPECT_EQ(net._soundSteps, soundSteps);
  EXPECT_EQ(world->GetCenter(0)->GetPeriodicUpdates(), updates);
}

TEST_F(WorldFrameFixture, InputEventsAndTheKeyCombinationAreHandledOnce)
{
  int32_t delivered = GInput._keyEventsDelivered;
  GInput.SetKeyEventPending();
  GInput._keyCombinationState = Input::KeyCombinationPreload;
  Frame(0.02f);
  Frame(0.02f);
  EXPECT_EQ(GInput._keyEventsDelivered, delivered + 1);
  EXPECT_EQ(GInput._keyCombinationState, 0);
  EXPECT_EQ(world->GetScenePreloadRequests(), 1);
}

TEST_F(WorldFrameFixture, PendingRefreshFindsTheMissionDisplayDownTheChainOnce)
{
  auto *child = new TestDisplay(AbstractOptionsUI::IDDMission);
  auto *grandChild = new TestDisplay(AbstractOptionsUI::IDDMission);
  child->_child = grandChild;
  display->_child = child;
  world->RequestMissionDisplayRefresh();
  Frame(0.02f);
  Frame(0.02f);
  EXPECT_EQ(display->_refreshes, 0);
  EXPECT_EQ(child->_refreshes, 1);
  EXPECT_EQ(grandChild->_refreshes, 0);
}

TEST_F(WorldFrameFixture, PendingSaveCanSwitchSavingOffAfterIt)
{
  world->RequestSave(false);
  Frame(0.02f);
  EXPECT_TRUE(world->IsSavingEnabled());
  world->RequestSave(true);
  Frame(0.02f);
  EXPECT_FALSE(world->IsSavingEnabled());
  // The switch-off request went with the save.
  world->RequestSave(false);
  Frame(0.02f);
  EXPECT_FALSE(world->IsSavingEnabled());
}

// A state machine that finishes after a number of updates and records its order.
std::vector<int32_t> UpdateOrder;
int32_t MachinesAlive = 0;
class CountingFSM : public FSM
{
public:
  CountingFSM(int32_t id, int32_t updates) : _id(id), _left(updates) { MachinesAlive++; }
  ~CountingFSM() override { MachinesAlive--; }
  bool Update(void *context) override
  {
    EXPECT_EQ(context, nullptr);
    UpdateOrder.push_back(_id);
    return --_left <= 0;
  }
  int32_t _id, _left;
};

TEST_F(WorldFrameFixture, StateMachinesRunOldestFirstAndLeaveWhenFinished)
{
  UpdateOrder.clear();
  MachinesAlive = 0;
  world->AddFSM(new CountingFSM(1, 1));
  world->SimulateScripts(0.1f, 1.0f); // machine 1 finishes
  world->AddFSM(new CountingFSM(2, 3));
  world->AddFSM(new CountingFSM(3, 3));
  EXPECT_EQ(MachinesAlive, 2);
  EXPECT_EQ(world->GetFSMCount(), 2);
  // Both run when the budget allows (equal ages keep the order of addition here).
  world->SimulateScripts(0.1f, 1.0f);
  EXPECT_EQ(UpdateOrder, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(world->GetNextFSMId(), 1);
  EXPECT_EQ(world->NewFSMId(), 1);
  EXPECT_EQ(world->NewFSMId(), 2);
  // The clear destroys the machines that are still running and restarts the identifiers.
  world->Clear();
  EXPECT_EQ(MachinesAlive, 0);
  EXPECT_EQ(world->GetFSMCount(), 0);
  EXPECT_EQ(world->GetNextFSMId(), 1);
}

TEST_F(WorldFrameFixture, TheFirstStateMachineRunsEvenWithoutBudgetAndTheOthersWait)
{
  UpdateOrder.clear();
  MachinesAlive = 0;
  // Each update costs 1 ms of real time against a budget of 0.5 ms.
  class SlowFSM : public CountingFSM
  {
  public:
    using CountingFSM::CountingFSM;
    bool Update(void *context) override
    {
      FrameNowUs += 1000;
      return CountingFSM::Update(context);
    }
  };
  world->AddFSM(new SlowFSM(1, 10));
  world->AddFSM(new SlowFSM(2, 10));
  world->SimulateScripts(0.1f, 0.0005f);
  world->SimulateScripts(0.1f, 0.0005f);
  world->SimulateScripts(0.1f, 0.0005f);
  // One runs per call, the one that waited longest first (equal ages in the first call
  // keep the order of addition).
  EXPECT_EQ(UpdateOrder, (std::vector<int32_t>{1, 2, 1}));
  world->Clear();
  EXPECT_EQ(MachinesAlive, 0);
}

TEST_F(WorldFrameFixture, RadioChannelsOfTheSidesStepButNotTheLogicCenters)
{
  AICenter *east = new AICenter(0);
  east->GetGroups().Add(Ref<AIGroup>(new AIGroup));
  east->GetGroups().Add(Ref<AIGroup>());
  world->SetCenter(0, east);
  AICenter *logic = new AICenter(7);
  logic->GetGroups().Add(Ref<AIGroup>(new AIGroup));
  world->SetCenter(4, logic);
  world->SimulateAI(0.2f); // two steps
  EXPECT_EQ(world->GetGlobalRadio().GetSteps(), 2);
  EXPECT_EQ(east->GetSideChannel().GetSteps(), 2);
  EXPECT_EQ(east->GetCommandChannel().GetSteps(), 2);
  EXPECT_EQ(east->GetGroups()[0]->GetRadio().GetSteps(), 2);
  EXPECT_EQ(logic->GetSideChannel().GetSteps(), 0);
  EXPECT_EQ(logic->GetGroups()[0]->GetRadio().GetSteps(), 0);
}

TEST_F(WorldFrameFixture, ThePlayerHearsTheGlobalRadioOnlyWhenEnabledAndAlive)
{
  struct Case
  {
    int32_t mode;
    bool enableRadio, audible;
  };
  // In a local game the player here has no living brain, so nothing is heard; a network
  // game and an intro hear the global channel while the radio is on.
  const Case cases[] = {{0, true, true}, {0, false, false}, {1, true, false}, {2, true, true}};
  for (const Case &c : cases)
  {
    world->SetMode(c.mode);
    world->EnableRadio(c.enableRadio, true);
    world->UpdatePlayerRadio();
    EXPECT_EQ(world->GetGlobalRadio().IsAudible(), c.audible) << c.mode << c.enableRadio;
    EXPECT_EQ(world->GetPlayerSideChannel(), nullptr);
    EXPECT_EQ(world->GetPlayerCommandChannel(), nullptr);
    EXPECT_EQ(world->GetPlayerGroupChannel(), nullptr);
    EXPECT_EQ(world->GetPlayerVehicleChannel(), nullptr);
  }
}

TEST_F(WorldFrameFixture, NetworkPlayersAreImportancePointsAndANearOneStandsInForTheViewer)
{
  world->SetMode(0);
  Ref<Entity> camera = new Entity;
  camera->SetPosition(Vector3P(0, 0, 0));
  world->SetCameraOn(camera.GetRef());
  Ref<Person> player = new Person;
  player->SetRemotePlayer(5);
  ASSERT_TRUE(world->AddVehicle(player.GetRef()));
  Ref<Person> unit = new Person; // no player drives it
  unit->SetPosition(Vector3P(1, 0, 0));
  ASSERT_TRUE(world->AddVehicle(unit.GetRef()));
  Ref<Person> passenger = new Person; // a player outside the landscape (in a vehicle)
  passenger->SetRemotePlayer(6);
  passenger->SetPosition(Vector3P(0, 0, 3000));
  world->AddOutVehicle(passenger.GetRef());

  struct Case
  {
    float playerX;
    int32_t points;
  };
  const Case cases[] = {{5.0f, 2}, {9.9f, 2}, {10.5f, 3}, {500.0f, 3}};
  for (const Case &c : cases)
  {
    player->SetPosition(Vector3P(c.playerX, 0, 0));
    World::ImportancePoints points;
    world->GetImportancePoints(points);
    ASSERT_EQ(points.Size(), c.points) << c.playerX;
    EXPECT_EQ(points[0].x, c.playerX);
    EXPECT_EQ(points[1].z, 3000.0f);
    if (c.points == 3)
    {
      EXPECT_EQ(points[2].x, 0.0f);
    }
  }
  // In a local game only the camera object counts.
  world->SetMode(1);
  World::ImportancePoints points;
  world->GetImportancePoints(points);
  ASSERT_EQ(points.Size(), 1);
  EXPECT_EQ(points[0].x, 0.0f);

  // Without a camera object the scene camera is the viewer: alone in a local game, beside
  // the players in a network game.
  world->SetCameraOn(nullptr);
  world->GetScene().SetCamera(Vector3P(0, 50, 700), Vector3P(0, 0, 1), Vector3P(0, 1, 0));
  for (int32_t mode : {1, 0})
  {
    world->SetMode(mode);
    points.Resize(0);
    world->GetImportancePoints(points);
    ASSERT_EQ(points.Size(), mode == 1 ? 1 : 3) << mode;
    EXPECT_EQ(points[points.Size() - 1].z, 700.0f) << mode;
  }
  world->Clear();
}

TEST_F(WorldFrameFixture, EntitiesWithin20MetresOfTheSceneCameraTakeTheirAITimeAtOnce)
{
  struct Counting : public Entity
  {
    void SimulateAI(float deltaT, int32_t &) override { _steps.push_back(deltaT); }
    std::vector<float> _steps;
  };
  world->GetScene().SetCamera(Vector3P(100, 0, 100), Vector3P(0, 0, 1), Vector3P(0, 1, 0));
  Ref<Counting> inside = new Counting, edge = new Counting;
  inside->SetPosition(Vector3P(100, 0, 119.9f));
  edge->SetPosition(Vector3P(100, 0, 120.0f));
  world->GetVehicles().AddWithImportance(VisibleNear, inside.GetRef());
  world->GetVehicles().AddWithImportance(VisibleNear, edge.GetRef());
  // Four sub-steps gather time; the entity near the camera runs with all of it at once.
  for (int i = 0; i < 4; i++)
    world->SimulateVehiclesAI(0.025f, nullptr, 0);
  world->SimulateVehiclesAI(0.025f, nullptr, 20.0f);
  ASSERT_FALSE(inside->_steps.empty());
  EXPECT_NEAR(inside->_steps.back(), 0.125f, 1e-4f);
  EXPECT_TRUE(edge->_steps.empty()) << "20 m is not strictly closer: it waits for its 0.2 s step";
  world->Clear();
}

TEST_F(WorldFrameFixture, MissionEndIsCheckedOnlyWhileTheMissionRuns)
{
  CaptureAppFrame capture;
  world->SetEndMode(3);
  world->SimulateAI(0.1f);
  EXPECT_EQ(world->GetEndMode(), 3);
  world->SetEndMode(0);
  world->SimulateAI(0.1f);
  EXPECT_EQ(world->GetEndMode(), 0);
  EXPECT_FALSE(world->IsEndFlagSet());
  EXPECT_TRUE(capture.Logs().empty());
  world->SetMode(5);
  world->SimulateAI(0.1f);
  EXPECT_EQ(capture.Logs(), (std::vector<std::string>{"Unknown mode"}));
  EXPECT_EQ(world->GetEndMode(), 0);
}

TEST_F(WorldFrameFixture, AttachedObjectsArePlacedAfterEveryEntityStepUntilRemoved)
{
  AttachedOnVehicle first, second;
  world->AddAttached(&first);
  world->AddAttached(&second);
  world->SimulateEntities(0.02f, nullptr);
  world->RemoveAttached(&first);
  world->SimulateEntities(0.02f, nullptr);
  EXPECT_EQ(first._updates, 1);
  EXPECT_EQ(second._updates, 2);
  world->Clear();
  EXPECT_EQ(world->GetAttachedCount(), 0);
}

TEST(WorldTitleEffectTest, BlackInGoesToLayerZeroAndPlainKindsNeedAText)
{
  World world(nullptr);
  world.StartBlackInEffect();
  ASSERT_GE(world.GetCutEffects().Size(), 1);
  ASSERT_TRUE(world.GetCutEffects()[0]);
  EXPECT_EQ(world.GetCutEffects()[0]->GetKind(), TitleBlackIn);

  struct Case
  {
    TitleEffectKind kind;
    const char *text;
    bool created;
  };
  const Case cases[] = {{TitlePlain, "", false},     {TitlePlainDown, "", false}, {TitlePlainNoFade, "", false},
                        {TitlePlain, "Hello", true}, {TitleBlackOut, "", true},   {TitleWhiteIn, "", true}};
  for (const Case &c : cases)
    EXPECT_EQ(bool(CreateTitleEffect(c.kind, c.text, 0)), c.created) << int(c.kind) << " '" << c.text << "'";
}

TEST(WorldTitleEffectTest, ClearKeepsTheTitleEffectsWhileALoadingProgressShows)
{
  World world(nullptr);
  world.SetTitleEffect(new TitleEffect);
  world.StartBlackInEffect();
  Ref<Progress> progress = StartProgress(RefString("loading"), "");
  world.Clear();
  EXPECT_NE(world.GetTitleEffect(), nullptr);
  EXPECT_EQ(world.GetCutEffects().Size(), 1);
  FinishProgress(progress.GetRef());
  world.Clear();
  EXPECT_EQ(world.GetTitleEffect(), nullptr);
  EXPECT_EQ(world.GetCutEffects().Size(), 0);
}

// A camera object that records the camera types it was asked to control.
class CameraObject : public Entity
{
public:
  CameraObject() = default;
  explicit CameraObject(int32_t id) : Entity(id) {}
  void ControlCamera(int32_t type, float deltaT) override
  {
    types.push_back(type);
    locks.push_back(GetPresenceLocks());
    EXPECT_GT(deltaT, 0.0f);
  }
  std::vector<int32_t> types;
  std::vector<int32_t> locks; // the presence locks while the camera was controlled
};

// A camera effect that counts its steps and never finishes.
class RunningEffect : public CameraEffect
{
public:
  RunningEffect() : CameraEffect(nullptr, Matrix4P()) {}
  void Simulate(float) override { steps++; }
  bool IsTerminated() const override { return false; }
  const char *GetType() const override { return "test"; }
  int32_t steps = 0;
};

TEST_F(WorldFrameFixture, CameraControlsRunOnlyWhenNothingCoversTheCamera)
{
  struct Case
  {
    const char *name;
    bool displayAllows, mapShown, secondProgress, effect;
    bool controlled;
  };
  const Case cases[] = {
      {"free view", true, false, false, false, true},
      {"display stops simulation", false, false, false, false, false},
      {"map shown", true, true, false, false, false},
      {"second progress display", true, false, true, false, false},
      {"camera effect runs instead", true, false, false, true, false},
  };
  for (const Case &c : cases)
  {
    World local(nullptr);
    Ref<CameraObject> camera = new CameraObject;
    local.SetCameraOn(camera.GetRef());
    local.SetDisplay(new TestDisplay(-1, c.displayAllows));
    local.ShowMap(c.mapShown);
    if (c.secondProgress)
      local.SetSecondProgressDisplay(new TestDisplay);
    RunningEffect *effect = c.effect ? new RunningEffect : nullptr;
    local.SetCameraEffect(effect);
    local.ProcessCameraKeys(0.02f);
    EXPECT_EQ(camera->types.size(), c.controlled ? 1u : 0u) << c.name;
    if (effect)
    {
      EXPECT_EQ(effect->steps, 1) << c.name;
    }
    // The camera object is held present while it is controlled; the lock is given back.
    if (c.controlled)
    {
      EXPECT_EQ(camera->locks, std::vector<int32_t>{1}) << c.name;
    }
    EXPECT_EQ(camera->GetPresenceLocks(), 0) << c.name;
  }
}

TEST_F(WorldFrameFixture, AStaticMapCameraObjectIsFoundAgainByItsIdentifierAndStaysPresent)
{
  AddLandscape();
  Landscape *previous = GLandscape;
  GLandscape = landscape;
  // A static map object: its identifier names its landscape cell.
  Ref<CameraObject> fixed = new CameraObject(MakeStaticObjectId(1, 2, 0));
  fixed->SetKind(1);
  fixed->SetPosition(Vector3P(75, 0, 125));
  landscape->AddObject(fixed.GetRef());
  ASSERT_EQ(landscape->GetObject(fixed->GetObjectId()), fixed.GetRef());
  EXPECT_TRUE(fixed->IsRestorableById());
  EXPECT_EQ(fixed->GetNetworkId().creator, 1);
  EXPECT_EQ(fixed->GetNetworkId().id, fixed->GetObjectId());
  world->SetCameraOn(fixed.GetRef());
  world->ProcessCameraKeys(0.02f);
  EXPECT_EQ(fixed->types.size(), 1u);
  EXPECT_EQ(fixed->locks, std::vector<int32_t>{1});
  EXPECT_EQ(fixed->GetPresenceLocks(), 0);
  EXPECT_EQ(world->GetCameraOn(), fixed.GetRef());
  GLandscape = previous;
}
} // namespace
