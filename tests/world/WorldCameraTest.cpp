// The player and camera links, the view camera's placement with the third-person collision,
// the camera-type controls and their transition, the user-interface step's keys, buttons
// and chat channel, and the scene preload in local and network games.
#include "ai/AIBrain.h"
#include "ai/AIStats.h"
#include "ai/FSM.h"
#include "landscape/Landscape.h"
#include "objects/EntityAI.h"
#include "script/GameDataCode.h"
#include "script/GameDataNamespace.h"
#include "script/GameDataString.h"
#include "script/GameState.h"
#include "script/scripts/Script.h"
#include "script/scripts/ScriptVM.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestDisplay.h"
#include "textures/TexMaterial.h"
#include "ui/Input.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <vector>

namespace
{

// A vehicle with a commander and optics that it may force on him.
class TestVehicle : public EntityAI
{
public:
  TestVehicle() : EntityAI(nullptr) {}
  Object *GetCommanderPerson() const override { return _commander; }
  bool IsForcedOptics(const Object *, int32_t camType) const override
  {
    return camType == World::CamInternal ? _forceInternal : (camType == World::CamExternal ? _forceExternal : false);
  }
  float GetCameraFOV() const override { return _fov; }
  Object *_commander = nullptr;
  bool _forceInternal = false;
  bool _forceExternal = false;
  float _fov = 1.0f;
};

// An axis-aligned box of the given view density: a map object whose model bounds the box.
class Box : public Object
{
public:
  Box(const Vector3P &min, const Vector3P &max, float density) : _min(min), _max(max), _density(density)
  {
    SetPosition((min + max) * 0.5f);
    SetKind(TypePrimary);
    Ref<LODShape> shape(new LODShape());
    Vector3P half = (max - min) * 0.5f;
    shape->_minMax[0] = -half;
    shape->_minMax[1] = half;
    shape->_boundingSphere = half.Size();
    SetShape(shape.GetRef());
  }
  float GetViewDensity() const override { return _density; }
  bool IntersectSegment(const Vector3P &begin, const Vector3P &end, float &t) const override
  {
    float t0 = 0, t1 = 1;
    for (int i = 0; i < 3; i++)
    {
      float d = end[i] - begin[i];
      if (std::fabs(d) < 1e-9f)
      {
        if (begin[i] < _min[i] || begin[i] > _max[i])
          return false;
        continue;
      }
      float a = (_min[i] - begin[i]) / d, b = (_max[i] - begin[i]) / d;
      t0 = std::max(t0, std::min(a, b));
      t1 = std::min(t1, std::max(a, b));
    }
    if (t0 > t1)
      return false;
    t = t0;
    return true;
  }
  Vector3P _min, _max;
  float _density;
};

uint32_t GTick = 1000;
uint32_t TestTick() { return GTick; }
int64_t GRealUs = 0;
int64_t TestRealTime() { return GRealUs += 1000; }

// A display that takes every key and records it.
class Keys : public TestDisplay
{
public:
  bool DoKeyDown(int32_t key) override
  {
    _downs.push_back({key, GTick});
    return true;
  }
  bool DoKeyUp(int32_t key) override
  {
    _ups.push_back(key);
    return true;
  }
  std::vector<std::pair<int32_t, uint32_t>> _downs;
  std::vector<int32_t> _ups;
};

class WorldCameraTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    GTick = 1000;
    GRealUs = 0;
    GInput.Clear();
    _world.SetLandscape(&_land);
    _world.SetTickSource(TestTick);
    _world.SetRealTimeSource(TestRealTime);
    _vehicle->SetPosition(Vector3P(800, 0, 800));
    _vehicle->_commander = _person.GetRef();
  }
  void TearDown() override
  {
    GPreloadStartedHandler = GameValue();
    GPreloadFinishedHandler = GameValue();
    GInput.Clear();
  }
  void SwitchTo(Object *object, int32_t type)
  {
    _world.SwitchCameraTo(object, type, false);
  }
  // Holds every preload back for real: the terrain material of every cell is still being
  // read.
  void HoldPreloadsBack()
  {
    {
      TempFolder folder;
      std::ofstream("waiting.qzmat") << "PixelShaderID=\"Normal\";\n";
      _land.SetTerrainMaterial(1, "waiting.qzmat");
    }
    TexMaterial *material = _land.GetTerrainMaterial(1);
    ASSERT_NE(material, nullptr);
    material->_loadState = TexMaterial::Loading;
    for (int32_t z = 0; z < Landscape::DefaultRange; z++)
      for (int32_t x = 0; x < Landscape::DefaultRange; x++)
        _land.SetCellTexture(x, z, 1);
  }

  Landscape _land{nullptr, nullptr};
  World _world{nullptr};
  Ref<TestVehicle> _vehicle = new TestVehicle();
  Ref<Object> _person = new Object();
};

