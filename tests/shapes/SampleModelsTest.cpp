// The sample world's models, written by the content generator, load while the server
// starts: cleanly as shipped, and with a damaged model the start-up stops naming it. Their
// folder's model configuration is found through the world's bank.
#include "config/GameConfig.h"
#include "config/ParamArrayValue.h"
#include "config/ParamFile.h"
#include "config/preproc/CPreprocessorFunctions.h"
#include "files/BankList.h"
#include "shapes/ModelConfig.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UdpPorts.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace SampleModelsTestFile
{
namespace fs = std::filesystem;

const std::string BuildFolder = VEXA_BINARY_DIR;

class SampleModels : public testing::Test
{
protected:
  void SetUp() override { fs::copy(BuildFolder + "/content", ".", fs::copy_options::recursive); }
  TempFolder _folder;
};


TEST_F(SampleModels, TheServerLoadsThemAtStartUpWithoutWarnings)
{
  int port = FreeUdpPort();
  ServerProcess server({"-mod=Sample", "-config=server.cfg", "-port=" + std::to_string(port)});
  ASSERT_GT(server.Pid(), 0);
  EXPECT_EQ(server.StopOnceListening(port), 0) << server.Stdout() << server.Stderr();
  std::string err = server.Stderr();
  for (const char *line : {"Cannot open object", "p3d file", "Damaged level record", "Warning"})
    EXPECT_EQ(err.find(line), std::string::npos) << line << "\n" << err;
}

TEST(SampleModelConfig, TheWorldBankGivesTheModelsTheirClasses)
{
  fs::path previous = fs::current_path();
  fs::current_path(BuildFolder + "/content");
  {
    InstallPreprocessorFunctions();
    CaptureAppFrame frame;
    bool useBanks = UseBanks;
    UseBanks = true;
    ASSERT_FALSE(OpenBankWithPrefix("sample\\addons\\sample_world", "sample\\world\\").IsEmpty());
    {
      ModelConfig config("sample\\world\\bridge.p3d", nullptr);
      ParamClass *model = config.GetModelClass();
      ASSERT_NE(model, nullptr);
      EXPECT_STREQ(model->GetName(), "bridge");
      ASSERT_NE(config.GetModelsClass(), nullptr);
      EXPECT_STREQ(config.GetModelsClass()->GetName(), "CfgModels");
      EXPECT_NE(config.GetSkeletonsClass(), nullptr);
      ParamEntryHandle sections = model->FindEntry("sections");
      ASSERT_NE(sections.GetEntry(), nullptr);
      ASSERT_EQ(sections.GetEntry()->GetSize(), 1);
      EXPECT_STREQ((*sections.GetEntry())[0].GetValue().Text(), "deck");

      ModelConfig tree("sample\\world\\tree.p3d", nullptr);
      ASSERT_NE(tree.GetModelClass(), nullptr);
      EXPECT_STREQ(tree.GetModelClass()->GetName(), "tree");
    }
    EXPECT_TRUE(frame.Reports().empty()) << frame.Reports()[0];
    GBankList.UnloadBanksWithPrefix("sample\\world\\");
    UseBanks = useBanks;
    ClearGlobalConfigs();
  }
  fs::current_path(previous);
}

TEST_F(SampleModels, ATruncatedModelStopsTheStartUpNamingIt)
{
  // Repack the world bank with the bridge cut in half.
  fs::create_directories("world");
  fs::copy(std::string(VEXA_SOURCE_DIR) + "/content/sample/addons/sample_world", "world",
           fs::copy_options::recursive);
  std::string make = BuildFolder + "/tools/vexa_make_content models world";
  ASSERT_EQ(std::system(make.c_str()), 0);
  fs::resize_file("world/bridge.p3d", fs::file_size("world/bridge.p3d") / 2);
  std::string pack = BuildFolder + "/tools/vexa_pack_banks world sample/addons/sample_world.pbo 'sample\\world'";
  ASSERT_EQ(std::system(pack.c_str()), 0);

  ServerProcess server({"-mod=Sample", "-config=server.cfg"});
  ASSERT_GT(server.Pid(), 0);
  EXPECT_EQ(server.Wait(), 1);
  std::string err = server.Stderr();
  EXPECT_NE(err.find("Bad file format in p3d file 'sample\\world\\bridge.p3d'."), std::string::npos) << err;
}

} // namespace SampleModelsTestFile
