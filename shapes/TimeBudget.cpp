#include "shapes/TimeBudget.h"

#include "core/TimeFunctions.h"

#include <algorithm>
#include <bit>

TimeBudget GTimeBudget;

namespace TimeBudgetFile
{

// Share of the category budgets (40 % of the total; the shares add up to 1.9).
constexpr float BudgetShares[TimeBudget::CategoryCount] = {0.25f, 0.25f, 0.1f, 0.4f, 0.3f, 0.1f, 0.1f, 0.4f};
// Share of each category's limit on the pool (60 % of the total).
constexpr float PoolLimitShares[TimeBudget::CategoryCount] = {0.8f, 0.7f, 0.5f, 0.9f, 0.9f, 0.8f, 0.25f, 0.9f};
// The part of the total that goes to the category budgets: the float just below 0.4.
const float OwnPart = std::bit_cast<float>(0x3ECCCCCCu);
constexpr float PoolPart = 0.6f;

bool ValidCategory(int32_t category) { return category >= 0 && category < TimeBudget::CategoryCount; }

} // namespace TimeBudgetFile

TimeBudgetScope::TimeBudgetScope(int32_t category, TimeBudget *budget)
    : _budget(budget ? budget : &GTimeBudget), _start(CurrentTimeMicroseconds()), _category(category),
      _outer(_budget->_currentScope)
{
  _budget->_currentScope = this;
}

TimeBudgetScope::~TimeBudgetScope()
{
  _budget->_currentScope = _outer;
  if (!_outer && _category != TimeBudget::NoCategory)
    _budget->Consume(_category, GetSecondsSince(_start));
}

TimeBudget::TimeBudget() : _currentScope(nullptr) { Reset(0); }

void TimeBudget::Reset(float total)
{
  using namespace TimeBudgetFile;
  for (int32_t i = 0; i < CategoryCount; i++)
  {
    _budgets[i] = _initialBudgets[i] = total * OwnPart * BudgetShares[i];
    _poolLimits[i] = total * PoolPart * PoolLimitShares[i];
  }
  _pool = _initialPool = total * PoolPart;
  _resetTick = GetTickCountMs();
  _total = total;
}

float TimeBudget::Available(int32_t category) const
{
  if (!TimeBudgetFile::ValidCategory(category))
    return 0;
  return _budgets[category] + std::min(_pool, _poolLimits[category]);
}

float TimeBudget::Remaining(const TimeBudgetScope &scope) const
{
  return Available(scope.Category()) - GetSecondsSince(scope.StartStamp());
}

void TimeBudget::Consume(int32_t category, float spent)
{
  if (!TimeBudgetFile::ValidCategory(category))
    return;
  if (_budgets[category] > spent)
  {
    _budgets[category] -= spent;
    return;
  }
  float excess = spent - _budgets[category];
  _budgets[category] = 0;
  _pool = std::max(0.0f, _pool - excess);
  _poolLimits[category] = std::max(0.0f, _poolLimits[category] - excess);
}

void TimeBudget::CapCategory(int32_t category, float value)
{
  if (!TimeBudgetFile::ValidCategory(category) || !(_budgets[category] > value))
    return;
  float excess = _budgets[category] - value;
  _pool += excess;
  for (int32_t i = 0; i < CategoryCount; i++)
    _poolLimits[i] += excess * TimeBudgetFile::PoolLimitShares[i];
  _budgets[category] = value;
}

float TimeBudget::ElapsedSinceReset() const
{
  return float(TickDifference(GetTickCountMs(), _resetTick)) * 0.001f;
}

float TimeBudget::Budget(int32_t category) const
{
  return TimeBudgetFile::ValidCategory(category) ? _budgets[category] : 0.0f;
}

float TimeBudget::PoolLimit(int32_t category) const
{
  return TimeBudgetFile::ValidCategory(category) ? _poolLimits[category] : 0.0f;
}

float TimeBudget::InitialBudget(int32_t category) const
{
  return TimeBudgetFile::ValidCategory(category) ? _initialBudgets[category] : 0.0f;
}
