// Near-miss and supersonic registration against the scene camera, the rebuild of the
// supersonic list and the hand-over of the camera effect.
#include "objects/Entity.h"
#include "world/CameraEffect.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Shot
{
  const char *what;
  Vector3P position;
  Vector3P direction;
  float speed; // along direction, m/s
};

Ref<Entity> MakeShot(const Shot &shot)
{
  Ref<Entity> entity(new Entity());
  entity->SetPosition(shot.position);
  entity->_direction = shot.direction;
  entity->_speed = shot.direction * shot.speed;
  return entity;
}

class CountingEffect : public CameraEffect
{
public:
  explicit CountingEffect(Object *object) : CameraEffect(object, Matrix4P()) {}
  void Simulate(float deltaT) override { _steps.push_back(deltaT); }
  bool IsTerminated() const override { return false; }
  const char *GetType() const override { return "counting"; }
  std::vector<float> _steps;
};

struct WorldNearMissTest : public ::testing::Test
{
  void SetUp() override
  {
    world = new World(nullptr);
    world->GetScene().SetCamera(Vector3P(0, 0, 0), Vector3P(0, 0, 1), Vector3P(0, 1, 0));
    GGameClockMs = 5000;
  }
  void TearDown() override { delete world; }
  World *world = nullptr;
};
} // namespace

TEST_F(WorldNearMissTest, NearMissNeedsDistanceALineThroughTheCameraAndSpeed)
{
  const Vector3P toCamera(0, 0, -1);
  const struct
  {
    Shot shot;
    int32_t delayMs; // -1: not registered
  } cases[] = {
      {{"20 m away, straight at the camera", {0, 0, 20}, toCamera, 900}, -1},
      {{"exactly 30 m is still too close", {0, 0, 30}, toCamera, 900}, -1},
      {{"300 m at 900 m/s: the squared travel time", {0, 0, 300}, toCamera, 900}, 111},
      {{"line passes 3 m beside (9 m^2)", {3, 0, 300}, toCamera, 900}, 111},
      {{"line passes 3.2 m beside (10.24 m^2)", {3.2f, 0, 300}, toCamera, 900}, -1},
      {{"a shot at rest never arrives", {0, 0, 300}, toCamera, 0}, -1},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.shot.what);
    world->ClearNearMissList();
    Ref<Entity> shot = MakeShot(c.shot);
    world->RegisterNearMiss(shot.GetRef());
    auto &list = world->GetNearMissList();
    if (c.delayMs < 0)
    {
      EXPECT_EQ(list.Size(), 0);
      continue;
    }
    ASSERT_EQ(list.Size(), 1);
    EXPECT_EQ(list[0]._time - GGameClockMs, c.delayMs);
    EXPECT_EQ(list[0]._entity.GetLink(), shot.GetRef());
    EXPECT_EQ(list[0]._lockCount, 1);
    EXPECT_EQ(shot->GetPresenceLocks(), 1);
  }
}

TEST_F(WorldNearMissTest, ClearingTheNearMissListLetsGoOfTheShots)
{
  Ref<Entity> shot = MakeShot({"", {0, 0, 300}, {0, 0, -1}, 900});
  world->RegisterNearMiss(shot.GetRef());
  world->RegisterNearMiss(nullptr);
  ASSERT_EQ(world->GetNearMissList().Size(), 1);
  world->ClearNearMissList();
  EXPECT_EQ(world->GetNearMissList().Size(), 0);
  EXPECT_EQ(shot->GetPresenceLocks(), 0);
}

TEST_F(WorldNearMissTest, SupersonicFromTheSpeedOfSoundTowardsTheCamera)
{
  const struct
  {
    Shot shot;
    bool registered;
  } cases[] = {
      {{"330 m/s towards the camera", {0, 0, 200}, {0, 0, -1}, 330}, true},
      {{"329 m/s towards the camera", {0, 0, 200}, {0, 0, -1}, 329}, false},
      {{"900 m/s flying away", {0, 0, 200}, {0, 0, 1}, 900}, false},
      {{"900 m/s passing at right angles", {0, 0, 200}, {1, 0, 0}, 900}, false},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.shot.what);
    world->ClearSupersonicList();
    Ref<Entity> shot = MakeShot(c.shot);
    world->RegisterSupersonic(shot.GetRef());
    EXPECT_EQ(world->GetSupersonicList().Size(), c.registered ? 1 : 0);
  }
}

