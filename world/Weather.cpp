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
  if (_entries.Size() == 0)
  {
    colorA = colorB = HWhite;
    return;
  }
  float t = 0;
  int32_t i = WeatherTableBracket(_entries, &LightingEntry::_sunHeight, sunHeight, t);
  colorA = _entries[i]._colorA;
  colorB = _entries[i]._colorB;
  if (t > 0)
  {
    colorA = Weather::BlendColors(colorA, _entries[i + 1]._colorA, t);
    colorB = Weather::BlendColors(colorB, _entries[i + 1]._colorB, t);
  }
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
  // An empty table has no record to read: the column answers 0.
  if (_overcastTable.Size() == 0)
    return 0;
  float t = 0;
  int32_t i = WeatherTableBracket(_overcastTable, &WeatherOvercastRecord::_overcast, overcast, t);
  float value = _overcastTable[i].*column;
  return t > 0 ? value + (_overcastTable[i + 1].*column - value) * t : value;
}
