// TimeBudget, the frame's time budget: a total split into eight categories and a shared
// pool; a category that needs less than its share hands the surplus back to the pool.
// Stand-in: the categories get equal shares; nothing is charged by scopes yet.
#pragma once

#include <cstdint>

class TimeBudget
{
public:
  static constexpr int32_t CategoryCount = 8;

  // Restarts the budget with total seconds: each category gets its share, the pool is
  // refilled.
  void Start(float total);
  // Returns what category has above value to the pool; the category keeps value.
  void Return(int32_t category, float value);
  // Seconds left in category (0 for a category outside 0 to 7).
  float GetRemaining(int32_t category) const;
  // Seconds in the shared pool.
  float GetPool() const { return _pool; }

private:
  float _remaining[CategoryCount] = {}; // seconds left per category
  float _pool = 0;                      // seconds handed back
};

// The frame's time budget.
extern TimeBudget GTimeBudget;
