// The world's start weather, date and time: from a mission's intel, from the world's
// CfgWorlds class or the built-in defaults; each sets the weather, the clock, the sun and
// moon, the scene's lighting and the landscape's weather.
#include "world/World.h"

#include "config/GameConfig.h"
#include "config/ParamEntry.h"
#include "config/ParamFile.h"
#include "landscape/Landscape.h"
#include "mission/ArcadeIntel.h"
#include "world/Clock.h"
#include "world/ReportedValues.h"
#include "world/WorldName.h"

#include <cmath>

namespace
{

// Seconds of weather time in which a start weather reaches its forecast.
constexpr float ForecastTime = 1800.0f;
// Change speeds of the default weather: 1/3600 per second.
constexpr float DefaultWeatherSpeed = 0.00027777778f;
// The default start: overcast 0.3, 08:00 on 11 May 1985 (130 whole days).
constexpr float DefaultOvercast = 0.3f;
constexpr float DefaultTimeOfDay = 0.00091324205f;
constexpr float DefaultDayOfYear = 0.3561644f;
constexpr int32_t DefaultYear = 1985;
// A start year of this or less is a year of the twentieth century given by its last digits.
constexpr int32_t ShortYearLimit = 99;
constexpr int32_t ShortYearCentury = 1900;

} // namespace

void World::StartWeatherTowardsForecast()
{
  _speedOvercast = std::fabs(_wantedOvercast - _actualOvercast) / ForecastTime;
  _speedFog = std::fabs(_wantedFog - _actualFog) / ForecastTime;
  _weatherTime = 0;
  _nextWeatherChange = ForecastTime;
  _nearImportanceTime = 0;
  _farImportanceTime = 0;
  _accommodation = 1.0f;
  _forcedAccommodation = -1.0f;
  _resetAccommodation = true;
  _camUseNVG = false;
}

void World::InitWeatherAndDate(const ArcadeIntel &intel)
{
  _actualOvercast = intel._startWeather;
  _wantedOvercast = intel._forecastWeather;
  _actualFog = intel._startFog;
  _wantedFog = intel._forecastFog;
  StartWeatherTowardsForecast();
  OnTimeJump();
  int32_t days = Clock::DayOfYear(intel._year, intel._month, intel._day);
  GClock.SetTime(float(intel._hour) * Clock::Hour + float(intel._minute) * Clock::Minute, float(days) * Clock::Day,
                 intel._year);
  ApplyWeatherAndDate();
  InitAmbientLifeOfWorld();
}

void World::InitAmbientLifeOfWorld()
{
  ParamEntryHandle worlds = GetGameConfig().FindEntry("CfgWorlds");
  ParamEntryHandle world = worlds && worlds->IsClass() && GetWorldName()[0] ? worlds->FindEntry(GetWorldName())
                                                                             : ParamEntryHandle();
  if (world && world->IsClass())
    if (ParamEntryHandle ambient = world->FindEntry("Ambient"))
      InitAmbientLife(*ambient);
}

void World::InitWeatherAndDateFromConfig(const ParamEntry &worldClass)
{
  _actualOvercast = ReportedFloat(worldClass, "startWeather");
  _wantedOvercast = ReportedFloat(worldClass, "forecastWeather");
  _actualFog = ReportedFloat(worldClass, "startFog");
  _wantedFog = ReportedFloat(worldClass, "forecastFog");
  StartWeatherTowardsForecast();
  OnTimeJump();
  RefString startTime = ReportedText(worldClass, "startTime");
  RefString startDate = ReportedText(worldClass, "startDate");
  // Both parses write one year: the first sets 2000, a date without a year keeps it.
  int32_t year = 0;
  float timeOfDay = Clock::ParseDateTime("1/1/2000", startTime.Text(), year);
  float dayOfYear = Clock::ParseDateTime(startDate.Text(), "0:00", year);
  if (year <= ShortYearLimit)
    year += ShortYearCentury;
  GClock.SetTime(timeOfDay, dayOfYear, year);
  ApplyWeatherAndDate();
}

void World::InitDefaultWeatherAndDate()
{
  _actualOvercast = _wantedOvercast = DefaultOvercast;
  _actualFog = _wantedFog = 0;
  _weatherTime = 0;
  _nextWeatherChange = 0;
  _speedOvercast = _speedFog = DefaultWeatherSpeed;
  _accommodation = 1.0f;
  _forcedAccommodation = -1.0f;
  _resetAccommodation = true;
  _camUseNVG = false;
  OnTimeJump();
  SetDisplayFlags(false, false, false);
  GClock.SetTime(DefaultTimeOfDay, DefaultDayOfYear, DefaultYear);
  ApplyWeatherAndDate();
}

void World::ApplyWeatherAndDate()
{
  _sunMoonLight.Recalculate(*this);
  _scene.Prepare(1.0f, _landscape);
  _sunMoonLight.Recalculate(*this);
  _scene.OnTimeOfDayChanged();
  if (!_landscape)
    return;
  _landscape->ResetWeather();
  _landscape->ApplyOvercast(_actualOvercast, true);
  _landscape->SetFog(_actualFog);
  _scene.ResetShadowMap();
}