TEST_F(WorldCameraTest, SwitchingToTheSameObjectAndTypeOnlyMovesTheImportanceTimes)
{
  SwitchTo(_vehicle.GetRef(), World::CamExternal);
  int32_t loads = _land.GetCellLoads();
  GGameClockMs = 5000;
  SwitchTo(_vehicle.GetRef(), World::CamExternal);
  EXPECT_EQ(_world.GetNearImportanceTime(), 5000 - 60000);
  EXPECT_EQ(_world.GetFarImportanceTime(), 5000 - 60000);
  EXPECT_EQ(_land.GetCellLoads(), loads);
  // Another type on the same object is set at once, without loading cells.
  SwitchTo(_vehicle.GetRef(), World::CamInternal);
  EXPECT_EQ(_world.GetChosenCameraType(), World::CamInternal);
  EXPECT_EQ(_world.GetCameraTypeNew(), World::CamInternal);
  EXPECT_EQ(_world.GetCameraTypeOld(), World::CamInternal);
  EXPECT_FALSE(_world.IsCameraExternal());
  EXPECT_EQ(_land.GetCellLoads(), loads);
  EXPECT_EQ(_vehicle->GetPresenceLocks(), 1);
}

TEST_F(WorldCameraTest, ForcedOpticsTurnOnlyInternalIntoGunnerInTheCallersVariable)
{
  _vehicle->_forceInternal = _vehicle->_forceExternal = true;
  struct Case
  {
    int32_t _asked, _got;
  } cases[] = {{World::CamInternal, World::CamGunner},
               {World::CamExternal, World::CamExternal},
               {World::CamGroup, World::CamGroup}};
  for (const Case &c : cases)
  {
    int32_t type = c._asked;
    _world.SwitchCameraTo(_vehicle.GetRef(), type, false);
    EXPECT_EQ(type, c._got) << c._asked;
    EXPECT_EQ(_world.GetChosenCameraType(), c._got);
  }
}

TEST_F(WorldCameraTest, LandscapeLoadsAroundACameraThatJumpedFarther400Metres)
{
  struct Case
  {
    float _distance;
    int32_t _loads;
  } cases[] = {{399, 0}, {401, 1}};
  for (const Case &c : cases)
  {
    Ref<Object> first = new Object(), second = new Object();
    first->SetPosition(Vector3P(100, 0, 100));
    second->SetPosition(Vector3P(100 + c._distance, 0, 100));
    SwitchTo(first.GetRef(), World::CamInternal);
    int32_t loads = _land.GetCellLoads();
    SwitchTo(second.GetRef(), World::CamInternal);
    EXPECT_EQ(_land.GetCellLoads() - loads, c._loads) << c._distance;
    EXPECT_EQ(first->GetPresenceLocks(), 0);
    EXPECT_EQ(second->GetPresenceLocks(), 1);
    SwitchTo(nullptr, World::CamInternal);
  }
  // From no object the cells always load.
  int32_t loads = _land.GetCellLoads();
  SwitchTo(_vehicle.GetRef(), World::CamInternal);
  EXPECT_EQ(_land.GetCellLoads(), loads + 1);
}

TEST_F(WorldCameraTest, ResetPlayerAndScriptsEmptiesTheLinksAndKeepsTheType)
{
  SwitchTo(_vehicle.GetRef(), World::CamExternal);
  _world.SwitchPlayerTo(_person.GetRef());
  _world.SetRealPlayer(_person.GetRef());
  _world.ResetPlayerAndScripts();
  EXPECT_EQ(_world.GetCameraOn(), nullptr);
  EXPECT_EQ(_world.GetPlayerOn(), nullptr);
  EXPECT_EQ(_world.GetRealPlayer(), nullptr);
  EXPECT_EQ(_world.GetChosenCameraType(), World::CamExternal);
  EXPECT_EQ(_world.GetCameraTypeNew(), World::CamExternal);
  EXPECT_EQ(_world.GetCameraTypeOld(), World::CamExternal);
  EXPECT_EQ(_world.GetScriptCount(), 0);
  EXPECT_EQ(_vehicle->GetPresenceLocks(), 0);
}

TEST_F(WorldCameraTest, CameraWithoutObjectStaysWithDefaultFieldOfView)
{
  _world.GetScene().SetCameraFrame(Matrix4P(M3Identity, Vector3P(100, 10, 100)));
  EXPECT_EQ(_world.UpdateCamera(nullptr, 0.1f), 0.0f);
  const Scene::Perspective &p = _world.GetScene().GetPerspective();
  EXPECT_NEAR(p._fovLeft, 0.7f, 1e-6f);
  EXPECT_NEAR(p._near, 0.0957143f, 1e-5f);
  EXPECT_GE(p._far, 1250.0f);
  Vector3P position = _world.GetScene().GetCameraPosition();
  EXPECT_FLOAT_EQ(position.y, 10.0f);
  EXPECT_FLOAT_EQ(position.x, 100.0f);
}

