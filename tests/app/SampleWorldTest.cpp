// The sample world: its CfgWorlds class in the core config names a terrain file in the
// bank of the addon Sample_World, and the world switches to it: the landscape loads the
// terrain with its objects and the world takes the class's globe position and grid.
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "config/preproc/CPreprocessorFunctions.h"
#include "files/BankList.h"
#include "files/QFBank.h"
#include "landscape/Landscape.h"
#include "objects/VehicleTypeBank.h"
#include "tests/support/CaptureAppFrame.h"
#include "world/Clock.h"
#include "world/World.h"
#include "world/WorldName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

TEST(SampleWorldTest, TheInitialWorldSwitchesToItsTerrain)
{
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(std::string(VEXA_BINARY_DIR) + "/content");
  {
    InstallPreprocessorFunctions();
    CaptureAppFrame frame;
    Ref<QFBank> core = new QFBank;
    ASSERT_TRUE(core->Open("sample\\dta\\bin"));
    ParamFile config;
    ASSERT_EQ(config.ParseBank(*core, "config.cpp"), 0);
    GetGameConfig().Update(config, true);
    bool useBanks = UseBanks;
    UseBanks = true;
    ASSERT_FALSE(OpenBankWithPrefix("sample\\addons\\sample_world", "sample\\world\\").IsEmpty());

    Landscape land(nullptr, nullptr);
    World world(nullptr);
    world.SetLandscape(&land);
    RefString initWorld = GetGameConfig().FindEntry("CfgWorlds")->FindEntry("initWorld")->GetValue();
    SetWorldName(initWorld.Text());
    world.InitAITypes();
    world.InitFromConfig(&land);
    world.SwitchLandscape(initWorld.Text());

    EXPECT_STREQ(land.GetWorldName().Text(), "sample\\world\\flatland.wrp");
    EXPECT_EQ(land.GetLandRange(), 8);
    EXPECT_FLOAT_EQ(land.GetLandGrid(), 200.0f);
    EXPECT_EQ(land.CountObjects(), 3);
    EXPECT_GT(land.SurfaceY(800, 800), land.SurfaceY(50, 50)); // the hill in the middle
    EXPECT_NEAR(world.GetLatitude(), 0.7853982f, 1e-6);
    EXPECT_EQ(world.GetGridInfo().Size(), 2);
    EXPECT_EQ(GClock.GetYear(), 1985);
    EXPECT_EQ(world.FindMarkedTarget(world.GetBasicType(World::TypeTank)), 1);
    EXPECT_TRUE(frame.Fatals().empty()) << frame.Fatals()[0];
    EXPECT_TRUE(frame.Reports().empty()) << frame.Reports()[0];
    EXPECT_TRUE(frame.Logs().empty()) << frame.Logs()[0];

    SetWorldName("");
    GBankList.UnloadBanksWithPrefix("sample\\world\\");
    UseBanks = useBanks;
    VehicleTypes.Clear();
    ClearGlobalConfigs();
  }
  std::filesystem::current_path(previous);
}

} // namespace
