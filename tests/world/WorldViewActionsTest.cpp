// The view actions of the frame: the person view, optics and tactical view move the chosen
// camera type, the map actions open and close the map, and the compass, watch and GPS
// actions set the display flags that the map display allows.
#include "objects/EntityAI.h"
#include "tests/support/TestDisplay.h"
#include "network/NetworkManager.h"
#include "ui/InGameUI.h"
#include "ui/Input.h"
#include "ui/TitleEffect.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace
{

// A vehicle with a commander, optics it may force on him, and a count of view changes.
class Vehicle : public EntityAI
{
public:
  Vehicle() : EntityAI(nullptr) {}
  Object *GetCommanderPerson() const override { return _commander; }
  bool IsForcedOptics(const Object *, int32_t camType) const override
  {
    return camType == World::CamInternal ? _forceInternal : (camType == World::CamExternal ? _forceExternal : false);
  }
  void OnViewChanged() override { _viewChanges++; }
  Object *_commander = nullptr;
  bool _forceInternal = false;
  bool _forceExternal = false;
  int32_t _viewChanges = 0;
};

struct WorldViewActionsTest : public ::testing::Test
{
  void SetUp() override
  {
    GInput.Update();
    world.SetDisplay(display.GetRef());
    world.SetMapDisplay(map.GetRef());
    vehicle->_commander = person.GetRef();
  }
  void TearDown() override
  {
    GInput.Update();
    for (int32_t action = Input::ActionCompass; action <= Input::ActionMiniMapToggle; action++)
      SetActionAnalog(action, 0);
  }
  // Puts the camera on the vehicle with the chosen type and preference for third person.
  void Start(int32_t type, bool external)
  {
    int32_t side = external ? World::CamExternal : World::CamInternal;
    world.SwitchCameraTo(vehicle.GetRef(), side, false);
    world.SetChosenCameraType(type);
  }

  World world{nullptr};
  Ref<TestDisplay> display{new TestDisplay(46)};
  Ref<TestDisplay> map{new TestDisplay};
  Ref<Object> person{new Object};
  Ref<Vehicle> vehicle{new Vehicle};
};

TEST_F(WorldViewActionsTest, CameraActionsMoveTheChosenType)
{
  constexpr int32_t I = World::CamInternal, G = World::CamGunner, E = World::CamExternal;
  struct Case
  {
    const char *_name;
    int32_t _action, _type;
    bool _external, _forceInternal, _forceExternal;
    int32_t _expectType;
    bool _expectExternal;
    int32_t _viewChanges;
  } cases[] = {
      {"person view to third person", Input::ActionPersonView, I, false, false, false, E, true, 1},
      {"person view to first person", Input::ActionPersonView, E, true, false, false, I, false, 1},
      {"person view out of optics keeps the side", Input::ActionPersonView, G, true, false, false, E, true, 0},
      {"optics on", Input::ActionOptics, I, false, false, false, G, false, 0},
      {"optics off to first person", Input::ActionOptics, G, false, false, false, I, false, 0},
      {"optics off where third person forces them", Input::ActionOptics, G, true, false, true, I, false, 0},
      {"forced in first person: third person", Input::ActionOptics, I, false, true, false, E, true, 0},
      {"forced on both sides: nothing", Input::ActionOptics, I, false, true, true, I, false, 0},
      {"tactical view alone: nothing", Input::ActionTacticalView, E, true, false, false, E, true, 0},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c._name);
    vehicle->_forceInternal = vehicle->_forceExternal = false;
    Start(c._type, c._external);
    vehicle->_forceInternal = c._forceInternal;
    vehicle->_forceExternal = c._forceExternal;
    vehicle->_viewChanges = 0;
    GInput.TriggerAction(c._action);
    world.ProcessCameraControls(0.1f);
    EXPECT_EQ(world.GetChosenCameraType(), c._expectType);
    EXPECT_EQ(world.IsCameraExternal(), c._expectExternal);
    EXPECT_EQ(vehicle->_viewChanges, c._viewChanges);
    EXPECT_FALSE(GInput.ActionTriggered(c._action)) << "the action is consumed";
  }
}

TEST_F(WorldViewActionsTest, MapActionsOpenAndCloseTheMapUnlessADisplayIsOverIt)
{
  Start(World::CamInternal, false);
  GInput.TriggerAction(Input::ActionShowMap);
  world.ProcessCameraControls(0.1f);
  EXPECT_TRUE(world.IsMapVisible());
  // The person view while the map is open goes to the first person and closes the map.
  GInput.TriggerAction(Input::ActionPersonView);
  world.ProcessCameraControls(0.1f);
  EXPECT_FALSE(world.IsMapVisible());
  EXPECT_EQ(world.GetChosenCameraType(), World::CamInternal);

  world.ShowMap(true);
  map->_child = new TestDisplay;
  GInput.TriggerAction(Input::ActionHideMap);
  world.ProcessCameraControls(0.1f);
  EXPECT_TRUE(world.IsMapVisible()) << "a display over the map has the input";
  map->_child = nullptr;
  world.ProcessCameraControls(0.1f);
  EXPECT_FALSE(world.IsMapVisible());
  // While the world does not simulate, no action is read.
  display->_simulation = false;
  GInput.TriggerAction(Input::ActionShowMap);
  world.ProcessCameraControls(0.1f);
  EXPECT_FALSE(world.IsMapVisible());
}