TEST_F(WorldCameraTest, TerrainWaterAndPlaneRules)
{
  // The default terrain lies at -5 m, the sea at 0 m, the visibility 900 m.
  struct Case
  {
    float _y;
    float _expectY, _underwater, _fog;
  } cases[] = {
      {-20.0f, -4.9f, 1.0f, 20.0f}, // under the terrain: lifted, under water
      {-0.2f, -0.2f, 1.0f, 20.0f},  // 0.2 m under water
      {0.35f, 0.35f, 0.125f, 900},  // 0.35 m above: fog not yet blended
      {10.0f, 10.0f, 0.0f, 900},
  };
  for (const Case &c : cases)
  {
    _world.GetScene().SetCameraFrame(Matrix4P(M3Identity, Vector3P(100, c._y, 100)));
    EXPECT_NEAR(_world.UpdateCamera(nullptr, 0), c._underwater, 1e-4f) << c._y;
    EXPECT_NEAR(_world.GetScene().GetCameraPosition().y, c._expectY, 1e-4f) << c._y;
    EXPECT_NEAR(_world.GetScene().GetPerspective()._fogDistance, c._fog, 1e-2f) << c._y;
  }
  // Near distance from the object's field of view, clamped.
  struct FovCase
  {
    float _fov, _near;
  } fovs[] = {{0.3f, 0.2f}, {2.0f, 0.07f}, {1.0f, 0.067f / 1.0f > 0.07f ? 0.067f : 0.07f}, {0.0f, 0.0957143f}};
  _vehicle->SetPosition(Vector3P(100, 10, 100));
  SwitchTo(_vehicle.GetRef(), World::CamInternal);
  for (const FovCase &f : fovs)
  {
    _vehicle->_fov = f._fov;
    _world.UpdateCamera(nullptr, 0);
    EXPECT_NEAR(_world.GetScene().GetPerspective()._near, f._near, 1e-4f) << f._fov;
  }
}

TEST_F(WorldCameraTest, BrokenOrientationsAreRepaired)
{
  float nan = std::nanf("");
  Matrix3P broken[] = {M3Zero, Matrix3P(Vector3P(nan, 0, 0), UpVector, ForwardVector),
                       Matrix3P(AsideVector * 2.0f, UpVector * 2.0f, ForwardVector * 2.0f)};
  for (const Matrix3P &m : broken)
  {
    _world.GetScene().SetCameraFrame(Matrix4P(m, Vector3P(100, 10, 100)));
    _world.UpdateCamera(nullptr, 0);
    const Matrix3P &o = _world.GetScene().GetCameraFrame().Orientation();
    for (int i = 0; i < 9; i++)
      ASSERT_TRUE(std::isfinite(o[i]));
    EXPECT_NEAR(o.Direction().Size(), 1.0f, 1e-3f);
    EXPECT_NEAR(o.Up().Size(), 1.0f, 1e-3f);
  }
}

class ExternalCameraTest : public WorldCameraTest
{
protected:
  void SetUp() override
  {
    WorldCameraTest::SetUp();
    SwitchTo(_vehicle.GetRef(), World::CamExternal);
  }
  float Distance() { return _world.GetCamDistance(World::CamExternal); }
  // A box across the line behind the vehicle, from zNear to zFar metres behind it.
  void AddBox(float zNear, float zFar, float density)
  {
    _land.AddObject(new Box(Vector3P(795, -5, 800 - zFar), Vector3P(805, 10, 800 - zNear), density));
  }
};

TEST_F(ExternalCameraTest, AWallSnapsTheCameraInAndItEasesOutAtOneMetrePerSecond)
{
  float wanted = Vector3P(0, 2, -20).Size();
  _world.UpdateCamera(nullptr, 0.1f);
  EXPECT_NEAR(Distance(), wanted, 1e-3f);
  AddBox(9.75f, 10.25f, -100);
  _world.UpdateCamera(nullptr, 0.1f);
  float blocked = Distance();
  EXPECT_LT(blocked, 10.3f);
  EXPECT_GT(blocked, 9.0f);
  Vector3P camera = _world.GetScene().GetCameraPosition();
  EXPECT_GT(camera.z, 800 - 10.3f);
  _land.ReleaseObjects();
  _world.UpdateCamera(nullptr, 0.5f);
  EXPECT_NEAR(Distance(), blocked + 0.5f, 1e-3f);
  for (int i = 0; i < 30; i++)
    _world.UpdateCamera(nullptr, 0.5f);
  EXPECT_NEAR(Distance(), wanted, 1e-3f);
}

