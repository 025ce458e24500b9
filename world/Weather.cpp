#include "world/Weather.h"

namespace
{

float WeatherClampUnit(float value)
{
  return value < 0 ? 0 : (value > 1 ? 1 : value);
}

} // namespace

void LightingTable::Lookup(Color &colorA, Color &colorB, float sunHeight) const
{
  int32_t n = _entries.Size();
  if (n == 0)
  {
    colorA = colorB = HWhite;
    return;
  }
  if (!(sunHeight > _entries[0]._sunHeight))
  {
    colorA = _entries[0]._colorA;
    colorB = _entries[0]._colorB;
    return;
  }
  if (sunHeight >= _entries[n - 1]._sunHeight)
  {
    colorA = _entries[n - 1]._colorA;
    colorB = _entries[n - 1]._colorB;
    return;
  }
  int32_t i = 0;
  while (i + 2 < n && sunHeight >= _entries[i + 1]._sunHeight)
    i++;
  const LightingEntry &lo = _entries[i];
  const LightingEntry &hi = _entries[i + 1];
  float span = hi._sunHeight - lo._sunHeight;
  float t = span > 0 ? (sunHeight - lo._sunHeight) / span : 0;
  colorA = Weather::BlendColors(lo._colorA, hi._colorA, t);
  colorB = Weather::BlendColors(lo._colorB, hi._colorB, t);
}

void Weather::SetCloudValues(float alpha, float bright, float speed, float through, float height, float size)
{
  _cloudAlpha = WeatherClampUnit(alpha);
  _cloudBrightness = WeatherClampUnit(bright);
  _skyThrough = WeatherClampUnit(through);
  _cloudSpeed = speed;
  _cloudHeight = height;
  _cloudSize = size;
}

Color Weather::BlendColors(const Color &a, const Color &b, float t)
{
  return Color(a._r + (b._r - a._r) * t, a._g + (b._g - a._g) * t, a._b + (b._b - a._b) * t,
               a._a + (b._a - a._a) * t);
}

Color Weather::ColorFromTexel(float c0, float c1, float c2, float c3)
{
  return Color(c0, c1 + 1 - c3, c2, 1);
}

float Weather::OvercastColumn(float WeatherOvercastRecord::*column, float overcast) const
{
  int32_t n = _overcastTable.Size();
  // An empty table has no record to read: the column answers 0.
  if (n == 0)
    return 0;
  if (!(overcast >= _overcastTable[0]._overcast))
    return _overcastTable[0].*column;
  if (overcast >= _overcastTable[n - 1]._overcast)
    return _overcastTable[n - 1].*column;
  int32_t i = 0;
  while (i + 2 < n && overcast >= _overcastTable[i + 1]._overcast)
    i++;
  const WeatherOvercastRecord &lo = _overcastTable[i];
  const WeatherOvercastRecord &hi = _overcastTable[i + 1];
  float span = hi._overcast - lo._overcast;
  float t = span > 0 ? (overcast - lo._overcast) / span : 0;
  return lo.*column + (hi.*column - lo.*column) * t;
}
