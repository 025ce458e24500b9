// A world of the newest version, packed into a bank by the project's bank writer, loads
// through the world's switch of landscapes; switching to it again reads nothing.
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "files/BankList.h"
#include "files/QFBank.h"
#include "landscape/Landscape.h"
#include "objects/VehicleTypeBank.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "tests/support/PackedBank.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WorldFileWriter.h"
#include "world/World.h"
#include "world/WorldName.h"

#include <gtest/gtest.h>

namespace
{

TEST(WorldSwitchLoadTest, ANewestVersionWorldInABankLoadsOnceThroughTheSwitch)
{
  TempFolder folder;
  CaptureAppFrame frame;
  WorldFileWriter w;
  w._version = 24;
  w._landRange = 16;
  w._terrainRange = 32;
  w._landGrid = 25;
  for (int32_t i = 0; i < 32 * 32; i++)
    w._heights.push_back(float(i % 32) * 2.0f);
  for (int32_t i = 0; i < 16 * 16; i++)
    w._cellWords.push_back(0x8000 | (i & 0x7ff));
  w._roads = "roads";
  PackBank("addons/island.pbo", {{"island.wrp", w.Bytes()}});
  bool useBanks = UseBanks;
  UseBanks = true;
  ASSERT_FALSE(OpenBankWithPrefix("addons\\island", "island\\").IsEmpty());
  ParamFile config;
  ASSERT_EQ(ParseConfigText(config, R"(
    class CfgWorlds
    {
      class Island
      {
        worldName = "island\island.wrp";
        class Grid { offsetX = 0; offsetY = 0; class Only { zoomMax = 1; format = "XY"; formatX = "A"; formatY = "0"; stepX = 100; stepY = 100; }; };
      };
    };)"),
            0);
  GetGameConfig().Update(config, true);

  Landscape land(nullptr, nullptr);
  World world(nullptr);
  world.SetLandscape(&land);
  world.SwitchLandscape("Island");
  EXPECT_TRUE(frame.Fatals().empty()) << frame.Fatals()[0];
  // The world's own settings are left out of this class (reported by the world); the
  // landscape reports nothing.
  for (const std::string &line : frame.Reports())
    EXPECT_EQ(line.find("landscape"), std::string::npos) << line;
  EXPECT_STREQ(land.GetWorldName().Text(), "island\\island.wrp");
  EXPECT_EQ(land.GetWorldVersion(), 24);
  EXPECT_EQ(land.GetLandRange(), 16);
  EXPECT_FLOAT_EQ(land.GetTerrainGrid(), 12.5f);
  EXPECT_FLOAT_EQ(land.GetHeight(7, 3), 14.0f);
  EXPECT_FLOAT_EQ(land.SurfaceY(7 * 12.5f, 3 * 12.5f), 14.0f);
  EXPECT_EQ(land.GetCellInfoGrid().Get(5, 2), 0x8000 | 37);
  EXPECT_TRUE(land.IsStreamingObjects());

  // The same world again: the terrain stays as it is, nothing is read.
  land.SetVertexHeight(7, 3, -1.0f);
  world.SwitchLandscape("Island");
  EXPECT_FLOAT_EQ(land.GetHeight(7, 3), -1.0f);

  SetWorldName("");
  GBankList.UnloadBanksWithPrefix("island\\");
  UseBanks = useBanks;
  VehicleTypes.Clear();
  ClearGlobalConfigs();
}

} // namespace
