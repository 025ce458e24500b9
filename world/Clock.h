// Clock, the world's calendar clock: a year and the time within it as fractions of a year
// (an hour is 1/8760, a day 1/365).
// Stand-in: no date formatting yet.
#pragma once

#include <cstdint>

class ParamArchive;

class Clock
{
public:
  // Fractions of a year: an hour, a minute, a day, half a second.
  static constexpr float Hour = 1.0f / 8760.0f;
  static constexpr float Minute = 1.0f / 525600.0f;
  static constexpr float Day = 1.0f / 365.0f;
  static constexpr float HalfSecond = 1.5854898e-8f;

  // Days of the month (0 January .. 11 December) in the year; February has 29 in leap
  // years (divisible by 4, not by 100 unless by 400). A month outside 0..11 is clamped.
  static int32_t DaysInMonth(int32_t year, int32_t month);
  // Whole days from 1 January to the day (1..31) of the month (1..12) in the year; month
  // and day outside their ranges are clamped first.
  static int32_t DayOfYear(int32_t year, int32_t month, int32_t day);
  // Parses a date "day/month/year" and a time "hours:minutes" into a fraction of a year:
  // hours/8760 + minutes/525600 + (whole days before the date)/365 + half a second. A part
  // that does not parse counts 0; year is written only when the date has a year part, and
  // the months before the date are counted in that year.
  static float ParseDateTime(const char *date, const char *time, int32_t &year);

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
