// The sample world "Flatland" as the world switch loads it from the sample content: its
// named places and the channel's sound source standing on the bridge deck.
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "config/preproc/CPreprocessorFunctions.h"
#include "files/BankList.h"
#include "files/QFBank.h"
#include "landscape/Landscape.h"
#include "objects/VehicleTypeBank.h"
#include "sound/DynSoundSource.h"
#include "tests/support/CaptureAppFrame.h"
#include "world/World.h"
#include "world/WorldName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace SampleWorldSoundsTestFile
{

TEST(SampleWorldSoundsTest, TheChannelSoundsOnTheBridgeDeckAndThePlacesAreNamed)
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

    World world(nullptr);
    Landscape land(nullptr, &world);
    world.SetLandscape(&land);
    SetWorldName("Flatland");
    world.InitAITypes();
    world.InitFromConfig(&land);
    world.SwitchLandscape("Flatland");

    // One source, on the deck over the channel, not on the channel's bed below.
    ASSERT_EQ(world.GetSlowVehicles().Size(), 1);
    auto *source = dynamic_cast<DynSoundSource *>(world.GetSlowVehicles()[VisibleNear][0]);
    ASSERT_NE(source, nullptr);
    EXPECT_STREQ(source->GetSoundName().Text(), "channel");
    EXPECT_LT(land.SurfaceY(1200, 300), 0.0f);
    EXPECT_NEAR(source->WorldPosition().y, land.RoadSurfaceY(1200, 300), 0.01f);
    EXPECT_GT(source->WorldPosition().y, land.SurfaceY(1200, 300) + 1.0f);
    // The three named places and the stored mount of the hill.
    EXPECT_EQ(land.GetLocations().Count(), 4);
    EXPECT_EQ(land.GetForestThreshold(), 10);
    EXPECT_TRUE(frame.Reports().empty()) << frame.Reports()[0];
    EXPECT_TRUE(frame.Logs().empty()) << frame.Logs()[0];

    world.SetLandscape(nullptr);
    SetWorldName("");
    GBankList.UnloadBanksWithPrefix("sample\\world\\");
    UseBanks = useBanks;
    VehicleTypes.Clear();
    ClearLocationTypes();
    ClearGlobalConfigs();
  }
  std::filesystem::current_path(previous);
}

} // namespace SampleWorldSoundsTestFile
