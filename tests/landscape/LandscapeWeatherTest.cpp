// The weather read and set through the landscape: fog steps, the reset of rain and wind,
// the overcast table's columns and the lighting colours.
#include "landscape/Landscape.h"

#include "tests/support/CaptureAppFrame.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace
{

class LandscapeWeatherTest : public ::testing::Test
{
protected:
  CaptureAppFrame _frame;
  Landscape _land{nullptr, nullptr};
};

TEST_F(LandscapeWeatherTest, FogIsClampedAndIgnoresSteps)
{
  struct
  {
    float _set, _fog;
  } steps[] = {{0.5f, 0.5f}, {0.5005f, 0.5f}, {0.502f, 0.502f}, {-1, 0}, {2, 1}, {0.9995f, 1}};
  for (const auto &s : steps)
  {
    _land.SetFog(s._set);
    EXPECT_FLOAT_EQ(_land.GetFog(), s._fog) << s._set;
  }
}

TEST_F(LandscapeWeatherTest, ResettingTheStateStopsRainAndWind)
{
  int32_t clock = GGameClockMs;
  GGameClockMs = 12000;
  Weather &weather = _land.GetWeather();
  weather._rainDensity = weather._rainDensityWanted = 0.7f;
  weather._rainDensitySpeed = 3;
  weather._wind = weather._slowWind = Vector3P(3, 0, 4);
  _land.SetWind(Vector3P(1, 0, 2), true);
  EXPECT_EQ(weather._windWanted.z, 2);
  EXPECT_TRUE(weather._windForced);
  _land.ResetWeatherState();
  EXPECT_EQ(_land.GetRainDensity(), 0);
  EXPECT_EQ(weather._rainDensityWanted, 0);
  EXPECT_EQ(weather._rainDensitySpeed, 1);
  EXPECT_EQ(weather._rainNextChange, 12000);
  for (const Vector3P &v : {_land.GetWind(), _land.GetSlowWind(), weather._windWanted})
    EXPECT_EQ(v.SquareSize(), 0);
  EXPECT_FALSE(weather._windForced);
  EXPECT_EQ(weather._lastWindChange, 7000);
  GGameClockMs = clock;
}

TEST_F(LandscapeWeatherTest, OvercastColumnsInterpolateBetweenRecords)
{
  Weather &weather = _land.GetWeather();
  // No records: nothing to read, 0.
  EXPECT_EQ(_land.WaveAmplitude(), 0);
  EXPECT_EQ(_land.GetCloudDiffuse(), 0);
  WeatherOvercastRecord low, high;
  low._overcast = 0.2f, low._waves = 1, low._cloudDiffuse = 0.1f;
  high._overcast = 0.6f, high._waves = 3, high._cloudDiffuse = 0.5f;
  weather._overcastTable.Add(low);
  weather._overcastTable.Add(high);
  struct
  {
    float _overcast, _waves, _diffuse;
  } cases[] = {{0, 1, 0.1f}, {0.2f, 1, 0.1f}, {0.4f, 2, 0.3f}, {0.6f, 3, 0.5f}, {1, 3, 0.5f}};
  for (const auto &c : cases)
  {
    weather._lightingOvercast = c._overcast;
    EXPECT_FLOAT_EQ(_land.WaveAmplitude(), c._waves) << c._overcast;
    EXPECT_FLOAT_EQ(_land.GetCloudDiffuse(), c._diffuse) << c._overcast;
  }
  weather.SetCloudValues(1.5f, -0.5f, 7, 2, 300, 4);
  EXPECT_EQ(_land.GetCloudAlpha(), 1);
  EXPECT_EQ(_land.GetCloudBrightness(), 0);
  EXPECT_EQ(_land.GetSkyThrough(), 1);
  EXPECT_EQ(weather._cloudSpeed, 7);
  EXPECT_EQ(_land.GetCloudHeight(), 300);
  EXPECT_EQ(_land.GetCloudSize(), 4);
  Color sky = Weather::ColorFromTexel(0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_FLOAT_EQ(sky._r, 0.1f);
  EXPECT_FLOAT_EQ(sky._g, 0.8f);
  EXPECT_FLOAT_EQ(sky._b, 0.3f);
  EXPECT_FLOAT_EQ(sky._a, 1);
}

TEST_F(LandscapeWeatherTest, LightColoursComeFromTheTablesAroundTheOvercast)
{
  Weather &weather = _land.GetWeather();
  Color a, b;
  // No tables, and an empty table: white.
  _land.GetLightColors(a, b, 0.3f);
  EXPECT_EQ(a, HWhite);
  EXPECT_EQ(b, HWhite);
  LightingTable empty;
  Color ea, eb;
  empty.Lookup(ea, eb, 0.5f);
  EXPECT_EQ(ea, HWhite);
  EXPECT_EQ(eb, HWhite);

  // One table of one entry: that entry at every sun height.
  LightingTable clear;
  clear._overcast = 0;
  clear._entries.Add(LightingEntry{0.5f, Color(1, 0, 0), Color(0, 1, 0)});
  weather._lightingTables.Add(clear);
  for (float sun : {-1.0f, 0.5f, 2.0f})
  {
    _land.GetLightColors(a, b, sun);
    EXPECT_EQ(a, Color(1, 0, 0)) << sun;
    EXPECT_EQ(b, Color(0, 1, 0)) << sun;
  }

  // Two tables: the lighting overcast's key (the "lightingOvercast" column) blends them.
  LightingTable overcast;
  overcast._overcast = 1;
  overcast._entries.Add(LightingEntry{0, Color(0, 0, 0), Color(0, 0, 0)});
  overcast._entries.Add(LightingEntry{1, Color(0, 0, 1), Color(1, 1, 1)});
  weather._lightingTables.Add(overcast);
  WeatherOvercastRecord record;
  record._overcast = 0, record._lightingOvercast = 0.5f;
  weather._overcastTable.Add(record);
  _land.GetLightColors(a, b, 0.5f);
  // Table 0 gives (1, 0, 0) and (0, 1, 0); table 1 at sun 0.5 gives (0, 0, 0.5) and
  // (0.5, 0.5, 0.5); halfway between them.
  EXPECT_EQ(a, Color(0.5f, 0, 0.25f));
  EXPECT_EQ(b, Color(0.25f, 0.75f, 0.25f));

  // The override wins while its key is above 0.
  _land.SetLightingOverride(LightingEntry{1, Color(0.2f, 0.2f, 0.2f), Color(0.3f, 0.3f, 0.3f)});
  _land.GetLightColors(a, b, 0.5f);
  EXPECT_EQ(a, Color(0.2f, 0.2f, 0.2f));
  _land.SetLightingOverride(LightingEntry{});
  _land.GetLightColors(a, b, 0.5f);
  EXPECT_EQ(a, Color(0.5f, 0, 0.25f));
}

} // namespace