TEST_F(ExternalCameraTest, TreesNeverBlockAndHardBushesOnlyTheWideTestNotCloserThan1_2Metres)
{
  float wanted = Vector3P(0, 2, -20).Size();
  AddBox(0.3f, 0.6f, -2.30f); // a tree right behind the vehicle
  _world.UpdateCamera(nullptr, 1.0f);
  EXPECT_NEAR(Distance(), wanted, 1e-3f);
  _land.ReleaseObjects();
  // Brought in by a wall, the camera meets a hard bush only in the wide test: it comes in
  // at 4 m/s but never closer than 1.2 m.
  AddBox(9.75f, 10.25f, -100);
  _world.UpdateCamera(nullptr, 0);
  float blocked = Distance();
  _land.ReleaseObjects();
  AddBox(0.3f, 0.6f, -4.61f);
  _world.UpdateCamera(nullptr, 1.0f);
  EXPECT_NEAR(Distance(), blocked - 4.0f, 1e-3f);
  for (int i = 0; i < 10; i++)
    _world.UpdateCamera(nullptr, 1.0f);
  EXPECT_GT(Distance(), 1.15f);
  EXPECT_LT(Distance(), 1.3f);
}

TEST_F(ExternalCameraTest, DegenerateLinesKeepTheCameraWithoutNaN)
{
  struct Degenerate : TestVehicle
  {
    Vector3P GetExternalCameraPosition(int32_t) const override { return _at; }
    Vector3P _at;
  };
  Ref<Degenerate> vehicle = new Degenerate();
  vehicle->SetPosition(Vector3P(800, 0, 800));
  Vector3P cases[] = {Vector3P(0, 0, 0), Vector3P(0, 5, 0)};
  for (const Vector3P &at : cases)
  {
    vehicle->_at = at;
    SwitchTo(vehicle.GetRef(), World::CamExternal);
    _world.UpdateCamera(nullptr, 0.1f);
    Vector3P p = _world.GetScene().GetCameraPosition();
    EXPECT_TRUE(p.IsFinite());
    EXPECT_TRUE(std::isfinite(Distance()) || Distance() == World::NoCamDistance);
  }
}

TEST_F(WorldCameraTest, CameraTypeBlendSwapsSidesHalfWayAndTurnsBack)
{
  SwitchTo(_vehicle.GetRef(), World::CamInternal);
  _world.SetChosenCameraType(World::CamExternal);
  _world.ProcessCameraControls(1.0f / 6); // starts the cross-fade
  EXPECT_EQ(_world.GetCameraTypeNew(), World::CamExternal);
  EXPECT_EQ(_world.GetCameraTypeOld(), World::CamInternal);
  struct Step
  {
    float _blend;
    int32_t _current;
  } steps[] = {{0.25f, World::CamInternal}, {0.5f, World::CamExternal}, {0.75f, World::CamExternal}, {1.0f, World::CamExternal}};
  for (const Step &s : steps)
  {
    _world.ProcessCameraControls(1.0f / 6); // 1.5 per second: done in 2/3 s
    EXPECT_FLOAT_EQ(_world.GetCameraTypeBlend(), s._blend);
    EXPECT_EQ(_world.GetCameraType(), s._current) << s._blend;
  }
  EXPECT_EQ(_world.GetCameraTypeOld(), World::CamExternal);
  // Back to INTERNAL, turned round at 0.3: goes on from 0.7.
  _world.SetChosenCameraType(World::CamInternal);
  _world.ProcessCameraControls(0.2f);
  _world.ProcessCameraControls(0.2f);
  EXPECT_NEAR(_world.GetCameraTypeBlend(), 0.3f, 1e-5f);
  _world.SetChosenCameraType(World::CamExternal);
  _world.ProcessCameraControls(0.2f);
  EXPECT_NEAR(_world.GetCameraTypeBlend(), 0.7f, 1e-5f);
  EXPECT_EQ(_world.GetCameraTypeNew(), World::CamExternal);
  EXPECT_EQ(_world.GetCameraTypeOld(), World::CamInternal);
  EXPECT_EQ(_world.GetCameraType(), World::CamExternal);
}

TEST_F(WorldCameraTest, HalfWayThroughAnOpticsTransitionTheViewLiesMidway)
{
  struct Optics : TestVehicle
  {
    Matrix4P GetCameraTransform(int32_t camType) const override
    {
      return Matrix4P(M3Identity, Vector3P(0, 1, camType == World::CamGunner ? 4.0f : 2.0f));
    }
    bool IsOpticsTransition(const Object *, int32_t, int32_t) const override { return true; }
  };
  Ref<Optics> vehicle = new Optics();
  vehicle->SetPosition(Vector3P(800, 0, 800));
  vehicle->_commander = _person.GetRef();
  SwitchTo(vehicle.GetRef(), World::CamInternal);
  _world.SetChosenCameraType(World::CamGunner);
  _world.ProcessCameraControls(0.1f); // the move starts at 0
  EXPECT_EQ(_world.GetCameraTypeTransition(), 0.0f);
  _world.ProcessCameraControls(1.0f / 3); // 1.5 per second
  EXPECT_NEAR(_world.GetCameraTypeTransition(), 0.5f, 1e-5f);
  _world.UpdateCamera(nullptr, 0);
  Vector3P position = _world.GetScene().GetCameraPosition();
  EXPECT_NEAR(position.z, 803.0f, 1e-3f);
  EXPECT_NEAR(position.y, 1.0f, 1e-3f);
}

