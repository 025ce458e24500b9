// The world object: construction defaults with its radio channel and speaker, clear and
// reset, the frame step with a fake clock, the centers' planning rotation, the camera-effect
// base, the focus distance and the progress of its end.
#include "world/World.h"
#include "ai/AICenter.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "core/Progress.h"
#include "landscape/Landscape.h"
#include "objects/Entity.h"
#include "script/GameDataNamespace.h"
#include "script/GameValue.h"
#include "shapes/LODShape.h"
#include "sound/BasicSpeaker.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "tests/support/TestDisplay.h"
#include "world/CameraEffect.h"
#include "world/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// The fake clock the world's budgets read.
int64_t FakeNowUs = 0;
int64_t FakeClock() { return FakeNowUs; }

// A center that records the order of planning across centers.
std::vector<int32_t> PlannedSides;
class RecordingCenter : public AICenter
{
public:
  explicit RecordingCenter(int32_t side) : AICenter(side) {}
  void PlanningStep() override { PlannedSides.push_back(GetSide()); }
};

// An effect that finishes when told and counts its steps.
class TestEffect : public CameraEffect
{
public:
  explicit TestEffect(Object *object) : CameraEffect(object, Matrix4P()) {}
  void Simulate(float) override { _steps++; }
  bool IsTerminated() const override { return _done; }
  const char *GetType() const override { return "test"; }
  int32_t _steps = 0;
  bool _done = false;
};

struct WorldFixture : public ::testing::Test
{
  void SetUp() override
  {
    FakeNowUs = 0;
    PlannedSides.clear();
    world = new World(nullptr);
    world->SetRealTimeSource(FakeClock);
    display = new TestDisplay;
    world->SetDisplay(display);
  }
  void TearDown() override { delete world; }
  void Frame(float frameTime)
  {
    bool draw = true, second = true;
    world->Simulate(frameTime, draw, second);
    EXPECT_FALSE(draw);
    EXPECT_FALSE(second);
  }
  World *world = nullptr;
  TestDisplay *display = nullptr; // held by the world
};

TEST_F(WorldFixture, NewWorldHasItsDefaultsAndClearTwiceIsQuietAndStable)
{
  CaptureAppFrame capture;
  auto check = [&] {
    EXPECT_EQ(world->GetMode(), 1);
    EXPECT_EQ(world->GetTimeAcceleration(), 1.0f);
    EXPECT_EQ(GClock.GetYear(), 1985);
    // 08:00 on the 131st day: 130 whole days and 8 hours as fractions of a year.
    EXPECT_NEAR(GClock.GetDayOfYear() * 365.0f, 130.0f, 1e-3f);
    EXPECT_NEAR(GClock.GetTimeOfDay() * 8760.0f, 8.0f, 1e-3f);
    for (int32_t i = 0; i < World::CenterCount; i++)
      EXPECT_EQ(world->GetCenter(i), nullptr);
    EXPECT_EQ(world->GetCamDistance(2), World::NoCamDistance);
    EXPECT_EQ(world->GetNextFSMId(), 1);
  };
  check();
  EXPECT_EQ(world->GetCenterRound(), -1);
  EXPECT_NEAR(world->GetLatitude(), -0.6981317f, 1e-6f);
  for (int32_t i = 0; i <= 9; i++)
  {
    GameValue value;
    ASSERT_TRUE(world->GetMissionNamespace()->VarGet(("cheat" + std::to_string(i)).c_str(), value)) << i;
    EXPECT_FALSE(value.GetBool());
  }
  world->Clear();
  world->Clear();
  world->Reset();
  check();
  EXPECT_TRUE(capture.Logs().empty());
}

TEST_F(WorldFixture, ResetKeepsTheGameTimeOnlyWhenAsked)
{
  for (bool keep : {false, true})
  {
    GGameClockMs = 12345;
    world->SetKeepGameTime(keep);
    world->Reset();
    EXPECT_EQ(GGameClockMs, keep ? 12345 : 0) << keep;
  }
}

TEST_F(WorldFixture, GameStepIsFrameTimeTimesAccelerationCapped)
{
  struct Case
  {
    float frameTime, acceleration;
    int32_t gameMs;
  };
  const Case cases[] = {{0.3f, 1.0f, 100}, {0.3f, 0.25f, 75}, {0.02f, 1.0f, 20}, {0.05f, 4.0f, 100}, {0, 1.0f, 0}};
  for (const Case &c : cases)
  {
    GGameClockMs = 0;
    world->SetTimeAcceleration(c.acceleration);
    Frame(c.frameTime);
    EXPECT_EQ(GGameClockMs, c.gameMs) << c.frameTime << " x " << c.acceleration;
  }
}

