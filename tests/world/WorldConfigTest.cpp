// The world's configuration from CfgWorlds and the landscape switch: globe position, map
// grid, reuse of a loaded terrain, texture flushes, the default world and bad names.
#include "world/World.h"

#include "app/engine/EngineDummy.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "landscape/Landscape.h"
#include "objects/VehicleTypeBank.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WorldFileWriter.h"
#include "world/WorldName.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{

// An engine that records its texture flushes.
class FlushRecordingEngine : public EngineDummy
{
public:
  void FlushTextures(bool all, bool textures) override { _flushes.emplace_back(all, textures); }
  std::vector<std::pair<bool, bool>> _flushes;
};

// Two worlds on two terrain files, a default world on a third, and a world without grid.
class WorldConfigTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ParamFile part;
    ASSERT_EQ(ParseConfigText(part, R"(
      class CfgWorlds
      {
        initWorld = "Alpha";
        class DefaultWorld
        {
          worldName = "default.wrp";
          LandGrid = 50;
          centerPosition[] = {100, 200};
          class Grid { offsetX = 1; offsetY = 2; class Only { zoomMax = 1; format = "XY"; formatX = "A"; formatY = "0"; stepX = 100; stepY = 100; }; };
          startTime = "8:00"; startDate = "1/1/2000"; startWeather = 0.3; forecastWeather = 0.3; startFog = 0; forecastFog = 0;
          skyTexture = "Sky.PAA"; skyTextureR = "SkyR.paa";
        };
        class Alpha : DefaultWorld
        {
          worldName = "alpha.wrp";
          latitude = 45;
          longitude = -10;
          centerPosition[] = {300};
          class Grid
          {
            offsetX = 0; offsetY = 0;
            class Fine { zoomMax = 0.5; format = "XY"; formatX = "Aa"; formatY = "00"; stepX = 0; stepY = -10; };
            class Coarse { zoomMax = 1e30; format = "XY"; formatX = "A"; formatY = "0"; stepX = 1000; stepY = -1000; };
            class Medium { zoomMax = 2; format = "XY"; formatX = "A"; formatY = "0"; stepX = 200; stepY = -200; };
          };
          class SecondaryAirports { class North {}; class South {}; notAClass = 1; };
        };
        class Beta : DefaultWorld { worldName = "beta.wrp"; };
        class NoGrid : DefaultWorld { class Grid {}; };
      };
    )", ""), 0);
    GetGameConfig().Update(part, true);
    for (const char *name : {"default.wrp", "alpha.wrp", "beta.wrp"})
    {
      WorldFileWriter writer;
      writer._heights.assign(64, float(name[0])); // each terrain at its own height
      writer.Write(name);
    }
    _world.SetLandscape(&_land);
    SetWorldName("");
  }
  void TearDown() override
  {
    SetWorldName("");
    VehicleTypes.Clear();
    ClearGlobalConfigs();
  }

  ParamEntryHandle World_(const char *name) const
  {
    return GetGameConfig().FindEntry("CfgWorlds")->FindEntry(name);
  }

  TempFolder _folder;
  CaptureAppFrame _frame;
  FlushRecordingEngine _engine;
  // The landscape outlives the world, as in the program: the world's end puts it back to
  // the default world.
  Landscape _land{nullptr, nullptr};
  World _world{&_engine};
};

TEST_F(WorldConfigTest, WorldInfoGivesGlobePositionAndSortedGrid)
{
  _world.LoadWorldInfo(*World_("Alpha").GetEntry());
  EXPECT_NEAR(_world.GetLatitude(), 0.7853982f, 1e-6);
  EXPECT_NEAR(_world.GetLongitude(), -0.17453292f, 1e-6);
  const AutoArray<World::GridInfo> &grid = _world.GetGridInfo();
  ASSERT_EQ(grid.Size(), 3);
  EXPECT_STREQ(grid[0]._formatX.Text(), "Aa");
  EXPECT_FLOAT_EQ(grid[1]._zoomMax, 2.0f);
  EXPECT_FLOAT_EQ(grid[2]._zoomMax, 1e30f);
  EXPECT_EQ(grid[0]._invStepX, 0.0f); // stepX 0
  EXPECT_FLOAT_EQ(grid[0]._invStepY, -0.1f);

  // Without "latitude" and "longitude": -40 and 15 degrees; without grid classes a report.
  _world.LoadWorldInfo(*World_("NoGrid").GetEntry());
  EXPECT_NEAR(_world.GetLatitude(), -0.6981317f, 1e-6);
  EXPECT_NEAR(_world.GetLongitude(), 0.2617994f, 1e-6);
  EXPECT_EQ(_world.GetGridInfo().Size(), 0);
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"No grid info given in /CfgWorlds/NoGrid/Grid/"});
}

