// Entity time stepping: what each stepping function does with the accumulated time, how
// often readiness is asked, deletion inside a step, the guarded precisions, the choice by
// size estimate, the base step (texture phases, ambient life) and the camera test.
#include "core/MemoryFreeOnDemand.h"
#include "objects/Entity.h"
#include "tests/support/CaptureAppFrame.h"
#include "world/EntityList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// An entity with a fake readiness answer that records its steps; it deletes itself in the
// step numbered deleteAt (1 is the first) when that is set.
class StepEntity : public Entity
{
public:
  explicit StepEntity(EntityType *type = nullptr) : Entity(type, 0) {}
  bool SimulationReady(int32_t &) override
  {
    readyQuestions++;
    return ready;
  }
  void Simulate(float deltaT, int32_t &level) override
  {
    steps.push_back(deltaT);
    if (int32_t(steps.size()) == deleteAt)
      SetDelete();
    if (callBase)
      Entity::Simulate(deltaT, level);
  }
  void SimulateAI(float deltaT, int32_t &) override { aiSteps.push_back(deltaT); }
  void PreDelete() override
  {
    preDeletes++;
    Entity::PreDelete();
  }
  float GetBoundingRadius() const override { return radius; }

  bool ready = true;
  bool callBase = false;
  int32_t deleteAt = 0;
  float radius = 0;
  int32_t readyQuestions = 0;
  int32_t preDeletes = 0;
  std::vector<float> steps;
  std::vector<float> aiSteps;
};

// The next world frame: the readiness cache compares with this number.
void NextFrame() { FreeOnDemandFrame(); }

using Stepper = std::function<void(Entity *, float, int32_t &)>;

void ExpectSteps(const std::vector<float> &actual, const std::vector<float> &expected, const std::string &name)
{
  ASSERT_EQ(actual.size(), expected.size()) << name;
  for (size_t i = 0; i < actual.size(); i++)
    EXPECT_NEAR(actual[i], expected[i], 1e-6f) << name << " step " << i;
}

