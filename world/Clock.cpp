#include "world/Clock.h"

#include <cmath>

Clock GClock;

void Clock::SetTime(float timeOfDay, float dayOfYear, int32_t year)
{
  _timeOfDay = timeOfDay;
  _dayOfYear = dayOfYear;
  _year = year;
}

void Clock::AdvanceTime(float seconds)
{
  if (!std::isfinite(seconds) || seconds <= 0)
    return;
  constexpr float SecondsPerYear = 365.0f * 24.0f * 3600.0f;
  constexpr float Day = 1.0f / 365.0f;
  _timeOfDay += seconds / SecondsPerYear;
  while (_timeOfDay >= Day)
  {
    _timeOfDay -= Day;
    _dayOfYear += Day;
  }
  if (_dayOfYear >= 1.0f - Day * 0.5f)
  {
    _dayOfYear = 0;
    _year++;
  }
}
