#include "shapes/TimeBudget.h"

TimeBudget GTimeBudget;

void TimeBudget::Start(float total)
{
  for (float &remaining : _remaining)
    remaining = total / float(CategoryCount);
  _pool = 0;
}

void TimeBudget::Return(int32_t category, float value)
{
  if (category < 0 || category >= CategoryCount)
    return;
  if (_remaining[category] > value)
  {
    _pool += _remaining[category] - value;
    _remaining[category] = value;
  }
}

float TimeBudget::GetRemaining(int32_t category) const
{
  return category >= 0 && category < CategoryCount ? _remaining[category] : 0.0f;
}
