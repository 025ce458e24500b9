// The world's entity lists: sub-steps, the importance refresh, the very slow slices,
// maintenance and the level rule of remote entities.
#include "tests/support/CaptureAppFrame.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// An entity that records its physics and AI steps.
class StepEntity : public Entity
{
public:
  void Simulate(float deltaT, int32_t &level) override
  {
    steps.push_back(deltaT);
    levels.push_back(level);
  }
  void SimulateAI(float deltaT, int32_t &) override { aiSteps.push_back(deltaT); }
  std::vector<float> steps;
  std::vector<int32_t> levels;
  std::vector<float> aiSteps;
};

struct EntityListFixture : public ::testing::Test
{
  void SetUp() override
  {
    GGameClockMs = 0;
    world = new World(nullptr);
  }
  void TearDown() override { delete world; }
  World *world = nullptr;
};

TEST_F(EntityListFixture, TheFrameRunsSubStepsOf25MsAndAFinalStepWithTheRest)
{
  struct Case
  {
    float deltaT;
    size_t aiSteps;    // AI steps of 25 ms precision: one per sub-step, the final one if 25 ms
    float shotTotal;   // a shot spends the whole frame over its sub-steps
  };
  const Case cases[] = {{0.025f, 1, 0.025f}, {0.05f, 2, 0.05f}, {0.06f, 2, 0.06f}};
  for (const Case &c : cases)
  {
    Ref<StepEntity> unit = new StepEntity;
    unit->_aiPrecision = 0.025f;
    // Far from the scene camera: within 20 m the final step would take the rest at once.
    unit->SetPosition(Vector3P(1000, 0, 1000));
    ASSERT_TRUE(world->AddVehicle(unit.GetRef()));
    Ref<StepEntity> shot = new StepEntity;
    shot->_simPrecision = 0.01f;
    ASSERT_TRUE(world->AddFastVehicle(shot.GetRef()));
    world->SimulateEntities(c.deltaT, nullptr);
    EXPECT_EQ(unit->aiSteps.size(), c.aiSteps) << c.deltaT;
    float total = 0;
    for (float step : shot->steps)
    {
      EXPECT_LE(step, 0.01f + 1e-6f);
      total += step;
    }
    EXPECT_NEAR(total, c.shotTotal, 1e-5f) << c.deltaT;
    EXPECT_EQ(shot->_simAccumulated, 0.0f);
    unit->_delete = 1;
    shot->_delete = 1;
    world->GetVehicles()[VisibleNear].Mark(0);
    world->GetFastVehicles().Mark(0);
    world->MaintainEntities();
    EXPECT_EQ(world->GetVehicles().Size() + world->GetFastVehicles().Size(), 0);
  }
}

TEST_F(EntityListFixture, ImportanceRefreshesAfterOneAndOneAndAHalfSeconds)
{
  Ref<StepEntity> unit = new StepEntity;
  unit->SetPosition(Vector3P(5000, 0, 0)); // beyond the view distance + 500: level 3
  ASSERT_TRUE(world->AddVehicle(unit.GetRef()));
  Ref<StepEntity> camera = new StepEntity;
  world->SetCameraOn(camera.GetRef());
  EXPECT_EQ(unit->_importance, Entity::Unclassified);
  GGameClockMs = 1000; // not yet more than 1000 ms
  world->SimulateEntities(0.02f, nullptr);
  EXPECT_EQ(world->GetVehicles()[VisibleNear].Size(), 1);
  EXPECT_EQ(unit->_importance, 0); // a local near entity is stepped at level 0
  GGameClockMs = 1001; // near refresh: moves it to level 3
  world->SimulateEntities(0.02f, nullptr);
  EXPECT_EQ(world->GetNearImportanceTime(), 1001);
  EXPECT_EQ(world->GetFarImportanceTime(), 0);
  EXPECT_EQ(world->GetVehicles()[InvisibleFar].Size(), 1);
  EXPECT_EQ(unit->_importance, 3);
  GGameClockMs = 1501; // far refresh
  world->SimulateEntities(0.02f, nullptr);
  EXPECT_EQ(world->GetFarImportanceTime(), 1501);
  // Near the wrap of the game time the refresh still runs by the signed difference.
  GGameClockMs = int32_t(0x7FFFFFF0);
  world->SimulateEntities(0.02f, nullptr);
  GGameClockMs = int32_t(0x80000000u + 2000u);
  world->SimulateEntities(0.02f, nullptr);
  EXPECT_EQ(world->GetNearImportanceTime(), GGameClockMs);
}

TEST_F(EntityListFixture, ARunningCameraEffectIsTheOnlyImportancePoint)
{
  struct Effect : public CameraEffect
  {
    explicit Effect(const Matrix4P &at) : CameraEffect(nullptr, at) {}
    bool IsTerminated() const override { return false; }
    const char *GetType() const override { return "test"; }
  };
  Ref<StepEntity> camera = new StepEntity;
  camera->SetPosition(Vector3P(0, 0, 0));
  world->SetCameraOn(camera.GetRef());
  Matrix4P at;
  at.SetIdentity();
  at.SetPosition(Vector3P(9000, 0, 0));
  world->SetCameraEffect(new Effect(at));
  World::ImportancePoints points;
  world->GetImportancePoints(points);
  ASSERT_EQ(points.Size(), 1);
  EXPECT_EQ(points[0].x, 9000.0f);
}

