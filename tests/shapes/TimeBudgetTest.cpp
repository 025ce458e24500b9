// The frame's time budget: shares after a reset, overspending, capping a category, the
// remaining time of a scope and which scopes are charged.
#include "core/TimeFunctions.h"
#include "shapes/TimeBudget.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <bit>

namespace TimeBudgetTestFile
{

TEST(TimeBudget, ResetGivesEachCategoryItsShares)
{
  TimeBudget budget;
  EXPECT_EQ(budget.Available(3), 0.0f);
  budget.Reset(0.05f);
  EXPECT_NEAR(budget.Budget(3), 0.008f, 1e-7f);
  EXPECT_NEAR(budget.PoolLimit(3), 0.027f, 1e-7f);
  EXPECT_NEAR(budget.Pool(), 0.03f, 1e-7f);
  EXPECT_NEAR(budget.Available(3), 0.035f, 1e-7f);
  // The pool caps what a category may borrow: category 6 may take only a quarter of it.
  EXPECT_NEAR(budget.Available(6), 0.002f + 0.0075f, 1e-7f);
  // The own part is the float just below 0.4.
  EXPECT_EQ(budget.InitialBudget(0), 0.05f * std::bit_cast<float>(0x3ECCCCCCu) * 0.25f);
  EXPECT_EQ(budget.Total(), 0.05f);
  // Categories outside 0 to 7 have nothing and are charged nothing.
  EXPECT_EQ(budget.Available(8), 0.0f);
  EXPECT_EQ(budget.Available(-1), 0.0f);
  budget.Consume(8, 1.0f);
  budget.CapCategory(-1, 0.0f);
  EXPECT_NEAR(budget.Pool(), 0.03f, 1e-7f);
}

TEST(TimeBudget, ConsumeNeverGoesBelowZero)
{
  struct Case
  {
    float _spent;
    float _budget, _pool, _poolLimit; // category 3 afterwards
  } cases[] = {
      {0.005f, 0.003f, 0.03f, 0.027f},  // within its own budget
      {0.018f, 0.0f, 0.02f, 0.017f},    // 0.01 s beyond it from the pool and the limit
      {0.040f, 0.0f, 0.0f, 0.0f},       // beyond budget and limit: all three empty
  };
  for (const Case &c : cases)
  {
    TimeBudget budget;
    budget.Reset(0.05f);
    budget.Consume(3, c._spent);
    EXPECT_NEAR(budget.Budget(3), c._budget, 1e-7f) << c._spent;
    EXPECT_NEAR(budget.Pool(), c._pool, 1e-7f) << c._spent;
    EXPECT_NEAR(budget.PoolLimit(3), c._poolLimit, 1e-7f) << c._spent;
    EXPECT_GE(budget.Available(3), 0.0f);
  }
}

TEST(TimeBudget, CapCategoryHandsTheExcessToThePool)
{
  TimeBudget budget;
  budget.Reset(0.05f);
  float limit0 = budget.PoolLimit(0), limit6 = budget.PoolLimit(6);
  // At or above the budget nothing changes.
  budget.CapCategory(3, 0.008f);
  budget.CapCategory(3, 1.0f);
  EXPECT_NEAR(budget.Budget(3), 0.008f, 1e-7f);
  EXPECT_NEAR(budget.Pool(), 0.03f, 1e-7f);
  // The frame step's return of category 6: 0.002 s go to the pool, shared out as limits.
  budget.Return(6, 0);
  EXPECT_EQ(budget.Budget(6), 0.0f);
  EXPECT_NEAR(budget.Pool(), 0.032f, 1e-7f);
  EXPECT_NEAR(budget.PoolLimit(0), limit0 + 0.002f * 0.8f, 1e-7f);
  EXPECT_NEAR(budget.PoolLimit(6), limit6 + 0.002f * 0.25f, 1e-7f);
}

TEST(TimeBudget, ScopesChargeOnlyTheOutermostCategory)
{
  TimeBudget budget;
  budget.Reset(0.05f);
  {
    TimeBudgetScope outer(3, &budget);
    EXPECT_EQ(budget.CurrentScope(), &outer);
    EXPECT_LE(budget.Remaining(outer), budget.Available(3));
    {
      TimeBudgetScope inner(1, &budget);
      EXPECT_EQ(inner.Outer(), &outer);
      SleepMs(2);
    }
    // The enclosed scope charged nothing.
    EXPECT_NEAR(budget.Budget(1), budget.InitialBudget(1), 1e-9f);
    EXPECT_EQ(budget.CurrentScope(), &outer);
  }
  EXPECT_EQ(budget.CurrentScope(), nullptr);
  EXPECT_LT(budget.Budget(3), budget.InitialBudget(3) - 0.0015f);

  // A scope of no category is charged nothing (a slow outer scope above may have taken
  // from the pool already).
  float pool = budget.Pool(), budget3 = budget.Budget(3);
  {
    TimeBudgetScope free(TimeBudget::NoCategory, &budget);
    SleepMs(2);
  }
  EXPECT_EQ(budget.Pool(), pool);
  EXPECT_EQ(budget.Budget(3), budget3);

  // A scope that runs past its category's time has a negative remainder.
  budget.Reset(0.001f);
  TimeBudgetScope late(5, &budget);
  SleepMs(3);
  EXPECT_LT(budget.Remaining(late), 0.0f);
  EXPECT_GE(budget.ElapsedSinceReset(), 0.002f);
}

// The world's frame restarts the global budget with 0.05 s and hands category 6's time back
// to the pool at its end.
TEST(TimeBudget, EveryWorldFrameStartsAndReturnsIt)
{
  World world(nullptr);
  for (int32_t frame = 0; frame < 2; frame++)
  {
    GTimeBudget.Reset(0);
    bool draw = false, second = false;
    world.Simulate(0.02f, draw, second);
    EXPECT_EQ(GTimeBudget.Total(), 0.05f);
    EXPECT_EQ(GTimeBudget.Budget(6), 0.0f);
    EXPECT_NEAR(GTimeBudget.Pool(), GTimeBudget.InitialPool() + GTimeBudget.InitialBudget(6), 1e-7f);
  }
  GTimeBudget.Reset(0);
}

} // namespace TimeBudgetTestFile
