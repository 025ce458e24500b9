// TimeBudget, the frame's time budget: work spread over several frames asks how long it may
// still run in this frame and reports what it spent. Eight categories each have a budget of
// their own and may borrow from a shared pool up to a limit of their own. Main thread only.
#pragma once

#include <cstdint>

class TimeBudget;

// A measuring scope of a budget user: opened with a category, it charges the seconds spent
// inside it to that category when it closes, unless another scope encloses it or its
// category is NoCategory. Scopes nest strictly (they live on the stack).
class TimeBudgetScope
{
public:
  // Opens a scope on budget (the global one when null) at the current time.
  explicit TimeBudgetScope(int32_t category, TimeBudget *budget = nullptr);
  // Closes the scope and charges it (see above).
  ~TimeBudgetScope();
  TimeBudgetScope(const TimeBudgetScope &) = delete;
  TimeBudgetScope &operator=(const TimeBudgetScope &) = delete;

  int32_t Category() const { return _category; }
  // Microsecond stamp of the scope's start (CurrentTimeMicroseconds).
  int64_t StartStamp() const { return _start; }
  // The scope that encloses this one, null for an outermost scope.
  TimeBudgetScope *Outer() const { return _outer; }

private:
  TimeBudget *_budget;
  int64_t _start;
  int32_t _category;
  TimeBudgetScope *_outer;
};

class TimeBudget
{
public:
  static constexpr int32_t CategoryCount = 8;
  // The category of scopes that measure without being charged.
  static constexpr int32_t NoCategory = 8;
  // The category of levels loaded on demand.
  static constexpr int32_t LevelLoadCategory = 4;

  // Reset with total 0, no open scope.
  TimeBudget();

  // Restarts the budget for a frame of total seconds: each category gets 40 % of the total
  // times its budget share and may take 60 % of the total times its pool-limit share from
  // the pool, which holds 60 % of the total.
  void Reset(float total);
  // The frame step's name for Reset.
  void Start(float total) { Reset(total); }
  // Seconds category may still spend: its own budget plus what it may take from the pool.
  // 0 for a category outside 0 to 7.
  float Available(int32_t category) const;
  // Available for the scope's category minus the seconds since the scope began; negative
  // once the scope has overrun.
  float Remaining(const TimeBudgetScope &scope) const;
  // Charges seconds spent to category: from its own budget, and beyond it from the pool and
  // the category's pool limit alike; nothing goes below 0.
  void Consume(int32_t category, float spent);
  // Lowers category's budget to value, handing the excess to the pool (every category's
  // pool limit grows by its share of it); nothing when the budget is not above value.
  void CapCategory(int32_t category, float value);
  // The frame step's name for CapCategory.
  void Return(int32_t category, float value) { CapCategory(category, value); }
  // Seconds since the last reset.
  float ElapsedSinceReset() const;

  // Read access for callers and diagnostics (0 outside 0 to 7).
  float Budget(int32_t category) const;
  float PoolLimit(int32_t category) const;
  float InitialBudget(int32_t category) const;
  float Pool() const { return _pool; }
  float InitialPool() const { return _initialPool; }
  float Total() const { return _total; }
  // The innermost open scope, null when none.
  TimeBudgetScope *CurrentScope() const { return _currentScope; }

private:
  friend class TimeBudgetScope;

  float _budgets[CategoryCount];        // seconds each category may still spend alone
  float _initialBudgets[CategoryCount]; // the budgets given at the last reset
  float _pool;                          // seconds left in the shared pool
  float _initialPool;                   // the pool given at the last reset
  float _poolLimits[CategoryCount];     // seconds each category may still take from the pool
  uint32_t _resetTick;                  // GetTickCountMs of the last reset
  float _total;                         // seconds given at the last reset
  TimeBudgetScope *_currentScope;       // innermost open scope, null when none
};

// The frame's time budget.
extern TimeBudget GTimeBudget;