TEST(EntityStepping, EachFunctionStepsKeepsOrDropsTimeAsItShould)
{
  const Stepper subSteps = Entity::SimulateSubSteps;
  const Stepper fixedSteps = Entity::SimulateFixedSteps;
  const Stepper accumulated = Entity::SimulateAccumulated;
  const Stepper atPrecision = Entity::SimulateAtPrecision;
  const Stepper withStep = [](Entity *e, float t, int32_t &l) { Entity::SimulateWithStep(e, t, l, 0.02f); };
  const Stepper byDistance = Entity::SimulateByDistance;
  const Stepper aiAtPrecision = Entity::SimulateAIAtPrecision;
  const Stepper aiAccumulated = Entity::SimulateAIAccumulated;
  struct Case
  {
    const char *name;
    Stepper step;
    bool ai;           // a slow-step function: the AI accumulator and AI steps
    float accumulated; // simulation (or AI) time accumulated before the call
    float deltaT;
    bool ready;
    int32_t deleteAt;
    std::vector<float> steps; // main steps, or AI steps for the AI functions
    float after;              // the accumulator after the call
    int32_t questions;        // readiness questions
  };
  const Case cases[] = {
      // Precision 0.01 s and AI precision 0.2 s throughout.
      {"sub-steps", subSteps, false, 0, 0.025f, true, 0, {0.01f, 0.01f, 0.005f}, 0, 3},
      {"sub-steps, not ready: the time is dropped", subSteps, false, 0, 0.025f, false, 0, {}, 0, 1},
      {"sub-steps, deleted in the first", subSteps, false, 0, 0.025f, true, 1, {0.01f}, 0, 1},
      {"sub-steps, 0.0001 s left", subSteps, false, 0.0001f, 0, true, 0, {}, 0, 0},
      {"sub-steps, infinite deltaT counts as 0", subSteps, false, 0.005f, Inf, true, 0, {0.005f}, 0, 1},
      {"fixed steps: the rest stays", fixedSteps, false, 0, 0.025f, true, 0, {0.01f, 0.01f}, 0.005f, 2},
      {"fixed steps, not ready: the time stays", fixedSteps, false, 0, 0.025f, false, 0, {}, 0.025f, 1},
      {"fixed steps, deleted in the first: unchanged", fixedSteps, false, 0, 0.025f, true, 1, {0.01f}, 0.025f, 1},
      {"fixed steps, infinite deltaT counts as 0", fixedSteps, false, 0.015f, Inf, true, 0, {0.01f}, 0.005f, 1},
      {"fixed steps, deltaT not a number counts as 0", fixedSteps, false, 0.015f, NaN, true, 0, {0.01f}, 0.005f, 1},
      {"accumulated, 0.0001 s: no step", accumulated, false, 0, 0.0001f, true, 0, {}, 0.0001f, 0},
      {"accumulated, 0.00011 s: one step", accumulated, false, 0, 0.00011f, true, 0, {0.00011f}, 0, 1},
      {"accumulated, not ready: the time stays", accumulated, false, 0.01f, 0.01f, false, 0, {}, 0.02f, 1},
      {"at precision, exactly the precision", atPrecision, false, 0.01f, 0, true, 0, {0.01f}, 0, 1},
      {"at precision, one step a call", atPrecision, false, 0, 0.025f, true, 0, {0.01f}, 0.015f, 1},
      {"at precision, not ready: the time stays", atPrecision, false, 0, 0.025f, false, 0, {}, 0.025f, 1},
      {"at precision, below the precision", atPrecision, false, 0, 0.009f, true, 0, {}, 0.009f, 0},
      {"with a step of 0.02 s", withStep, false, 0, 0.025f, true, 0, {0.02f}, 0.005f, 1},
      {"by distance without a draw record", byDistance, false, 0, 0.025f, true, 0, {0.01f}, 0.015f, 1},
      {"AI at precision", aiAtPrecision, true, 0.2f, 0, true, 0, {0.2f}, 0, 1},
      {"AI at precision, not ready: the time stays", aiAtPrecision, true, 0.1f, 0.15f, false, 0, {}, 0.25f, 1},
      {"AI accumulated asks no readiness", aiAccumulated, true, 0.01f, 0.04f, false, 0, {0.05f}, 0, 0},
      {"AI accumulated, nothing above 0", aiAccumulated, true, -0.05f, 0.05f, true, 0, {}, 0, 0},
  };
  for (const Case &c : cases)
  {
    NextFrame();
    Ref<StepEntity> entity = new StepEntity;
    entity->SetSimulationPrecision(0.01f);
    entity->ready = c.ready;
    entity->deleteAt = c.deleteAt;
    bool ai = c.ai;
    (ai ? entity->_aiAccumulated : entity->_simAccumulated) = c.accumulated;
    int32_t level = 2;
    c.step(entity.GetRef(), c.deltaT, level);
    ExpectSteps(ai ? entity->aiSteps : entity->steps, c.steps, c.name);
    EXPECT_TRUE((ai ? entity->steps : entity->aiSteps).empty()) << c.name;
    EXPECT_NEAR(ai ? entity->_aiAccumulated : entity->_simAccumulated, c.after, 1e-6f) << c.name;
    EXPECT_EQ(entity->readyQuestions, c.questions) << c.name;
    EXPECT_EQ(entity->_delete != 0, c.deleteAt > 0) << c.name;

    // While the simulation is switched off nothing runs and nothing accumulates.
    Ref<StepEntity> frozen = new StepEntity;
    frozen->_simulationOff = 1;
    c.step(frozen.GetRef(), 1.0f, level);
    EXPECT_TRUE(frozen->steps.empty() && frozen->aiSteps.empty()) << c.name;
    EXPECT_EQ(frozen->_simAccumulated + frozen->_aiAccumulated, 0.0f) << c.name;
    EXPECT_EQ(frozen->readyQuestions, 0) << c.name;
  }
}

TEST(EntityStepping, ANegativeAnswerHoldsForTheFrameAndAPositiveOneIsAskedBeforeEveryStep)
{
  Ref<StepEntity> entity = new StepEntity;
  entity->SetSimulationPrecision(0.01f);
  entity->ready = false;
  int32_t level = 0;
  NextFrame();
  for (Stepper step : {Stepper(Entity::SimulateAtPrecision), Stepper(Entity::SimulateFixedSteps),
                       Stepper(Entity::SimulateSubSteps), Stepper(Entity::SimulateAccumulated),
                       Stepper(Entity::SimulateAIAtPrecision)})
    step(entity.GetRef(), 0.5f, level);
  EXPECT_EQ(entity->readyQuestions, 1);
  EXPECT_TRUE(entity->steps.empty());

  // The next frame asks again; once ready, every main step is preceded by a question.
  NextFrame();
  entity->ready = true;
  entity->_simAccumulated = 0;
  Entity::SimulateAtPrecision(entity.GetRef(), 0.02f, level);
  Entity::SimulateAtPrecision(entity.GetRef(), 0, level);
  EXPECT_EQ(entity->steps.size(), 2u);
  EXPECT_EQ(entity->readyQuestions, 3);

  // The slow step keeps a positive answer for the rest of the frame.
  NextFrame();
  entity->_aiAccumulated = 0.4f;
  Entity::SimulateAIAtPrecision(entity.GetRef(), 0, level);
  Entity::SimulateAIAtPrecision(entity.GetRef(), 0, level);
  EXPECT_EQ(entity->aiSteps.size(), 2u);
  EXPECT_EQ(entity->readyQuestions, 4);
}

