// The world's start weather, date and time from a world class, a mission's intel and the
// defaults, and what they hand to the landscape.
#include "world/World.h"

#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "landscape/Landscape.h"
#include "mission/ArcadeIntel.h"
#include "objects/VehicleTypeBank.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "world/Clock.h"
#include "world/WorldName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

class WorldWeatherTest : public ::testing::Test
{
protected:
  void SetUp() override { _world.SetLandscape(&_land); }
  void TearDown() override
  {
    SetWorldName("");
    VehicleTypes.Clear();
    ClearGlobalConfigs();
  }

  // Initialises from a world class with the given date and time texts.
  void FromConfig(const std::string &date, const std::string &time)
  {
    ParamFile world;
    std::string text = "startWeather = 0.2; forecastWeather = 0.8; startFog = 0.5; forecastFog = 0.5;";
    if (!date.empty())
      text += "startDate = \"" + date + "\";";
    text += "startTime = \"" + time + "\";";
    ASSERT_EQ(ParseConfigText(world, text), 0);
    _world.InitWeatherAndDateFromConfig(world);
  }

  // Whole days before the clock's date.
  static int32_t Days() { return int32_t(std::lround(GClock.GetDayOfYear() * 365.0f)); }
  static int32_t Minutes() { return int32_t(std::lround(GClock.GetTimeOfDay() * 525600.0f)); }

  CaptureAppFrame _frame;
  Landscape _land{nullptr, nullptr}; // outlives the world, as in the program
  World _world{nullptr};
};

TEST_F(WorldWeatherTest, WorldClassDatesAndTimes)
{
  struct
  {
    const char *_date, *_time;
    int32_t _year, _days, _minutes;
  } cases[] = {
      {"11/5/85", "8:00", 1985, 130, 480},  // a short year is of the twentieth century
      {"1/3/2035", "23:59", 2035, 59, 1439},
      {"1/1/100", "0:30", 100, 0, 30},      // above 99 the year stays
      {"29/2/2000", "12:00", 2000, 59, 720},
      {"5/6", "7:05", 2000, 156, 425},      // no year: 2000 (a leap year)
      {"", "", 2000, 0, 0},                 // nothing parses: 1 January 2000, midnight
      {"40/13/2001", "6:00", 2001, 364, 360}, // month and day clamped to 31 December
      {"0/0/2001", "6:00", 2001, 0, 360},
  };
  for (const auto &c : cases)
  {
    FromConfig(c._date, c._time);
    EXPECT_EQ(GClock.GetYear(), c._year) << c._date;
    EXPECT_EQ(Days(), c._days) << c._date;
    EXPECT_EQ(Minutes(), c._minutes) << c._date;
  }
  // The forecast is reached after 1800 s.
  EXPECT_FLOAT_EQ(_world.GetSpeedOvercast(), 0.6f / 1800.0f);
  EXPECT_EQ(_world.GetSpeedFog(), 0.0f);
  EXPECT_FLOAT_EQ(_world.GetNextWeatherChange(), 1800.0f);
  EXPECT_FLOAT_EQ(_land.GetOvercast(), 0.2f);
  EXPECT_FLOAT_EQ(_land.GetFog(), 0.5f);
}

TEST_F(WorldWeatherTest, MissionIntelDatesCountLeapYears)
{
  struct
  {
    int32_t _year, _month, _day;
    int32_t _days;
  } cases[] = {
      {2000, 2, 29, 59}, {2001, 3, 1, 59}, {2000, 3, 1, 60}, {1900, 3, 1, 59},
      {2004, 12, 31, 365}, {2004, 0, 0, 0}, {2004, 99, 99, 365}, {2004, -5, 15, 14},
  };
  for (const auto &c : cases)
  {
    ArcadeIntel intel;
    intel._year = c._year;
    intel._month = c._month;
    intel._day = c._day;
    intel._hour = 13;
    intel._minute = 45;
    _world.InitWeatherAndDate(intel);
    EXPECT_EQ(GClock.GetYear(), c._year);
    EXPECT_NEAR(GClock.GetDayOfYear() * 365.0f, float(c._days), 1e-3) << c._year << "/" << c._month << "/" << c._day;
    EXPECT_NEAR(GClock.GetTimeOfDay() * 525600.0f, 13 * 60 + 45, 1e-2);
  }
}

TEST_F(WorldWeatherTest, IntelWeatherMovesTowardsTheForecastAndTheLandscapeGetsItClamped)
{
  ArcadeIntel intel;
  intel._startWeather = 0.4f;
  intel._forecastWeather = 0.4f;
  intel._startFog = 1.5f;
  intel._forecastFog = 0.0f;
  _world.SetCamUseNVG(true);
  int32_t recalculations = _world.GetSunMoonLight()._recalculations;
  _world.InitWeatherAndDate(intel);
  EXPECT_EQ(_world.GetSpeedOvercast(), 0.0f); // equal start and forecast: the weather stays
  EXPECT_FLOAT_EQ(_world.GetSpeedFog(), 1.5f / 1800.0f);
  EXPECT_FLOAT_EQ(_world.GetActualFog(), 1.5f); // the world keeps the value
  EXPECT_FLOAT_EQ(_land.GetFog(), 1.0f);        // the landscape gets it clamped
  EXPECT_FALSE(_world.GetCamUseNVG());
  EXPECT_TRUE(_world.IsAccommodationReset());
  EXPECT_FLOAT_EQ(_world.GetForcedAccommodation(), -1.0f);
  EXPECT_EQ(_world.GetScene().GetShadowMapResets(), 1);
  EXPECT_EQ(_world.GetSunMoonLight()._recalculations, recalculations + 2);
}

TEST_F(WorldWeatherTest, WithoutAWorldClassTheDefaultsApply)
{
  SetWorldName("Nowhere");
  _world.SetDisplayFlags(true, true, true);
  _world.InitFromConfig(&_land);
  EXPECT_EQ(GClock.GetYear(), 1985);
  EXPECT_EQ(Days(), 130); // 11 May
  EXPECT_EQ(Minutes(), 480);
  EXPECT_FLOAT_EQ(_world.GetActualOvercast(), 0.3f);
  EXPECT_FLOAT_EQ(_world.GetWantedOvercast(), 0.3f);
  EXPECT_EQ(_world.GetActualFog(), 0.0f);
  EXPECT_FLOAT_EQ(_world.GetSpeedOvercast(), 1.0f / 3600.0f);
  EXPECT_EQ(_world.GetNextWeatherChange(), 0.0f); // a new forecast is chosen at once
  EXPECT_FALSE(_world.IsCompassShown() || _world.IsWatchShown() || _world.IsGPSShown());
  EXPECT_TRUE(_world.IsAccommodationReset());
  EXPECT_TRUE(_frame.Reports().empty());
}

} // namespace