TEST_F(WorldViewActionsTest, CompassWatchAndGPSShowWhileHeldOrToggledAndAllowed)
{
  Start(World::CamInternal, false);
  SetActionAnalog(Input::ActionCompass, 1.0f);
  GInput.TriggerAction(Input::ActionWatchToggle);
  world.ReadViewInputs(0.1f);
  EXPECT_TRUE(world.IsCompassShown());
  EXPECT_TRUE(world.IsWatchShown());
  EXPECT_FALSE(world.IsGPSShown());
  // Released compass goes; the toggled watch stays until toggled again.
  SetActionAnalog(Input::ActionCompass, 0);
  world.ReadViewInputs(0.1f);
  EXPECT_FALSE(world.IsCompassShown());
  EXPECT_TRUE(world.IsWatchShown());
  GInput.TriggerAction(Input::ActionWatchToggle);
  GInput.TriggerAction(Input::ActionMiniMapToggle);
  world.ReadViewInputs(0.1f);
  EXPECT_FALSE(world.IsWatchShown());
  EXPECT_TRUE(world.IsGPSShown());
  // The map display's switch clears the GPS and its toggle; the optics view hides the compass.
  map->_gps = false;
  world.ReadViewInputs(0.1f);
  EXPECT_FALSE(world.IsGPSShown());
  map->_gps = true;
  world.ReadViewInputs(0.1f);
  EXPECT_FALSE(world.IsGPSShown()) << "the toggle was cleared";
  GInput.TriggerAction(Input::ActionCompassToggle);
  world.SetCameraTypeNow(World::CamGunner);
  world.ReadViewInputs(0.1f);
  EXPECT_FALSE(world.IsCompassShown());
  // Without a map display nothing shows.
  world.SetCameraTypeNow(World::CamInternal);
  SetActionAnalog(Input::ActionWatch, 1.0f);
  world.SetMapDisplay(nullptr);
  world.ReadViewInputs(0.1f);
  EXPECT_FALSE(world.IsWatchShown());
}

} // namespace

namespace
{
// A map display that counts how often it is told that the map opens and closes.
class CountingMap : public TestDisplay
{
public:
  void OnMapOpened() override { _opened++; }
  void OnMapClosed() override { _closed++; }
  int32_t _opened = 0, _closed = 0;
};

// A title effect that runs for a set number of steps, recording the time it was given.
class StepEffect : public TitleEffect
{
public:
  explicit StepEffect(int32_t steps) : _left(steps) {}
  bool IsActive() const override { return _left > 0; }
  void Simulate(float deltaT) override { _time += deltaT, _left--; }
  int32_t _left;
  float _time = 0;
};

TEST_F(WorldViewActionsTest, OpeningAndClosingTheMapTellTheMapTheInterfaceAndTheNetwork)
{
  Ref<CountingMap> counting = new CountingMap;
  world.SetMapDisplay(counting.GetRef());
  InGameUI *ui = new InGameUI;
  world.SetUI(ui);
  Start(World::CamInternal, false);
  GInput.TriggerAction(Input::ActionShowMap);
  world.ProcessCameraControls(0.1f);
  ASSERT_TRUE(world.IsMapVisible());
  EXPECT_EQ(counting->_opened, 1);
  EXPECT_STREQ(GetNetworkManager().GetPendingInvitationDisplay().Text(), "RscPendingInvitation");
  world.ShowMap(false);
  EXPECT_FALSE(world.IsMapVisible());
  EXPECT_EQ(counting->_closed, 1);
  EXPECT_EQ(ui->_panelShows, 1);
  EXPECT_STREQ(GetNetworkManager().GetPendingInvitationDisplay().Text(), "RscPendingInvitationInGame");
  world.SetUI(nullptr);
}

TEST_F(WorldViewActionsTest, TheViewStepAdvancesTheEffectsAndRunsTheInterfacesUnitStep)
{
  InGameUI *ui = new InGameUI;
  world.SetUI(ui);
  Start(World::CamInternal, false);
  Ref<StepEffect> title = new StepEffect(2), cut = new StepEffect(1);
  world.SetTitleEffect(title.GetRef());
  world.SetCutEffect(1, cut.GetRef());
  world.ReadViewInputs(0.25f);
  EXPECT_FLOAT_EQ(title->_time, 0.25f);
  EXPECT_FLOAT_EQ(cut->_time, 0.25f);
  EXPECT_EQ(ui->_unitSteps, 1) << "the camera is on an AI-capable vehicle";
  // A finished effect is let go; a cut layer keeps its place.
  world.ReadViewInputs(0.25f);
  world.ReadViewInputs(0.25f);
  EXPECT_EQ(world.GetTitleEffect(), nullptr);
  EXPECT_FLOAT_EQ(title->_time, 0.5f);
  ASSERT_EQ(world.GetCutEffects().Size(), 2);
  EXPECT_EQ(world.GetCutEffects()[1].GetRef(), nullptr);
  EXPECT_EQ(ui->_unitSteps, 3);
  // An intro or a user dialog keeps the interface's step from running; a plain entity gets
  // the entity step.
  world.SetMode(2);
  world.ReadViewInputs(0.1f);
  EXPECT_EQ(ui->_unitSteps, 3);
  world.SetMode(1);
  Ref<Entity> plain = new Entity;
  int32_t type = World::CamInternal;
  world.SwitchCameraTo(plain.GetRef(), type, false);
  world.ReadViewInputs(0.1f);
  EXPECT_EQ(ui->_entitySteps, 1);
  world.SetUserDialog(new TestDisplay);
  world.ReadViewInputs(0.1f);
  EXPECT_EQ(ui->_entitySteps, 1);
  world.SetUserDialog(nullptr);
  world.SwitchCameraTo(nullptr, type, false);
  world.SetUI(nullptr);
}
} // namespace