TEST(EntityStepping, ATinyPrecisionEndsAtTheStepLimit)
{
  for (Stepper step : {Stepper(Entity::SimulateFixedSteps), Stepper(Entity::SimulateSubSteps)})
  {
    NextFrame();
    Ref<StepEntity> entity = new StepEntity;
    entity->_simPrecision = 1e-9f; // written directly: the setter would accept it too
    int32_t level = 0;
    step(entity.GetRef(), 0.025f, level);
    EXPECT_EQ(entity->steps.size(), 1000u);
    EXPECT_LT(entity->_simAccumulated, 1e-9f);
  }
}

TEST(EntityStepping, PrecisionsThatAreNotPositiveNumbersAreRefused)
{
  for (float bad : {0.0f, -0.1f, NaN, Inf, -Inf})
  {
    CaptureAppFrame capture;
    Ref<Entity> entity = new Entity;
    entity->SetBothPrecisions(0.05f, 0.5f);
    entity->SetSimulationPrecision(bad);
    entity->SetAIPrecision(bad);
    entity->SetBothPrecisions(bad, bad);
    EXPECT_EQ(entity->_simPrecision, 0.05f) << bad;
    EXPECT_EQ(entity->_aiPrecision, 0.5f) << bad;
    EXPECT_EQ(capture.Logs(), (std::vector<std::string>{"Simulation precision must be a positive number of seconds",
                                                        "AI precision must be a positive number of seconds",
                                                        "Simulation precision must be a positive number of seconds",
                                                        "AI precision must be a positive number of seconds"}))
        << bad;
  }
}

TEST(EntityStepping, RandomizedTimeStartsWithinOnePrecisionBelowZero)
{
  for (int32_t i = 0; i < 50; i++)
  {
    Ref<Entity> entity = new Entity;
    entity->SetBothPrecisions(0.1f, 0.3f);
    entity->RandomizeSimulationTime();
    EXPECT_LE(entity->_simAccumulated, 0.0f);
    EXPECT_GT(entity->_simAccumulated, -0.1f);
    EXPECT_LE(entity->_aiAccumulated, 0.0f);
    EXPECT_GT(entity->_aiAccumulated, -0.3f);
  }
}

TEST(EntityStepping, DeletionRunsPreDeleteOnceAndQueuesTheRemoval)
{
  EntityList list;
  Ref<StepEntity> first = new StepEntity;
  Ref<StepEntity> second = new StepEntity;
  ASSERT_TRUE(list.Add(first.GetRef()));
  ASSERT_TRUE(list.Add(second.GetRef()));
  second->SetDelete();
  second->SetDelete();
  EXPECT_EQ(second->preDeletes, 1);
  EXPECT_TRUE(second->_delete);
  ASSERT_EQ(list.GetMarks().Size(), 1);
  EXPECT_EQ(list.GetMarks()[0], 1);
  // The effects' form skips the hook; an entity without a list is only flagged.
  first->MarkForDeletion();
  EXPECT_EQ(first->preDeletes, 0);
  EXPECT_TRUE(first->_delete);
  EXPECT_EQ(list.GetMarks().Size(), 2);
  Ref<StepEntity> loose = new StepEntity;
  loose->SetDelete();
  EXPECT_TRUE(loose->_delete);
  list.Clear();
}

