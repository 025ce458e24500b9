// The weather as the landscape gives it to the rest of the program: readers of the wind,
// rain, clouds and lighting, and the setters of fog, wind and the weather's reset.
#include "landscape/Landscape.h"

#include "world/World.h"

#include <cmath>

namespace
{

float LandscapeWeatherClamp(float value)
{
  return value < 0 ? 0 : (value > 1 ? 1 : value);
}

} // namespace

void Landscape::ResetWeather()
{
  _weather._overcast = 0;
  _weather._lightingOvercast = 0;
  _weather._cloudOvercast = 0;
  _weather._fog = 0;
  ResetWeatherState();
}

void Landscape::ResetWeatherState()
{
  _weather._rainDensity = 0;
  _weather._rainDensityWanted = 0;
  _weather._rainDensitySpeed = 1;
  _weather._rainNextChange = GGameClockMs;
  _weather._windWanted = Vector3P();
  _weather._wind = Vector3P();
  _weather._slowWind = Vector3P();
  _weather._windForced = false;
  _weather._lastWindChange = int32_t(uint32_t(GGameClockMs) - 5000u);
}

void Landscape::ApplyOvercast(float overcast, bool immediate)
{
  (void)immediate; // the weather has no transition yet: every change is immediate
  if (!std::isfinite(overcast))
    return;
  overcast = LandscapeWeatherClamp(overcast);
  _weather._overcast = overcast;
  _weather._lightingOvercast = overcast;
  _weather._cloudOvercast = overcast;
}

void Landscape::SetFog(float fog)
{
  if (!std::isfinite(fog))
    return;
  fog = LandscapeWeatherClamp(fog);
  if (std::fabs(fog - _weather._fog) >= 0.001f)
    _weather._fog = fog;
}

void Landscape::SetWind(const Vector3P &wind, bool forced)
{
  _weather._windWanted = wind;
  _weather._windForced = forced;
}

float Landscape::WaveAmplitude() const
{
  return _weather.OvercastColumn(&WeatherOvercastRecord::_waves, _weather._lightingOvercast);
}

float Landscape::GetCloudDiffuse() const
{
  return _weather.OvercastColumn(&WeatherOvercastRecord::_cloudDiffuse, _weather._lightingOvercast);
}

void Landscape::GetLightColors(Color &colorA, Color &colorB, float sunHeight) const
{
  const LightingEntry &override = _weather._lightingOverride;
  if (override._sunHeight > 0)
  {
    colorA = override._colorA;
    colorB = override._colorB;
    return;
  }
  const AutoArray<LightingTable> &tables = _weather._lightingTables;
  int32_t n = tables.Size();
  if (n == 0)
  {
    colorA = colorB = HWhite;
    return;
  }
  float key = _weather.OvercastColumn(&WeatherOvercastRecord::_lightingOvercast, _weather._lightingOvercast);
  float t = 0;
  int32_t i = WeatherTableBracket(tables, &LightingTable::_overcast, key, t);
  tables[i].Lookup(colorA, colorB, sunHeight);
  if (t > 0)
  {
    Color nextA, nextB;
    tables[i + 1].Lookup(nextA, nextB, sunHeight);
    colorA = Weather::BlendColors(colorA, nextA, t);
    colorB = Weather::BlendColors(colorB, nextB, t);
  }
}
