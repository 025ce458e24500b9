// The intel of a mission template: the start weather and the forecast, the date and time
// the mission starts at.
// Stand-in: only the weather, date and time fields; no briefing texts, friendship,
// initialisation from the world or archive yet.
#pragma once

#include <cstdint>

class ArcadeIntel
{
public:
  float _startWeather = 0.5f;    // overcast at the start, 0..1
  float _startFog = 0;           // fog at the start, 0..1
  float _forecastWeather = 0.5f; // overcast forecast, 0..1
  float _forecastFog = 0;        // fog forecast, 0..1
  float _viewDistance = 0;       // view distance in metres, 0 for the default
  int32_t _year = 1985;          // start date
  int32_t _month = 5;            // 1..12
  int32_t _day = 10;             // 1..31
  int32_t _hour = 7;             // start time
  int32_t _minute = 30;
};