TEST_F(WorldFixture, DisabledSimulationStopsGameTimeAndPlanningButNotCameraOrScripts)
{
  world->SetCenter(0, new RecordingCenter(0));
  Ref<Entity> unit = new Entity;
  unit->_aiPrecision = 1000.0f; // accumulates its AI time: the sum shows what ran
  unit->SetPosition(Vector3P(1000, 0, 1000)); // away from the scene camera's 20 m
  ASSERT_TRUE(world->AddVehicle(unit.GetRef()));
  auto *effect = new TestEffect(nullptr);
  effect->_done = false;
  world->SetCameraEffect(effect);
  display->_simulation = false;
  GGameClockMs = 500;
  Frame(0.05f);
  EXPECT_EQ(GGameClockMs, 500);
  EXPECT_FALSE(world->IsSimulating());
  EXPECT_TRUE(PlannedSides.empty());
  EXPECT_EQ(unit->_aiAccumulated, 0.0f);
  EXPECT_EQ(effect->_steps, 1);

  display->_simulation = true;
  Frame(0.05f);
  EXPECT_EQ(GGameClockMs, 550);
  EXPECT_EQ(PlannedSides.size(), 1u);
  EXPECT_NEAR(unit->_aiAccumulated, 0.05f, 1e-6f);
  effect->_done = true;
  Frame(0.05f);
  EXPECT_EQ(world->GetCameraEffect(), nullptr);
  EXPECT_FALSE(world->IsPlayerSuspended());
}

TEST_F(WorldFixture, CentersPlanInRotationWithoutLogic)
{
  world->SetCenter(0, new RecordingCenter(0));
  world->SetCenter(1, new RecordingCenter(1));
  world->SetCenter(3, new RecordingCenter(3));
  world->SetCenter(4, new RecordingCenter(7));
  world->SetCenterRound(1);
  Frame(0.02f);
  EXPECT_EQ(world->GetCenterRound(), 2);
  EXPECT_EQ(PlannedSides, (std::vector<int32_t>{3, 0, 1}));
  PlannedSides.clear();
  Frame(0.02f);
  EXPECT_EQ(world->GetCenterRound(), 0);
  EXPECT_EQ(PlannedSides, (std::vector<int32_t>{0, 1, 3}));
}

TEST_F(WorldFixture, CreateCenterAcceptsOnlyTheFiveSides)
{
  CaptureAppFrame capture;
  for (int32_t side : {0, 1, 2, 3, 7})
  {
    Ref<AICenter> center = world->CreateCenter(side);
    ASSERT_NE(center.GetRef(), nullptr);
    EXPECT_EQ(center->GetSide(), side);
  }
  EXPECT_EQ(world->CreateCenter(4), nullptr);
  EXPECT_EQ(capture.Logs(), (std::vector<std::string>{"invalid center"}));
}

TEST(CameraEffectTest, DestructionUnlocksItsObjectAndClearsWeakLinks)
{
  Object object;
  BaseLink link;
  {
    Ref<CameraEffect> effect = new TestEffect(&object);
    EXPECT_EQ(object.GetPresenceLocks(), 1);
    EXPECT_EQ(effect->GetLockCount(), 1);
    EXPECT_EQ(effect->GetFOV(), -1.0f);
    EXPECT_FALSE(effect->IsInside());
    link.SetTarget(effect.GetRef());
  }
  EXPECT_EQ(link.GetTarget(), nullptr);
  EXPECT_EQ(object.GetPresenceLocks(), 0);
}
} // namespace

namespace
{
TEST(WorldCutEffectTest, LayersGrowAndANegativeLayerIsIgnored)
{
  World world(nullptr);
  Ref<TitleEffect> effect = new TitleEffect;
  world.SetCutEffect(-1, effect.GetRef());
  EXPECT_EQ(world.GetCutEffects().Size(), 0);
  world.SetCutEffect(3, effect.GetRef());
  ASSERT_EQ(world.GetCutEffects().Size(), 4);
  for (int32_t layer = 0; layer < 3; layer++)
    EXPECT_FALSE(world.GetCutEffects()[layer]);
  EXPECT_EQ(world.GetCutEffects()[3].GetRef(), effect.GetRef());
  world.SetCutEffect(1, nullptr);
  EXPECT_EQ(world.GetCutEffects().Size(), 4);
  world.Clear();
  EXPECT_EQ(world.GetCutEffects().Size(), 0);
}
} // namespace