TEST_F(WorldCameraTest, DifficultyWithoutThirdPersonTurnsExternalIntoInternalEveryFrame)
{
  _world.SetThirdPersonAllowed(false);
  Ref<Object> alone = new Object(); // no brain: the type is set at once
  for (Object *object : {static_cast<Object *>(_vehicle.GetRef()), alone.GetRef()})
  {
    SwitchTo(object, World::CamExternal);
    _world.ProcessCameraControls(0.1f);
    EXPECT_EQ(_world.GetChosenCameraType(), World::CamInternal);
    EXPECT_FALSE(_world.IsCameraExternal());
  }
}

TEST_F(WorldCameraTest, HidingTheMapLocallyAtOnceInANetworkGameAfterPreloadOrDeadline)
{
  SwitchTo(_vehicle.GetRef(), World::CamInternal);
  _world.ShowMap(true);
  _world.ShowMap(false);
  EXPECT_FALSE(_world.IsMapShown());

  _world.SetMode(0);
  HoldPreloadsBack();
  _world.ShowMap(true);
  GTick = 0xFFFFFF00u; // the deadline lies past the wrap of the tick
  _world.ShowMap(false);
  EXPECT_TRUE(_world.IsMapShown());
  EXPECT_FALSE(_world.IsMapVisible());
  EXPECT_TRUE(_world.IsSceneProgressShown());
  GTick += 999;
  _world.SimulateUserInterface(0.1f);
  EXPECT_TRUE(_world.IsMapShown());
  GTick += 1;
  _world.SimulateUserInterface(0.1f);
  EXPECT_FALSE(_world.IsMapShown());
  EXPECT_EQ(_world.GetMapHideDeadline(), 0);
  EXPECT_FALSE(_world.IsSceneProgressShown());

  // A show request while the hide is pending shows the map again.
  _world.ShowMap(true);
  _world.ShowMap(false);
  _world.ShowMap(true);
  EXPECT_TRUE(_world.IsMapVisible());
  EXPECT_EQ(_world.GetMapHideDeadline(), 0);
}

TEST_F(WorldCameraTest, HeldKeysRepeatAndModifiersAreNeverTaken)
{
  Ref<Keys> held(new Keys);
  Keys &keys = *held;
  _world.SetDisplay(held.GetRef());
  GTick = 1000;
  GInput.PressKey(30, GTick);
  GInput.PressKey(42, GTick);
  for (; GTick <= 2100; GTick += 50)
    _world.SimulateUserInterface(0.05f);
  for (int32_t code : {30, 42})
  {
    std::vector<uint32_t> times;
    for (auto &d : keys._downs)
      if (d.first == code)
        times.push_back(d.second);
    EXPECT_EQ(times, (std::vector<uint32_t>{1000, 1500, 1750, 2000})) << code;
  }
  EXPECT_TRUE(GInput._keys[30]._takenByUI);
  EXPECT_EQ(GInput._keys[30]._action, 0.0f);
  EXPECT_FALSE(GInput._keys[42]._takenByUI);
  GInput.ReleaseKey(30);
  _world.SimulateUserInterface(0.05f);
  EXPECT_EQ(keys._ups, std::vector<int32_t>{30});
  _world.SetDisplay(nullptr);
}

TEST_F(WorldCameraTest, ChordGroupButtonsTogetherDeliverNothing)
{
  Ref<Keys> held(new Keys);
  Keys &keys = *held;
  _world.SetDisplay(held.GetRef());
  GInput.PressButton(4, GTick);
  GInput.PressButton(5, GTick);
  GInput.PressButton(8, GTick);
  GInput.PressButton(24, GTick);
  _world.SimulateUserInterface(0.05f);
  ASSERT_EQ(keys._downs.size(), 1u);
  EXPECT_EQ(keys._downs[0].first, 0x50008);
  _world.SetDisplay(nullptr);
}

TEST_F(WorldCameraTest, ChatChannelFallsBackToGroupForAPlayerWhoCannotSpeak)
{
  struct Case
  {
    int32_t _state;
    bool _player, _alive, _globalAllowed;
    int32_t _channel, _expect;
  } cases[] = {
      {9, true, true, false, 1, 1},     // playing: kept
      {9, true, false, false, 1, 3},    // dead: group
      {9, false, true, false, 4, 3},    // no player: group
      {9, true, false, true, 0, 0},     // dead, global allowed: global stays
      {9, true, false, false, 0, 3},    // dead, global not allowed: group
      {5, true, true, false, 2, 3},     // not yet in the game
      {1, true, false, false, 2, 2},    // no network game: untouched
  };
  for (const Case &c : cases)
  {
    _world.SetNetworkGameState(c._state);
    _world.SetRealPlayer(c._player ? _person.GetRef() : nullptr);
    _world.SetRealPlayerAlive(c._alive);
    _world.SetGlobalChatAllowed(c._globalAllowed);
    _world.SetChatChannel(c._channel);
    _world.SimulateUserInterface(0.05f);
    EXPECT_EQ(_world.GetChatChannel(), c._expect) << c._state << " " << c._alive << " " << c._channel;
  }
}