TEST_F(EntityListFixture, VerySlowEntitiesAreVisitedInSlicesAndTheIndexWraps)
{
  std::vector<Ref<StepEntity>> slow;
  for (int32_t i = 0; i < 10; i++)
  {
    slow.push_back(new StepEntity);
    slow.back()->_simPrecision = 20.0f;
    ASSERT_TRUE(world->AddVerySlowVehicle(slow.back().GetRef()));
  }
  // 10 x 0.02 x 0.2 + 0.5 = 0.54: one visit per frame of 5 s.
  for (int32_t frame = 0; frame < 10; frame++)
  {
    EXPECT_EQ(world->GetVerySlowIndex(), frame);
    world->SimulateEntities(0.02f, nullptr);
    EXPECT_NEAR(slow[frame]->_simAccumulated, 5.0f, 1e-6f);
  }
  EXPECT_EQ(world->GetVerySlowIndex(), 0);
  // An index beyond the end starts again at 0 without a visit.
  world->SetVerySlowIndex(50);
  world->SimulateEntities(0.02f, nullptr);
  EXPECT_EQ(world->GetVerySlowIndex(), 0);
  EXPECT_NEAR(slow[0]->_simAccumulated, 5.0f, 1e-6f);
}

TEST_F(EntityListFixture, MaintenanceDropsMarkedEntitiesInOrderAndMovesTheKeptIndex)
{
  CaptureAppFrame capture;
  std::vector<Ref<StepEntity>> entities;
  EntityList &list = world->GetVerySlowVehicles();
  for (int32_t i = 0; i < 5; i++)
  {
    entities.push_back(new StepEntity);
    ASSERT_TRUE(list.Add(entities.back().GetRef()));
  }
  EXPECT_FALSE(list.Add(entities[2].GetRef()));
  EXPECT_EQ(capture.Logs(), (std::vector<std::string>{"Entity listed twice."}));

  entities[0]->_delete = 1;
  entities[1]->_moveOut = Entity::MoveOutInProgress;
  list.Mark(3); // marked but neither flag: stays
  list.Mark(1);
  list.Mark(0);
  int32_t kept = 3; // points at entities[3]
  world->MaintainEntityList(list, &kept);
  ASSERT_EQ(list.Size(), 3);
  EXPECT_EQ(list[0], entities[2].GetRef());
  EXPECT_EQ(list[1], entities[3].GetRef());
  EXPECT_EQ(list[2], entities[4].GetRef());
  EXPECT_EQ(kept, 1);
  EXPECT_TRUE(list.GetMarks().Size() == 0);
  EXPECT_EQ(entities[0]->_list, nullptr);
  EXPECT_EQ(entities[1]->_moveOut, Entity::OutOfLandscape);
  ASSERT_EQ(world->GetOutVehicles().Size(), 1);
  EXPECT_EQ(world->GetOutVehicles()[0].GetRef(), entities[1].GetRef());
}

TEST_F(EntityListFixture, RemoteEntitiesKeepTheirImportanceInANetworkGame)
{
  struct Case
  {
    int32_t mode;
    uint8_t local, byte;
    uint8_t byteAfter;
    int32_t levelStepped;
  };
  const Case cases[] = {
      {0, 0, 4, 4, 0}, // remote, unclassified: stepped at 0, byte kept
      {0, 0, 2, 2, 2}, // remote, classified by its owner
      {0, 1, 2, 0, 0}, // local in a network game
      {1, 0, 2, 0, 0}, // local game: every entity at 0
  };
  for (const Case &c : cases)
  {
    world->SetMode(c.mode);
    EntityList list;
    Ref<StepEntity> entity = new StepEntity;
    entity->_local = c.local;
    entity->_importance = c.byte;
    entity->_simPrecision = 0.01f;
    list.Add(entity.GetRef());
    world->SimulateEntityList(list, 0.02f, 0, Entity::SimulateAtPrecision);
    EXPECT_EQ(entity->_importance, c.byteAfter) << c.mode << int(c.local) << int(c.byte);
    ASSERT_EQ(entity->levels.size(), 1u);
    EXPECT_EQ(entity->levels[0], c.levelStepped);
  }
}

TEST(EntitiesDistributedTest, BadLevelIsRefused)
{
  CaptureAppFrame capture;
  EntitiesDistributed lists;
  Ref<Entity> entity = new Entity;
  lists.AddWithImportance(5, entity.GetRef());
  EXPECT_EQ(lists.Size(), 0);
  EXPECT_EQ(capture.Logs(), (std::vector<std::string>{"Bad precision"}));
}
} // namespace
