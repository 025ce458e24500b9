#include "world/Clock.h"

#include "config/archive/ParamArchive.h"
#include "core/AppFrameFunctions.h"
#include "config/stringtable/Stringtable.h"
#include "core/AutoArray.h"

#include <cmath>
#include <cstdio>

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
    return ParamArchive::StructureError();
  }
  SetTime(timeOfDay, dayOfYear, year);
  return 0;
}

int32_t Clock::DaysInMonth(int32_t year, int32_t month)
{
  static constexpr int32_t Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  month = month < 0 ? 0 : (month > 11 ? 11 : month);
  if (month == 1 && year % 4 == 0 && (year % 100 != 0 || year % 400 == 0))
    return 29;
  return Days[month];
}

int32_t Clock::DayOfYear(int32_t year, int32_t month, int32_t day)
{
  // Dates come from missions and configs: keep them inside the month table.
  month = month < 1 ? 1 : (month > 12 ? 12 : month);
  day = day < 1 ? 1 : (day > 31 ? 31 : day);
  int32_t days = day - 1;
  for (int32_t m = 0; m < month - 1; m++)
    days += DaysInMonth(year, m);
  return days;
}

float Clock::ParseDateTime(const char *date, const char *time, int32_t &year)
{
  int hours = 0, minutes = 0;
  std::sscanf(time ? time : "", "%d:%d", &hours, &minutes);
  int day = 0, month = 0, dateYear = 0;
  if (std::sscanf(date ? date : "", "%d/%d/%d", &day, &month, &dateYear) == 3)
    year = dateYear;
  return float(hours) * Hour + float(minutes) * Minute + float(DayOfYear(year, month, day)) * Day + HalfSecond;
}

void Clock::GetDate(std::tm &date) const
{
  int32_t dayIndex = int32_t(std::floor(_dayOfYear * 365.0f + 0.5f));
  float t = GetDayFraction();
  if (t > 1)
  {
    t -= 1;
    dayIndex++;
  }
  if (t < 0)
  {
    t += 1;
    dayIndex--;
  }
  date = std::tm();
  date.tm_year = _year - 1900;
  int32_t month = 0;
  while (month < 11 && dayIndex >= DaysInMonth(_year, month))
    dayIndex -= DaysInMonth(_year, month++);
  date.tm_mon = month;
  date.tm_mday = dayIndex + 1;
  // Noon keeps a daylight-saving shift from moving the date while the weekday is found.
  date.tm_hour = 12;
  std::mktime(&date);
  float h = t * 24.0f;
  date.tm_hour = int(std::floor(h));
  float m = (h - float(date.tm_hour)) * 60.0f;
  date.tm_min = int(std::floor(m));
  date.tm_sec = int(std::floor((m - float(date.tm_min)) * 60.0f));
}

RefString Clock::FormatDate(const char *pattern) const
{
  static const char *const Weekdays[7] = {"STR_SUNDAY",   "STR_MONDAY", "STR_TUESDAY", "STR_WEDNESDAY",
                                          "STR_THURSDAY", "STR_FRIDAY", "STR_SATURDAY"};
  static const char *const Months[12] = {"STR_JANUARY", "STR_FEBRUARY", "STR_MARCH",     "STR_APRIL",
                                         "STR_MAY",     "STR_JUNE",     "STR_JULY",      "STR_AUGUST",
                                         "STR_SEPTEMBER", "STR_OCTOBER", "STR_NOVEMBER", "STR_DECEMBER"};
  std::tm date;
  GetDate(date);
  AutoArray<char> out;
  auto append = [&out](const char *text) {
    for (; *text; text++)
      out.Add(*text);
  };
  for (const char *c = pattern ? pattern : ""; *c; c++)
  {
    if (*c != '%')
    {
      out.Add(*c);
      continue;
    }
    if (!c[1])
      break;
    char number[16];
    number[0] = 0;
    switch (*++c)
    {
    case 'H':
      std::snprintf(number, sizeof(number), "% 2d", date.tm_hour);
      break;
    case 'M':
      std::snprintf(number, sizeof(number), "%02d", date.tm_min);
      break;
    case 'S':
      std::snprintf(number, sizeof(number), "%02d", date.tm_sec);
      break;
    case 'd':
      std::snprintf(number, sizeof(number), "%d", date.tm_mday);
      break;
    case 'y':
      std::snprintf(number, sizeof(number), "%d", date.tm_year);
      break;
    case 'a':
      if (date.tm_wday >= 0 && date.tm_wday < 7)
        append(LocalizeStringKey(Weekdays[date.tm_wday]).Text());
      break;
    case 'b':
      if (date.tm_mon >= 0 && date.tm_mon < 12)
        append(LocalizeStringKey(Months[date.tm_mon]).Text());
      break;
    default:
      break;
    }
    append(number);
  }
  out.Add(0);
  return RefString(out.Data());
}
