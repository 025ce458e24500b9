// The AI step of the world: step count per frame, the group budget by priority against a
// fake clock, and the removal of empty agents and teams.
#include "ai/AICenter.h"
#include "ai/AITeamMember.h"
#include "tests/support/CaptureAppFrame.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
int64_t FakeNowUs = 0;
int64_t FakeClock() { return FakeNowUs; }

// A member that records its steps.
class StepMember : public AITeamMember
{
public:
  void Simulate(float deltaT) override { steps.push_back(deltaT); }
  std::vector<float> steps;
};

// A group that spends real time when it thinks.
class SlowGroup : public AIGroup
{
public:
  explicit SlowGroup(int64_t costUs) : _costUs(costUs) {}
  void Think(float budget) override
  {
    AIGroup::Think(budget);
    FakeNowUs += _costUs;
  }
  int64_t _costUs;
};

struct WorldAIFixture : public ::testing::Test
{
  void SetUp() override
  {
    FakeNowUs = 0;
    world = new World(nullptr);
    world->SetRealTimeSource(FakeClock);
  }
  void TearDown() override { delete world; }
  World *world = nullptr;
};

TEST_F(WorldAIFixture, FrameTimeIsSlicedIntoStepsOfAboutAFifthOfASecond)
{
  struct Case
  {
    float deltaT;
    size_t steps;
    float step;
  };
  const Case cases[] = {{0.1f, 1, 0.1f}, {0.2f, 2, 0.1f}, {0.3f, 2, 0.15f}, {0, 0, 0}};
  for (const Case &c : cases)
  {
    Ref<StepMember> agent = new StepMember;
    world->GetAgents().Clear();
    world->GetAgents().Add(Ref<AITeamMember>(agent.GetRef()));
    world->SimulateAI(c.deltaT);
    ASSERT_EQ(agent->steps.size(), c.steps) << c.deltaT;
    for (float step : agent->steps)
      EXPECT_NEAR(step, c.step, 1e-6f);
  }
}

TEST_F(WorldAIFixture, GroupsThinkByPriorityWithinTheBudget)
{
  // Each group costs 20 ms; after the first, 20 ms have passed.
  struct Case
  {
    float secondPriority;
    bool secondThinks;
  };
  // Budget of the second: 0.007 - 0.020 x (1 - p): positive for p above 0.65.
  const Case cases[] = {{1.0f, true}, {0.7f, true}, {0.6f, false}, {0.0f, false}};
  for (const Case &c : cases)
  {
    FakeNowUs = 0;
    Ref<AICenter> center = world->CreateCenter(0);
    Ref<SlowGroup> first = new SlowGroup(20000);
    first->SetThinkPriority(1.0f);
    Ref<SlowGroup> second = new SlowGroup(20000);
    second->SetThinkPriority(c.secondPriority);
    center->GetGroups().Add(Ref<AIGroup>(second.GetRef()));
    center->GetGroups().Add(Ref<AIGroup>(first.GetRef()));
    world->SimulateAI(0.1f);
    EXPECT_EQ(first->GetThinks(), 1);
    EXPECT_EQ(second->GetThinks(), c.secondThinks ? 1 : 0) << c.secondPriority;
  }
}

TEST_F(WorldAIFixture, LogicCenterGroupsThinkButItsTimedUpdatesDoNot)
{
  Ref<AICenter> logic = world->CreateCenter(7);
  Ref<AICenter> east = world->CreateCenter(0);
  Ref<AIGroup> group = new AIGroup;
  group->SetThinkPriority(1.0f);
  logic->GetGroups().Add(group);
  logic->GetGroups().Add(Ref<AIGroup>()); // an empty slot is skipped
  world->SimulateAI(0.1f);
  EXPECT_EQ(group->GetThinks(), 1);
  EXPECT_EQ(logic->GetPeriodicUpdates(), 0);
  EXPECT_EQ(east->GetPeriodicUpdates(), 1);
}

TEST_F(WorldAIFixture, EmptyAgentsAndTeamsAreRemoved)
{
  Ref<StepMember> a = new StepMember, b = new StepMember;
  world->GetAgents().Add(Ref<AITeamMember>());
  world->GetAgents().Add(Ref<AITeamMember>(a.GetRef()));
  world->GetAgents().Add(Ref<AITeamMember>());
  world->GetTeams().Add(Ref<AITeamMember>(b.GetRef()));
  world->GetTeams().Add(Ref<AITeamMember>());
  world->SimulateAI(0.1f);
  EXPECT_EQ(world->GetAgents().Size(), 1);
  EXPECT_EQ(world->GetTeams().Size(), 1);
  EXPECT_EQ(a->steps.size(), 1u);
  EXPECT_EQ(b->steps.size(), 1u);
}

TEST_F(WorldAIFixture, CenterAIModeFollowsTheGameMode)
{
  const int32_t modes[][2] = {{0, 3}, {1, 1}, {2, 2}};
  for (const auto &m : modes)
  {
    world->SetMode(m[0]);
    AICenter *center = world->CreateCenter(3);
    ASSERT_NE(center, nullptr);
    EXPECT_EQ(center->GetAIMode(), m[1]);
    EXPECT_EQ(world->GetCenter(3), center);
  }
}
} // namespace