TEST_F(WorldNearMissTest, RebuildRegistersEachFastEntityOnce)
{
  Ref<Entity> fast = MakeShot({"", {0, 0, 200}, {0, 0, -1}, 900});
  Ref<Entity> slow = MakeShot({"", {0, 0, 200}, {0, 0, -1}, 100});
  world->AddFastVehicle(fast.GetRef());
  world->AddFastVehicle(slow.GetRef());
  world->RegisterSupersonic(fast.GetRef());
  world->RebuildSupersonicList();
  world->RebuildSupersonicList();
  auto &list = world->GetSupersonicList();
  ASSERT_EQ(list.Size(), 1);
  EXPECT_EQ(list[0]._entity.GetLink(), fast.GetRef());
  EXPECT_EQ(fast->GetPresenceLocks(), 1);
}

TEST_F(WorldNearMissTest, CameraEffectMovesOnlyFromItsOwnVehicle)
{
  Ref<Entity> vehicle(new Entity()), other(new Entity()), target(new Entity());
  Ref<CountingEffect> effect(new CountingEffect(vehicle.GetRef()));
  world->SetCameraEffect(effect.GetRef());

  world->TransferCameraEffect(other.GetRef(), target.GetRef());
  EXPECT_EQ(effect->GetObject(), vehicle.GetRef());
  EXPECT_TRUE(effect->_steps.empty());

  world->TransferCameraEffect(vehicle.GetRef(), target.GetRef());
  EXPECT_EQ(effect->GetObject(), target.GetRef());
  EXPECT_EQ(vehicle->GetPresenceLocks(), 0);
  EXPECT_EQ(target->GetPresenceLocks(), 1);
  ASSERT_EQ(effect->_steps.size(), 1u);
  EXPECT_EQ(effect->_steps[0], 0.0f);
}

TEST_F(WorldNearMissTest, EveryTimeJumpDropsTheNearMissesAndRebuildsTheSupersonicList)
{
  // Each way into a time jump: the start weathers, a mission start and a refreshing switch.
  const struct
  {
    const char *what;
    void (*jump)(World &);
  } cases[] = {
      {"default start weather", [](World &w) { w.InitDefaultWeatherAndDate(); }},
      {"mission start", [](World &w) { w.OnMissionStarted(); }},
      {"camera switch with refresh",
       [](World &w)
       {
         int32_t type = World::CamExternal;
         w.SwitchCameraTo(nullptr, type, true);
       }},
      {"camera switch without refresh keeps both lists", nullptr},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.what);
    world->ClearAndReset();
    world->GetScene().SetCamera(Vector3P(0, 0, 0), Vector3P(0, 0, 1), Vector3P(0, 1, 0));
    const Shot towardsCamera{"", {0, 0, 300}, {0, 0, -1}, 900};
    Ref<Entity> fast = MakeShot(towardsCamera);
    Ref<Entity> removed = MakeShot(towardsCamera);
    Ref<Entity> nearMiss = MakeShot(towardsCamera);
    world->AddFastVehicle(fast.GetRef());
    world->RegisterSupersonic(fast.GetRef());
    world->RegisterSupersonic(removed.GetRef());
    world->RegisterNearMiss(nearMiss.GetRef());
    ASSERT_EQ(world->GetSupersonicList().Size(), 2);
    ASSERT_EQ(world->GetNearMissList().Size(), 1);
    if (!c.jump)
    {
      int32_t type = World::CamInternal;
      world->SwitchCameraTo(fast.GetRef(), type, false);
      EXPECT_EQ(world->GetSupersonicList().Size(), 2);
      EXPECT_EQ(world->GetNearMissList().Size(), 1);
      continue;
    }
    c.jump(*world);
    EXPECT_EQ(world->GetNearMissList().Size(), 0);
    EXPECT_EQ(nearMiss->GetPresenceLocks(), 0);
    // The entity that left the fast list before the jump is let go; the fast one is
    // registered once.
    ASSERT_EQ(world->GetSupersonicList().Size(), 1);
    EXPECT_EQ(world->GetSupersonicList()[0]._entity.GetLink(), fast.GetRef());
    EXPECT_EQ(fast->GetPresenceLocks(), 1);
    EXPECT_EQ(removed->GetPresenceLocks(), 0);
  }
}