TEST_F(WorldCameraTest, ActiveNearCameraListTakesOnlyEntitiesThatAskAndIsEmptiedAfterTheFrame)
{
  struct Aircraft : Entity
  {
    bool IsActiveNearCamera(const Vector3P &position, float distance) const override
    {
      return _engineOn && (WorldPosition() - position).Size() <= distance + 40.0f;
    }
    bool _engineOn = true;
  };
  Ref<Aircraft> flying = new Aircraft(), parked = new Aircraft(), far = new Aircraft();
  parked->_engineOn = false;
  far->SetPosition(Vector3P(5000, 0, 0));
  _world.AddVehicle(flying.GetRef());
  _world.AddVehicle(parked.GetRef());
  _world.AddSlowVehicle(far.GetRef());
  _world.AddAnimal(new Entity());
  _world.CollectActiveNearCamera(900);
  ASSERT_EQ(_world.GetActiveNearCamera().Size(), 1);
  EXPECT_EQ(_world.GetActiveNearCamera()[0].GetRef(), flying.GetRef());
  _world.ClearActiveNearCamera();
  EXPECT_EQ(_world.GetActiveNearCamera().Size(), 0);
}

class PreloadTest : public WorldCameraTest
{
protected:
  void SetUp() override
  {
    WorldCameraTest::SetUp();
    SwitchTo(_vehicle.GetRef(), World::CamInternal);
    GPreloadStartedHandler =
        GameValue(new GameDataCode(GGameState, RefString("started = started + 1; maxTime = _maxTime"), nullptr));
    GPreloadFinishedHandler = GameValue(new GameDataString(RefString("finished = finished + 1")));
    GGameState->Execute("started = 0; finished = 0; maxTime = -1", DefaultEvaluationFlags,
                        _world.GetMissionNamespace());
  }
  float Value(const char *name)
  {
    GameValue value;
    return _world.GetMissionNamespace()->VarGet(name, value) ? value.GetScalar() : -1.0f;
  }
};

TEST_F(PreloadTest, LocalPreloadWithNoTimeRunsOnePassAndBothHandlers)
{
  _world.PreloadScene(0);
  EXPECT_EQ(_world.GetPreloadRadii().Size(), 1);
  EXPECT_EQ(Value("started"), 1.0f);
  EXPECT_EQ(Value("finished"), 1.0f);
  EXPECT_EQ(Value("maxtime"), 0.0f);
  EXPECT_FALSE(_world.HasPreloadRequest());
}

TEST_F(PreloadTest, RadiusGrowsByTwentyPercentUpTo600Metres)
{
  _world.SetObjectViewDistance(500); // below 600 m: raised to 600 m
  _world.PreloadScene(15);
  const float expect[] = {100, 120, 144, 172.8f, 207.36f, 248.832f, 298.598f, 358.318f, 429.982f, 515.978f, 600};
  ASSERT_EQ(_world.GetPreloadRadii().Size(), 11);
  for (int32_t i = 0; i < 11; i++)
    EXPECT_NEAR(_world.GetPreloadRadii()[i], expect[i], 0.01f);
}

TEST_F(PreloadTest, NetworkPreloadReturnsAtOnceAndFinishesAtItsDeadline)
{
  _world.SetMode(0);
  HoldPreloadsBack();
  _world.PreloadScene(5);
  EXPECT_EQ(Value("started"), 1.0f);
  EXPECT_EQ(Value("maxtime"), 5.0f);
  EXPECT_EQ(Value("finished"), 0.0f);
  EXPECT_FALSE(_world.IsMapShown());
  EXPECT_EQ(_world.GetMapHideDeadline(), int32_t(GTick + 5000));
  ASSERT_TRUE(_world.HasPreloadRequest());
  EXPECT_EQ(_world.GetPreloadRequest()._deadline, GTick + 5000);
  uint32_t start = GTick;
  for (GTick = start; GTick < start + 5000; GTick += 500)
    _world.SimulateUserInterface(0.5f);
  EXPECT_EQ(Value("finished"), 0.0f);
  GTick = start + 5000;
  _world.SimulateUserInterface(0.5f);
  _world.SimulateUserInterface(0.5f);
  EXPECT_EQ(Value("finished"), 1.0f);
  EXPECT_FALSE(_world.HasPreloadRequest());
  EXPECT_EQ(_world.GetMapHideDeadline(), 0);
}

