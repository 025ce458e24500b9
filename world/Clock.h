// Clock, the world's calendar clock: a year and the time within it as fractions of a year
// (an hour is 1/8760, a day 1/365).
// Stand-in: no date formatting or month table yet.
#pragma once

#include <cstdint>

class ParamArchive;

class Clock
{
public:
  // Sets the time of day and the day of the year (both fractions of a year) and the year.
  void SetTime(float timeOfDay, float dayOfYear, int32_t year);
  // Advances the clock by seconds of game time, carrying into the next year.
  void AdvanceTime(float seconds);
  // The time of day as a fraction of a year.
  float GetTimeOfDay() const { return _timeOfDay; }
  // The day of the year as a fraction of a year (whole days).
  float GetDayOfYear() const { return _dayOfYear; }
  // The year.
  int32_t GetYear() const { return _year; }
  // The time within the year as a fraction of a year.
  float GetTimeInYear() const { return _timeOfDay + _dayOfYear; }
  // "timeOfDay", "dayOfYear" and "year"; values read from outside are kept in range.
  int32_t Serialize(ParamArchive &archive);

private:
  float _timeOfDay = 0;   // fraction of a year since midnight
  float _dayOfYear = 0;   // fraction of a year since 1 January
  int32_t _year = 1985;   // calendar year
};

// The one world clock.
extern Clock GClock;