TEST(WorldFocusDistanceTest, TheMostInterestingEntityNearTheRayElseTheGround)
{
  Landscape land(nullptr, nullptr);
  World world(nullptr);
  world.SetLandscape(&land);
  // The eye 2 m above flat ground at sea level, looking slightly down: the ray meets the
  // ground 20.1 m away.
  const Vector3P eye(500, 2, 500);
  const Vector3P view = Vector3P(1, -0.1f, 0) * (1.0f / std::sqrt(1.01f));
  const float ground = 2.0f * std::sqrt(1.01f) / 0.1f;
  Ref<LODShape> point = new LODShape(); // radius 0
  struct Case
  {
    const char *what;
    float along;  // metres along the ray (negative: behind the eye); 0 for no entity
    float aside;  // metres beside the ray
    bool shape;   // the entity has a model of radius 0 (else no model: 0.1 m)
    bool leftOut; // the entity is the one to leave out
    float minDistance;
    float expected; // < 0: the entity's distance
  } cases[] = {
      {"nothing in view: the ground", 0, 0, true, false, 5, ground},
      {"nothing in view, minimum beyond the ground", 0, 0, true, false, 30, 30},
      {"1.2 m beside the ray with radius 0 counts", 10, 1.2f, true, false, 5, -1},
      {"1.4 m beside the ray with radius 0 does not", 10, 1.4f, true, false, 5, ground},
      {"1.35 m beside counts without a model (0.1 m)", 10, 1.35f, false, false, 5, -1},
      {"behind the eye", -10, 0, true, false, 5, ground},
      {"nearer than the minimum", 3, 0, true, false, 5, ground},
      {"the entity left out", 10, 0, true, true, 5, ground},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.what);
    world.Clear();
    Ref<Entity> entity = new Entity();
    entity->_direction = Vector3P(-1, 0, 0); // facing the eye
    if (c.shape)
      entity->SetShape(point.GetRef());
    Vector3P position = eye + view * c.along + Vector3P(0, 0, c.aside);
    entity->SetPosition(position);
    if (c.along != 0)
      world.AddVehicle(entity.GetRef());
    float distance = world.GetFocusDistance(c.leftOut ? entity.GetRef() : nullptr, eye, view * 3.0f, 0.5f,
                                            0.5f, c.minDistance);
    float expected = c.expected < 0 ? (position - eye).Size() : c.expected;
    EXPECT_NEAR(distance, expected, 0.01f);
  }
  world.Clear();
  world.SetLandscape(nullptr);
}

TEST(WorldFocusDistanceTest, AnObjectOnTheRayBeforeTheGroundGivesItsDistance)
{
  Landscape land(nullptr, nullptr);
  World world(nullptr);
  world.SetLandscape(&land);
  const Vector3P eye(500, 2, 500);
  const Vector3P view = Vector3P(1, -0.1f, 0) * (1.0f / std::sqrt(1.01f));
  // A wall 8 m ahead that reaches across the ray; one 3 m ahead is nearer than the minimum.
  // Both are map objects whose model is a slab 20 m high and wide.
  struct Wall : public Object
  {
    explicit Wall(float x) : _x(x)
    {
      SetPosition(Vector3P(x, 1, 500));
      SetKind(TypePrimary);
      Ref<LODShape> shape(new LODShape());
      shape->_minMax[0] = Vector3P(-0.1f, -10, -10);
      shape->_minMax[1] = Vector3P(0.1f, 10, 10);
      shape->_boundingSphere = 14.2f;
      SetShape(shape.GetRef());
    }
    bool IntersectSegment(const Vector3P &begin, const Vector3P &end, float &t) const override
    {
      if ((begin.x - _x) * (end.x - _x) > 0)
        return false;
      t = (_x - begin.x) / (end.x - begin.x);
      return true;
    }
    float _x;
  };
  Ref<Wall> nearWall = new Wall(503), wall = new Wall(508);
  land.AddObject(nearWall.GetRef());
  land.AddObject(wall.GetRef());
  float distance = world.GetFocusDistance(nullptr, eye, view, 0.5f, 0.5f, 5);
  EXPECT_NEAR(distance, 8.0f * std::sqrt(1.01f), 0.01f);
  world.SetLandscape(nullptr);
}

TEST(WorldConstructionTest, RadioAndSpeakerComeFromTheConfigAndTheEndShowsItsProgress)
{
  ParamFile config;
  ASSERT_EQ(ParseConfigText(
                config, "class RadioChannels { class GlobalChannel {}; };"
                        "class CfgVoice { voices[] = {\"Adam\", \"Bob\"}; class Adam {}; class Bob {}; };"),
            0);
  GetGameConfig().Update(config, true);
  struct Display : public IProgressDisplay
  {
    void OnStart(Progress &) override { _starts++; }
    void OnAdvance(Progress &) override {}
    void OnRefresh(Progress &) override {}
    void OnFinish(Progress &) override { _finishes++; }
    int _starts = 0, _finishes = 0;
  } display;
  {
    World world(nullptr);
    EXPECT_STREQ(world.GetGlobalRadio().GetClassName().Text(), "GlobalChannel");
    ASSERT_NE(world.GetSpeaker(), nullptr);
    EXPECT_STREQ(world.GetSpeaker()->GetVoice().Text(), "Adam");
    world.SetSpeaker("Bob", 0.5f);
    EXPECT_STREQ(world.GetSpeaker()->GetVoice().Text(), "Bob");
    EXPECT_FLOAT_EQ(world.GetSpeakerVolume(), 0.5f);
    SetProgressDisplay(&display);
  }
  SetProgressDisplay(nullptr);
  EXPECT_EQ(display._starts, 1);
  EXPECT_EQ(display._finishes, 1);
  EXPECT_FALSE(IsProgressCurrent());
  ClearGlobalConfigs();
}