TEST_F(PreloadTest, NilEmptyAndFailingHandlersAreTolerated)
{
  GameValue handlers[] = {GameValue(), GameValue(new GameDataString(RefString(""))),
                          GameValue(new GameDataString(RefString("this is ( not valid"))),
                          GameValue(new GameDataCode(GGameState, RefString(""), nullptr))};
  int32_t contexts = GGameState->GetContextCount();
  for (const GameValue &handler : handlers)
  {
    GPreloadStartedHandler = handler;
    GPreloadFinishedHandler = handler;
    _world.PreloadScene(0);
    EXPECT_EQ(GGameState->GetContextCount(), contexts);
  }
  // Without a camera nothing runs and the request flag stays.
  SwitchTo(nullptr, World::CamInternal);
  _world.SetPreloadRequested(true);
  _world.PreloadScene(0);
  EXPECT_TRUE(_world.IsPreloadRequested());
}

} // namespace

namespace
{
// A state machine that never finishes; it counts its updates and its end.
struct WorldCameraFSMCounts
{
  int32_t _updates = 0;
  int32_t _destroyed = 0;
};
class WorldCameraCountingFSM : public FSM
{
public:
  explicit WorldCameraCountingFSM(WorldCameraFSMCounts &counts) : _counts(counts) {}
  ~WorldCameraCountingFSM() override { _counts._destroyed++; }
  bool Update(void *) override { return _counts._updates++, false; }
  WorldCameraFSMCounts &_counts;
};

// An in-game UI that records the camera vehicles it is told.
class NoticeUI : public InGameUI
{
public:
  explicit NoticeUI(std::vector<EntityAI *> &notices) : _notices(notices) {}
  void OnCameraVehicleChanged(EntityAI *vehicle) override { _notices.push_back(vehicle); }
  std::vector<EntityAI *> &_notices;
};
} // namespace

TEST_F(WorldCameraTest, ResetEndsEveryScriptAndStateMachineOfTheOldMission)
{
  GameDataNamespace *space = _world.GetMissionNamespace();
  space->VarSet("go", GameValue(false), false);
  // A line script that waits, with an exit label that records its end; a scheduled script
  // that waits; a state machine; and the player event script.
  AutoArray<RefString> lines;
  lines.Add(RefString("@go"));
  lines.Add(RefString("sqsRan = 1"));
  lines.Add(RefString("exit"));
  lines.Add(RefString("#exit"));
  lines.Add(RefString("sqsEnded = 1"));
  Ref<Script> line = new Script(lines, GameValue(), space, -1);
  _world.AddSQSScript(line.GetRef(), false);
  GameValue code(new GameDataCode(GGameState, RefString("waitUntil {go}; vmRan = 1"), space));
  Ref<ScriptVM> vm = new ScriptVM(static_cast<GameDataCode *>(code.GetData()), GameValue(), space);
  _world.AddScript(vm.GetRef(), false);
  WorldCameraFSMCounts counts;
  _world.AddFSM(new WorldCameraCountingFSM(counts));
  EXPECT_EQ(_world.NewFSMId(), 1);
  EXPECT_EQ(_world.NewFSMId(), 2);
  AutoArray<RefString> playerLines;
  playerLines.Add(RefString("@go"));
  _world.StartPlayerScript(new Script(playerLines, GameValue(), space, -1));
  _world.SimulateScripts(0.01f, 0.05f);
  ASSERT_EQ(_world.GetSQSScriptCount(), 2);
  ASSERT_EQ(_world.GetScriptCount(), 1);
  ASSERT_EQ(counts._updates, 1);

  // Every entity lets go of its sounds.
  struct Noisy : public Entity
  {
    void UnloadSound() override { _unloads++; }
    int32_t _unloads = 0;
  };
  Ref<Noisy> vehicle = new Noisy, animal = new Noisy;
  _world.AddVehicle(vehicle.GetRef());
  _world.AddAnimal(animal.GetRef());

  _world.ResetPlayerAndScripts();
  EXPECT_EQ(vehicle->_unloads, 1);
  EXPECT_EQ(animal->_unloads, 1);
  EXPECT_EQ(_world.GetSQSScriptCount(), 0);
  EXPECT_EQ(_world.GetScriptCount(), 0);
  EXPECT_EQ(_world.GetFSMCount(), 0);
  EXPECT_EQ(counts._destroyed, 1);
  EXPECT_EQ(_world.GetPlayerScript(), nullptr);
  // The line script's exit label ran while it ended; the scheduled script is terminated.
  GameValue value;
  EXPECT_TRUE(space->VarGet("sqsended", value) && value.GetScalar() == 1.0f);
  EXPECT_TRUE(vm->Simulate(0.01f, 0.01f)) << "a terminated script ends at its next slice";
  // The next state machine gets the first identifier again: none of the old ones lives.
  EXPECT_EQ(_world.NewFSMId(), 1);

  // Nothing of the old mission runs on.
  space->VarSet("go", GameValue(true), false);
  _world.SimulateScripts(0.01f, 0.05f);
  EXPECT_EQ(counts._updates, 1);
  EXPECT_FALSE(space->VarGet("sqsran", value));
  EXPECT_FALSE(space->VarGet("vmran", value));
}

