// The sample content's textures: the core bank holds the generated files its config names,
// the server starts on the sample with its height map sampled, and a copy of the sample
// whose core bank lacks the height-map file warns once and still runs and stops cleanly.
#include "config/ParamFile.h"
#include "config/preproc/CPreprocessorFunctions.h"
#include "core/AutoArray.h"
#include "files/BankFileList.h"
#include "files/LSError.h"
#include "files/QFBank.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

namespace
{

namespace fs = std::filesystem;

const std::string SampleTexturesContent = std::string(VEXA_BINARY_DIR) + "/content";
const std::string SampleTexturesStage = std::string(VEXA_BINARY_DIR) + "/content-stage/sample/dta/bin";
const char *const SampleTexturesHeightMap = "bin\\textures\\ground_height.paa";

class SampleTexturesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    InstallPreprocessorFunctions();
    fs::copy(SampleTexturesContent, ".", fs::copy_options::recursive);
  }

  // Runs the server on the copy; its standard error once it stopped on SIGINT.
  static std::string Run(int port, int &status)
  {
    ServerProcess server({"-mod=Sample", "-config=server.cfg", "-port=" + std::to_string(port)});
    EXPECT_GT(server.Pid(), 0);
    EXPECT_TRUE(server.WaitForOutput("port " + std::to_string(port))) << server.Stdout() << server.Stderr();
    EXPECT_TRUE(server.WaitForSignalHandler(SIGINT));
    kill(server.Pid(), SIGINT);
    status = server.Wait();
    return server.Stdout() + server.Stderr();
  }

  TempFolder _folder;
};

TEST_F(SampleTexturesTest, CoreBankHoldsTheTexturesItsConfigNames)
{
  Ref<QFBank> bank = new QFBank;
  ASSERT_TRUE(bank->Open("sample\\dta\\bin"));
  ParamFile config;
  ASSERT_EQ(config.ParseBank(*bank, "config.cpp"), 0);
  ParamEntryHandle core = config.FindEntry("CfgCoreData");
  ASSERT_TRUE(core);
  for (const char *key : {"textureDefault", "textureHalf", "textureLine", "eyeFlare"})
  {
    std::string name = core->FindEntry(key)->GetValue().Text();
    ASSERT_EQ(name.rfind("bin\\", 0), 0u) << name;
    EXPECT_TRUE(bank->Contains(name.substr(4).c_str())) << name;
  }
  EXPECT_TRUE(bank->Contains("textures\\flare_15.paa"));
  EXPECT_TRUE(bank->Contains("textures\\ground_height.paa"));
  ParamEntryHandle surfaces = config.FindEntry("CfgSurfaces");
  ASSERT_TRUE(surfaces);
  ParamEntryHandle ground = surfaces->FindEntry("SampleGround");
  ASSERT_TRUE(ground && ground->FindEntry("heightMap"));
  EXPECT_STREQ(ground->FindEntry("heightMap")->GetValue().Text(), SampleTexturesHeightMap);
}

TEST_F(SampleTexturesTest, ServerSamplesTheHeightMapAndRunsWithoutIt)
{
  int status = -1;
  std::string text = Run(FreeUdpPort(), status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(text.find("sampler texture"), std::string::npos) << text;
  EXPECT_EQ(text.find("No entry "), std::string::npos) << text;

  // The core bank packed again without the height map.
  fs::copy(SampleTexturesStage, "stage", fs::copy_options::recursive);
  ASSERT_TRUE(fs::remove("stage/textures/ground_height.paa"));
  fs::remove("sample/dta/bin.pbo");
  AutoArray<BankProperty> properties;
  BankProperty &prefix = properties.Append();
  prefix._name = RefString("prefix");
  prefix._value = RefString("bin");
  BankFileList list;
  ASSERT_EQ(CreateBankFromFolder(list, "sample\\dta\\bin.pbo", "stage", properties), LSOK);

  text = Run(FreeUdpPort(), status);
  EXPECT_EQ(status, 0);
  std::string warning = std::string("Warning Message: Unknown sampler texture type ") + SampleTexturesHeightMap + ".";
  size_t at = text.find(warning);
  EXPECT_NE(at, std::string::npos) << text;
  EXPECT_EQ(text.find(warning, at + 1), std::string::npos) << text;
}

} // namespace