TEST(EntityStepping, TheStepBySizeEstimateGrowsWithSizeAndMotion)
{
  struct Case
  {
    float size;   // pixels
    float speed;  // m/s along x
    float deltaT; // with 0.1 s accumulated
    std::vector<float> steps;
  };
  // Precision 0.09 s, radius 10 m.
  const Case cases[] = {
      {0, 0, 0.02f, {0.09f}},              // small: at precision
      {15.9f, 0, 0.02f, {0.09f}},          //
      {16, 0, 0.02f, {0.09f}},             // 16 pixels: still the precision
      {58, 0, 0.02f, {0.07f}},             // half way: half way to 0.05 s
      {100, 0, 0.02f, {0.05f}},            // 100 pixels: 0.05 s
      {101, 0, 0.02f, {0.12f}},            // above: all the time in one step
      {60, 100, 0.02f, {0.12f}},           // 12 m moved > 2 m: 60 x 2.2^2 > 100
      {60, 10, 0.0f, {0.0690476f}},        // 1 m moved <= 2 m: no growth
      {NaN, 0, 0.02f, {0.09f}},            // a size that is not a number counts as 0
  };
  for (const Case &c : cases)
  {
    NextFrame();
    Ref<StepEntity> entity = new StepEntity;
    entity->SetSimulationPrecision(0.09f);
    entity->radius = 10;
    entity->_speed = Vector3P(c.speed, 0, 0);
    entity->_simAccumulated = 0.1f;
    int32_t level = 0;
    Entity::SimulateBySizeEstimate(entity.GetRef(), c.deltaT, level, c.size);
    ExpectSteps(entity->steps, c.steps, std::to_string(c.size) + " px, " + std::to_string(c.speed) + " m/s");
  }
}

// An ambient-life area that lets its entities go when told to and counts the notices.
class FakeArea : public IAmbLifeArea
{
public:
  void Reset(const Vector3P &) override {}
  void OnEntityRemoved(Entity *) override { removed++; }
  bool IsInside(const Vector3P &, const Entity *) const override { return inside; }
  float GetLeaveFactor(const Vector3P &, const Entity *) const override { return 0; }
  void Simulate(const Vector3P &, float) override {}
  const RefString &GetName() const override { return _name; }
  void SerializeRef(ParamArchive &) override {}
  bool inside = true;
  int32_t removed = 0;
  RefString _name;
};

TEST(EntityStepping, TheBaseStepTurnsTexturePhasesAndLetsAnAmbientEntityGo)
{
  Ref<EntityType> type = new EntityType("test");
  AutoArray<float> speeds;
  for (float speed : {1.0f, 0.5f, 1e9f, 0.0f, NaN})
    speeds.Add(speed);
  type->SetTextureAnimationSpeeds(speeds);
  Ref<StepEntity> entity = new StepEntity(type.GetRef());
  entity->callBase = true;
  ASSERT_EQ(entity->_textureAnimationPhases.Size(), 5);
  entity->_textureAnimationPhases[0] = 0.9f;
  entity->_textureAnimationPhases[3] = -0.5f;
  Ref<FakeArea> area = new FakeArea;
  entity->SetAmbientArea(area.GetRef(), Vector3P());
  int32_t level = 0;
  entity->Simulate(3.3f, level);
  EXPECT_NEAR(entity->_textureAnimationPhases[0], 0.2f, 1e-5f); // 4.2 turns to 0.2
  EXPECT_NEAR(entity->_textureAnimationPhases[1], 0.65f, 1e-5f); // 1.65
  float huge = entity->_textureAnimationPhases[2];                // a phase far beyond 2^24
  EXPECT_TRUE(huge >= 0 && huge < 1) << huge;
  EXPECT_EQ(entity->_textureAnimationPhases[3], -0.5f); // negative phases stay
  EXPECT_EQ(entity->_textureAnimationPhases[4], 0.0f);  // not a number: back to 0
  EXPECT_FALSE(entity->_delete);

  area->inside = false;
  entity->Simulate(0.1f, level);
  EXPECT_TRUE(entity->_delete);
  EXPECT_EQ(entity->preDeletes, 1);
  EXPECT_EQ(area->removed, 1);
  entity->Simulate(0.1f, level);
  entity.Free();
  EXPECT_EQ(area->removed, 1); // told once, also when the entity goes
}

TEST(EntityStepping, TheCameraIsNeverNearOnTheServer)
{
  Ref<Entity> entity = new Entity;
  for (float distance : {0.0f, 1.0f, 1000.0f, 1e30f, Inf})
  {
    EXPECT_FALSE(IsNearCamera(Vector3P(), distance)) << distance;
    EXPECT_FALSE(entity->IsCameraWithin(distance)) << distance;
  }
}
} // namespace