TEST_F(WorldConfigTest, SwitchingToTheLoadedWorldKeepsTheTerrainAndResetsTheWorld)
{
  _world.SwitchLandscape("Alpha");
  EXPECT_STREQ(GetWorldName(), "Alpha");
  EXPECT_STREQ(_land.GetWorldName().Text(), "alpha.wrp");
  EXPECT_FLOAT_EQ(_land.GetHeight(3, 3), float('a'));
  EXPECT_EQ(_world.GetAirports().Size(), 3);
  EXPECT_STREQ(_world.GetScene().GetSkyTexture().Text(), "sky.paa");
  ASSERT_NE(_world.GetCenter(0), nullptr); // cleared, reset and centers made on the landscape

  // Marks that a reload would undo: a changed height, a view distance, the map shown.
  _land.SetHeight(3, 3, 123.0f);
  _world.SetViewDistance(3000.0f);
  _world.ShowMap(true);
  _world.SetMode(0);
  _world.SwitchLandscape("alpha");
  EXPECT_FLOAT_EQ(_land.GetHeight(3, 3), 123.0f); // the world file was not read again
  EXPECT_FLOAT_EQ(_world.GetViewDistance(), 900.0f);
  EXPECT_FLOAT_EQ(_world.GetViewDistanceSecondary(), 900.0f);
  EXPECT_FALSE(_world.IsMapShown());
  EXPECT_EQ(_world.GetMode(), 1);

  _world.SwitchLandscape("Beta");
  EXPECT_FLOAT_EQ(_land.GetHeight(3, 3), float('b'));
  EXPECT_EQ(_engine._flushes.size(), 3u);
  EXPECT_TRUE(_frame.Fatals().empty());
}

TEST_F(WorldConfigTest, EveryEleventhSwitchFlushesTexturesFully)
{
  for (int32_t i = 0; i < 23; i++)
    _world.SwitchLandscape(i % 2 ? "Alpha" : "Beta");
  ASSERT_EQ(_engine._flushes.size(), 23u);
  for (size_t i = 0; i < _engine._flushes.size(); i++)
  {
    EXPECT_EQ(_engine._flushes[i].first, i == 10 || i == 21) << i;
    EXPECT_TRUE(_engine._flushes[i].second);
  }
  // Switching to the loaded world counts too.
  _engine._flushes.clear();
  for (int32_t i = 0; i < 11; i++)
    _world.SwitchLandscape("Alpha");
  EXPECT_TRUE(_engine._flushes[9].first);
}

TEST_F(WorldConfigTest, UnknownWorldsLoadTheDefaultWorldAndItsTerrain)
{
  _world.SwitchLandscape("Nowhere");
  EXPECT_STREQ(_land.GetWorldName().Text(), "default.wrp");
  EXPECT_FLOAT_EQ(_land.GetHeight(0, 0), float('d'));
  EXPECT_NEAR(_world.GetLatitude(), -0.6981317f, 1e-6);
  // The camera stands 20 m above the default world's centre, looking along x.
  Vector3P camera = _world.GetScene().GetCameraPosition();
  EXPECT_FLOAT_EQ(camera.x, 100.0f);
  EXPECT_FLOAT_EQ(camera.z, 200.0f);
  EXPECT_FLOAT_EQ(camera.y, float('d') + 20.0f);
  EXPECT_TRUE(_frame.Fatals().empty());
}

TEST_F(WorldConfigTest, BadNamesAndShortCentresAreRefusedOrDefaulted)
{
  // A "centerPosition" of one item: the camera takes the middle of the landscape.
  _world.SwitchLandscape("Alpha");
  Vector3P camera = _world.GetScene().GetCameraPosition();
  EXPECT_FLOAT_EQ(camera.x, 200.0f);
  EXPECT_FLOAT_EQ(camera.z, 200.0f);

  // A name longer than the world-name buffer switches to nothing.
  std::string longName(WorldNameLength + 1, 'x');
  _frame.Clear();
  _world.SwitchLandscape(longName.c_str());
  EXPECT_STREQ(GetWorldName(), "Alpha");
  EXPECT_STREQ(_land.GetWorldName().Text(), "alpha.wrp");
  ASSERT_EQ(_frame.Logs().size(), 1u);
  EXPECT_NE(_frame.Logs()[0].find("longer than 79 characters"), std::string::npos);

  // Without a landscape the world is only cleared and reset.
  World bare(nullptr);
  _frame.Clear();
  bare.SwitchLandscape("Alpha");
  EXPECT_EQ(_frame.Logs(), std::vector<std::string>{"No landscape"});
}

TEST_F(WorldConfigTest, MissionStartPreparesTheWorld)
{
  _world.InitFromConfig(&_land);
  _world.SetDisplayFlags(true, true, true);
  _world.OnMissionStarted(true);
  EXPECT_TRUE(_world.IsEndDialogEnabled());
  EXPECT_FALSE(_world.IsCompassShown() || _world.IsWatchShown() || _world.IsGPSShown());
  EXPECT_EQ(GAIFeatures, 3);
  ASSERT_NE(_world.GetUI(), nullptr);
  EXPECT_EQ(_world.GetUI()->_starts, 1);
  EXPECT_TRUE(_world.IsAccommodationReset());
}

} // namespace
