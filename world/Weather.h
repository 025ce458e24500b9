// Weather, the world's weather as the landscape owns it: overcast, fog, clouds, rain and
// wind, with the overcast table and the lighting tables they are looked up in.
// Stand-in: no configuration is read from the world class and nothing steps the weather
// yet; the values stay as they are set.
#pragma once

#include "core/AutoArray.h"
#include "core/Color.h"
#include "core/Vector3P.h"

#include <cstdint>

// Where value lies in a table sorted by a rising key: i = 0 and t = 0 at or below the
// first key (or for a value that is no number), i = n - 1 and t = 0 at or beyond the
// last, else key(i) <= value < key(i + 1) and t the fraction between them. A table needs
// at least one record.
template <class T>
int32_t WeatherTableBracket(const AutoArray<T> &table, float T::*key, float value, float &t)
{
  int32_t n = table.Size();
  t = 0;
  if (!(value > table[0].*key))
    return 0;
  if (value >= table[n - 1].*key)
    return n - 1;
  int32_t i = 0;
  while (i + 2 < n && value >= table[i + 1].*key)
    i++;
  float span = table[i + 1].*key - table[i].*key;
  t = span > 0 ? (value - table[i].*key) / span : 0;
  return i;
}

// One record of the overcast table, keyed by overcast (0..1).
struct WeatherOvercastRecord
{
  using RelocatableTag = void;
  float _overcast = 0;         // key
  float _alpha = 0;            // "alpha"
  float _bright = 0;           // "bright"
  float _speed = 0;            // "speed"
  float _height = 0;           // "height"
  float _size = 0;             // "size"
  float _through = 0;          // "through"
  float _cloudDiffuse = 0;     // "cloudDiffuse"
  float _waves = 0;            // "waves"
  float _lightingOvercast = 0; // "lightingOvercast"
};

// One lighting entry: two colours at a sun height (the key).
struct LightingEntry
{
  using RelocatableTag = void;
  float _sunHeight = 0; // key
  Color _colorA;        // first colour
  Color _colorB;        // second colour
};

// The lighting entries of one lighting overcast, sorted by sun height.
struct LightingTable
{
  using RelocatableTag = void;
  float _overcast = 0;               // key
  AutoArray<LightingEntry> _entries; // by rising sun height

  // The two colours at a sun height: white for an empty table, the first or last entry
  // at or beyond the ends, else the two entries around the height blended linearly.
  void Lookup(Color &colorA, Color &colorB, float sunHeight) const;
};

class Weather
{
public:
  // Stores alpha, bright and through clamped to 0..1 and speed, height and size as given.
  void SetCloudValues(float alpha, float bright, float speed, float through, float height, float size);
  // The colour a + (b - a) t, every channel.
  static Color BlendColors(const Color &a, const Color &b, float t);
  // A sky colour from a sampled texture colour: (c0, c1 + 1 - c3, c2, 1).
  static Color ColorFromTexel(float c0, float c1, float c2, float c3);
  // A column of the overcast table at an overcast value: the first record's below the
  // first key, the last record's at or beyond the last key, blended between; 0 without
  // records.
  float OvercastColumn(float WeatherOvercastRecord::*column, float overcast) const;

  float _overcast = 0;         // overcast the world applied, 0..1
  float _lightingOvercast = 0; // overcast used for lighting, 0..1
  float _cloudOvercast = 0;    // overcast used for the clouds, 0..1
  float _fog = 0;              // 0..1
  float _cloudPhase = 0;       // grows by the cloud speed each step
  float _cloudAlpha = 0;       // 0..1
  float _cloudBrightness = 0;  // 0..1
  float _cloudSpeed = 0;
  float _cloudHeight = 0;
  float _cloudSize = 0;
  float _skyThrough = 0;                           // 0..1
  float _rainDensity = 0;                          // 0..1
  float _rainDensityWanted = 0;                    // 0..1
  float _rainDensitySpeed = 1;                     // change per second
  int32_t _rainNextChange = 0;                     // game time in milliseconds
  Vector3P _windWanted;                            // the wind the weather moves towards (m/s)
  bool _windForced = false;                        // a forced wind is not re-drawn at random
  int32_t _lastWindChange = 0;                     // game time in milliseconds
  Vector3P _wind;                                  // current wind (m/s)
  Vector3P _slowWind;                              // the slowly following wind (m/s)
  AutoArray<WeatherOvercastRecord> _overcastTable; // by rising overcast
  AutoArray<LightingTable> _lightingTables;        // by rising lighting overcast
  LightingEntry _lightingOverride;                 // in force while its key is above 0
};
