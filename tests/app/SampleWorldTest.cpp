// The sample world: its CfgWorlds class in the core config names a terrain file in the
// bank of the addon Sample_World, and the world switches to it: the landscape loads the
// generated terrain with its objects and the world takes the class's globe position and grid.
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "config/preproc/CPreprocessorFunctions.h"
#include "files/BankList.h"
#include "files/FileServer.h"
#include "files/QFBank.h"
#include "landscape/Landscape.h"
#include "objects/VehicleTypeBank.h"
#include "shapes/TimeBudget.h"
#include "sound/DynSoundSource.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/SampleWorldLoad.h"
#include "tests/support/TempFolder.h"
#include "textures/TexMaterial.h"
#include "world/Clock.h"
#include "world/Location.h"
#include "world/World.h"
#include "world/WorldName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace
{

TEST(SampleWorldTest, TheInitialWorldSwitchesToItsTerrain)
{
  CaptureAppFrame frame;
  {
    SampleWorldLoad load;
    ASSERT_TRUE(load.Loaded()) << load._failure;
    World &world = *load._world;
    Landscape &land = *load._land;

    EXPECT_STREQ(land.GetWorldName().Text(), "sample\\world\\flatland.wrp");
    // The generated terrain: 8 x 8 cells of 200 m over 64 x 64 vertices, streamed.
    EXPECT_EQ(land.GetWorldVersion(), 24);
    EXPECT_EQ(land.GetLandRange(), 8);
    EXPECT_EQ(land.GetTerrainRange(), 64);
    EXPECT_FLOAT_EQ(land.GetLandGrid(), 200.0f);
    EXPECT_GT(land.SurfaceY(800, 800), land.SurfaceY(50, 50) + 30.0f); // the hill in the middle
    EXPECT_LT(land.SurfaceY(600, 300), 0.0f);                          // the channel
    // SH3's three sample models, in the order the cells first use them.
    ASSERT_EQ(land.GetModelNames().Size(), 3);
    EXPECT_STREQ(land.GetModelNames()[0].Text(), "sample\\world\\tree.p3d");
    EXPECT_STREQ(land.GetModelNames()[2].Text(), "sample\\world\\bridge.p3d");
    // A bridge, 200 houses and 300 trees, every cell loaded from the file, and the sound
    // source the world placed.
    int32_t objects = 0, houses = 0;
    for (int32_t z = 0; z < 8; z++)
      for (int32_t x = 0; x < 8; x++)
      {
        ObjectListLock lock = land.LockObjectList(x, z, Landscape::LockLoad);
        for (int32_t i = 0; lock.GetList() && i < lock.GetList()->Size(); i++)
        {
          const Object *object = (*lock.GetList())[i].GetRef();
          objects++;
          houses += object->GetShape() && object->GetShape()->GetName() == "sample\\world\\house.p3d";
        }
      }
    EXPECT_EQ(objects, 502);
    EXPECT_EQ(houses, 200);
    // The road crosses the channel on the bridge's deck, level with the higher bank, where
    // the terrain lies below the sea; off the bridge the road surface is the terrain's.
    float bank = std::fmax(land.SurfaceY(1200, 275), land.SurfaceY(1200, 325));
    EXPECT_LT(land.SurfaceY(1200, 300), 0.0f);
    EXPECT_NEAR(land.RoadSurfaceY(1200, 300), bank, 0.01f);
    EXPECT_NEAR(land.RoadSurfaceY(1201, 308), bank, 0.01f);
    EXPECT_FLOAT_EQ(land.RoadSurfaceY(1200, 340), land.SurfaceY(1200, 340));
    // The channel's one sound source stands on the deck, not on the channel's bed below.
    ASSERT_EQ(world.GetSlowVehicles().Size(), 1);
    auto *source = dynamic_cast<DynSoundSource *>(world.GetSlowVehicles()[VisibleNear][0]);
    ASSERT_NE(source, nullptr);
    EXPECT_STREQ(source->GetSoundName().Text(), "channel");
    EXPECT_NEAR(source->WorldPosition().y, land.RoadSurfaceY(1200, 300), 0.01f);
    EXPECT_GT(source->WorldPosition().y, land.SurfaceY(1200, 300) + 1.0f);
    // The three named places and the stored mount of the hill; the forest threshold.
    EXPECT_EQ(land.GetLocations().Count(), 4);
    EXPECT_EQ(land.GetForestThreshold(), 10);
    // A house of the village stands where the nearest object to its position is itself.
    Ref<Object> house = land.NearestObject(Vector3P(1200, 0, 1000), 0, nullptr, nullptr, true);
    ASSERT_TRUE(house);
    Ref<Object> again = land.NearestObject(house->WorldPosition(), 5, nullptr, nullptr, true);
    EXPECT_EQ(again.GetRef(), house.GetRef());
    EXPECT_STREQ(house->GetShape()->GetName().Text(), "sample\\world\\house.p3d");
    EXPECT_NEAR(world.GetLatitude(), 0.7853982f, 1e-6);
    EXPECT_EQ(world.GetGridInfo().Size(), 2);
    EXPECT_EQ(GClock.GetYear(), 1985);
    EXPECT_EQ(world.FindMarkedTarget(world.GetBasicType(World::TypeTank)), 1);
    EXPECT_TRUE(frame.Fatals().empty()) << frame.Fatals()[0];
    EXPECT_TRUE(frame.Reports().empty()) << frame.Reports()[0];
    EXPECT_TRUE(frame.Logs().empty()) << frame.Logs()[0];
  }
}

// The preload around a place of the sample world turns true as its data comes in; with the
// grass material of the western cells still being read, one call gives up at the tenth cell
// that waits for it.
TEST(SampleWorldTest, PreloadsAroundAPlaceTurnTrueAndOneCallStopsAfterTenFailures)
{
  CaptureAppFrame frame;
  SampleWorldLoad load;
  ASSERT_TRUE(load.Loaded()) << load._failure;
  Landscape &land = *load._land;
  ASSERT_STREQ(land.GetTextureNames().Size() > 1 ? land.GetTextureNames()[1].Text() : "",
               "sample\\world\\grass.qzmat");
  TexMaterial *grass = land.GetTerrainMaterial(1);
  ASSERT_NE(grass, nullptr);
  EXPECT_NE(land.GetOutsideMaterial(), nullptr);
  EXPECT_TRUE(land.IsOutsideTerrainEnabled());

  const Vector3P hill(800, 45, 800);
  auto preloadUntilReady = [&](const Vector3P &at)
  {
    for (int32_t frameCount = 0; frameCount < 100; frameCount++)
    {
      GTimeBudget.Reset(0.05f);
      if (land.PreloadData(at, 1000, 0.2f, 0.2f, nullptr))
        return frameCount + 1;
      if (GFileServer)
        GFileServer->Update();
    }
    return 0;
  };
  EXPECT_GT(preloadUntilReady(hill), 0);
  // The terrain segments and object lists around the western place come in first, so that
  // the call below spends its time on the cells' materials alone, however slow the machine.
  EXPECT_GT(preloadUntilReady(Vector3P(300, 5, 800)), 0);

  grass->_loadState = TexMaterial::Loading; // its definition is being read again
  GTimeBudget.Reset(1.0f);
  EXPECT_FALSE(land.PreloadData(Vector3P(300, 5, 800), 1000, 0.2f, 0.2f, nullptr));
  EXPECT_EQ(land.GetLastPreloadMissing(), 10);
  grass->_loadState = TexMaterial::Loaded;
  EXPECT_GT(preloadUntilReady(Vector3P(300, 5, 800)), 0);
  GTimeBudget.Reset(0);
  EXPECT_TRUE(frame.Fatals().empty()) << frame.Fatals()[0];
  // Every cell, east and west, has its terrain material: the segments built around both
  // places found one for each of their cells.
  for (const std::string &line : frame.Logs())
    EXPECT_EQ(line.find("no material used on terrain"), std::string::npos) << line;
}

// The generator writes the sample world from its description alone: every run gives the
// bytes the build packed.
TEST(SampleWorldTest, TheGeneratedWorldIsTheSameOnEveryRun)
{
  TempFolder folder;
  std::string tool = std::string(VEXA_BINARY_DIR) + "/tools/vexa_make_content";
  for (const char *run : {"a", "b"})
    ASSERT_EQ(std::system((tool + " world " + run + " >/dev/null 2>&1").c_str()), 0) << run;
  auto bytes = [](const std::string &name)
  {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  std::string first = bytes("a/flatland.wrp");
  ASSERT_GT(first.size(), 1000u);
  EXPECT_EQ(first.substr(0, 4), "OPRW");
  EXPECT_EQ(first, bytes("b/flatland.wrp"));
  EXPECT_EQ(first,
            bytes(std::string(VEXA_BINARY_DIR) + "/content-stage/sample/addons/sample_world/flatland.wrp"));
}

} // namespace
