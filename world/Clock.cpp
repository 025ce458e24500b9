#include "world/Clock.h"

#include "config/archive/ParamArchive.h"
#include "core/AppFrameFunctions.h"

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

int32_t Clock::Serialize(ParamArchive &archive)
{
  float timeOfDay = _timeOfDay;
  float dayOfYear = _dayOfYear;
  int32_t year = _year;
  if (int32_t result = archive.SerializeFloat("timeOfDay", timeOfDay, 1))
    return result;
  if (int32_t result = archive.SerializeFloat("dayOfYear", dayOfYear, 1))
    return result;
  if (int32_t result = archive.SerializeInt("year", year, 1))
    return result;
  if (archive.IsSaving() || archive.GetPass() != 1)
    return 0;
  // A time of day past one day would make the clock's carry loop run for ever.
  constexpr float Day = 1.0f / 365.0f;
  if (!(timeOfDay >= 0 && timeOfDay < Day) || !(dayOfYear >= 0 && dayOfYear < 1.0f))
  {
    archive.SetErrorContext("timeOfDay");
    ReportLine("%s: Clock out of range", ParamArchive::LastErrorContext().Text());
    return ParamArchive::StructureCode() != 0 ? ParamArchive::StructureCode() : 3;
  }
  SetTime(timeOfDay, dayOfYear, year);
  return 0;
}