TEST_F(WorldCameraTest, PlayerEventScriptEndsThePreviousOneAndItsLinkFollowsTheScript)
{
  GameDataNamespace *space = _world.GetMissionNamespace();
  auto waiting = [space](const char *exitStatement)
  {
    AutoArray<RefString> lines;
    lines.Add(RefString("@false"));
    lines.Add(RefString("#exit"));
    lines.Add(RefString(exitStatement));
    return Ref<Script>(new Script(lines, GameValue(), space, -1));
  };
  _world.TerminatePlayerScript(); // nothing runs: nothing happens
  Ref<Script> first = waiting("firstEnded = 1");
  Ref<Script> second = waiting("secondEnded = 1");
  _world.StartPlayerScript(first.GetRef());
  EXPECT_EQ(_world.GetPlayerScript(), first.GetRef());
  _world.StartPlayerScript(second.GetRef());
  EXPECT_EQ(_world.GetPlayerScript(), second.GetRef());
  GameValue value;
  EXPECT_TRUE(first->IsFinished());
  EXPECT_TRUE(space->VarGet("firstended", value));
  EXPECT_FALSE(second->IsFinished());
  // The ended script leaves the list as a finished entry at the next run.
  EXPECT_EQ(_world.GetSQSScriptCount(), 2);
  _world.SimulateScripts(0.01f, 0.05f);
  EXPECT_EQ(_world.GetSQSScriptCount(), 1);
  // The list owns the script: once it ends on its own and the list lets it go, the link
  // is empty.
  second->Exit();
  second = nullptr;
  ASSERT_NE(_world.GetPlayerScript(), nullptr);
  _world.SimulateScripts(0.01f, 0.05f);
  EXPECT_EQ(_world.GetSQSScriptCount(), 0);
  EXPECT_EQ(_world.GetPlayerScript(), nullptr);
}

TEST_F(WorldCameraTest, ASwitchToAnotherVehicleTellsTheInterfaceAndDropsTheViewCaches)
{
  std::vector<EntityAI *> notices;
  _world.SetUI(new NoticeUI(notices));
  _world.SwitchPlayerTo(_vehicle.GetRef());
  GInput._lookAroundToggle = true;
  int32_t releases = _world.GetScene().GetVertexTableReleases();
  SwitchTo(_vehicle.GetRef(), World::CamInternal);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], _vehicle.GetRef());
  EXPECT_FALSE(GInput._lookAroundToggle) << "the player's own vehicle";
  EXPECT_EQ(_world.GetScene().GetVertexTableReleases(), releases + 1);
  // Another camera type on the same vehicle is no vehicle change.
  SwitchTo(_vehicle.GetRef(), World::CamExternal);
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_EQ(_world.GetScene().GetVertexTableReleases(), releases + 2);
  // A vehicle that has nothing to do with the player leaves looking around alone.
  Ref<TestVehicle> other = new TestVehicle();
  GInput._lookAroundToggle = true;
  _world.SwitchPlayerTo(_person.GetRef());
  SwitchTo(_vehicle.GetRef(), World::CamInternal);
  SwitchTo(other.GetRef(), World::CamInternal);
  EXPECT_EQ(notices.back(), other.GetRef());
  EXPECT_TRUE(GInput._lookAroundToggle);
  SwitchTo(nullptr, World::CamInternal);
  _world.SetUI(nullptr);
}

TEST_F(WorldCameraTest, ANetworkResetRecordsTheRealPlayersBrainForTheCampaignOnce)
{
  const struct
  {
    const char *what;
    int32_t mode;
    bool recorded;
  } cases[] = {{"network game", 0, true}, {"local game", 1, false}, {"intro", 2, false}};
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.what);
    AIStatsCampaign::Clear();
    AIBrain brain;
    _vehicle->SetCommanderUnit(&brain);
    _world.SetMode(c.mode);
    _world.SetRealPlayer(_vehicle.GetRef());
    _world.ResetPlayerAndScripts();
    EXPECT_EQ(AIStatsCampaign::GetPlayerUnit(), c.recorded ? &brain : nullptr);
    _vehicle->SetCommanderUnit(nullptr);
  }
  // A brain already recorded stays.
  AIBrain kept, other;
  AIStatsCampaign::SetPlayerUnit(&kept);
  _vehicle->SetCommanderUnit(&other);
  _world.SetMode(0);
  _world.SetRealPlayer(_vehicle.GetRef());
  _world.ResetPlayerAndScripts();
  EXPECT_EQ(AIStatsCampaign::GetPlayerUnit(), &kept);
  _vehicle->SetCommanderUnit(nullptr);
  AIStatsCampaign::Clear();
}
