// The settings file: the fresh file written when there is none, the keys read from an
// existing one (with the 3D performance floor, the resolution pair and the network limits),
// an empty name, and the shut-down's rewrite of "Windowed" that keeps the operator's file.
#include "app/CommandLine.h"
#include "app/SettingsFile.h"
#include "config/ParamFile.h"
#include "config/preproc/CPreprocessorFunctions.h"
#include "network/NetworkLimits.h"
#include "tests/files/BankFixture.h"
#include "tests/support/CaptureAppFrame.h"
#include "ui/GlobalOptionsRecord.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

class SettingsFileTest : public BankFixture
{
protected:
  void SetUp() override
  {
    BankFixture::SetUp();
    UseBanks = false;
    GetNetworkLimits() = NetworkLimits();
    _preprocessor = GlobalPreprocessorFunctions;
    InstallPreprocessorFunctions();
  }
  void TearDown() override
  {
    GlobalPreprocessorFunctions = _preprocessor;
    ResetOptions();
    GetNetworkLimits() = NetworkLimits();
    BankFixture::TearDown();
  }
  PreprocessorFunctions *_preprocessor = nullptr;

  static std::string ReadText(const std::string &path)
  {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The names of the entries of the config file name, in order.
  static std::vector<std::string> KeysOf(const char *name)
  {
    ParamFile file;
    EXPECT_EQ(file.Parse(name), 0) << name;
    std::vector<std::string> keys;
    for (int32_t i = 0; i < file.GetEntryCount(); i++)
      keys.push_back(file.GetEntry(i)->GetName());
    return keys;
  }
};

TEST_F(SettingsFileTest, WithoutAFileAFreshOneIsWritten)
{
  SetSettingsFileName(RefString("vexa2.cfg"));
  EXPECT_TRUE(LoadServerSettings());
  EXPECT_EQ(KeysOf("vexa2.cfg"), (std::vector<std::string>{"language", "adapter", "3D_Performance", "Resolution_Bpp"}));
  EXPECT_EQ(GetGlobalOptionsRecord()._performance3D, 3000.0f);
  EXPECT_NE(ReadText("vexa2.cfg").find("language=\"English\";\r\n"), std::string::npos);

  // In a folder that does not exist yet: the folders are made.
  SetSettingsFileName(RefString("cfg\\server\\vexa2.cfg"));
  EXPECT_TRUE(LoadServerSettings());
  EXPECT_TRUE(std::filesystem::exists("cfg/server/vexa2.cfg"));
}

TEST_F(SettingsFileTest, KeysOfAnExistingFile)
{
  const struct
  {
    const char *text;
    float performance;
    int32_t width, height, depth, adapter;
    int32_t maxMsgSend, maxSizeGuaranteed, minBandwidth;
    int warnings; // lines beginning "Warning Message:"
  } cases[] = {
      {"3D_Performance=5000;adapter=1;Resolution_Bpp=16;", 5000, 800, 600, 16, 1, 128, 512, 256000, 0},
      {"3D_Performance=1200;adapter=0;Resolution_Bpp=32;", 3000, 800, 600, 32, 0, 128, 512, 256000, 0},
      {"3D_Performance=1;adapter=2;Resolution_Bpp=0;Resolution_W=1024;", 3000, 800, 600, 32, 2, 128, 512, 256000, 0},
      {"3D_Performance=1;adapter=0;Resolution_Bpp=24;Resolution_W=0;Resolution_H=768;", 3000, 800, 768, 24, 0, 128,
       512, 256000, 0},
      {"3D_Performance=1;adapter=0;Resolution_Bpp=24;MaxMsgSend=32;MaxSizeGuaranteed=1400;MinBandwidth=512000;",
       3000, 800, 600, 24, 0, 32, 1400, 512000, 0},
      // Limits that are not positive would divide by zero or size a buffer: refused.
      {"3D_Performance=1;adapter=0;Resolution_Bpp=24;MaxMsgSend=0;MaxSizeGuaranteed=-5;MinBandwidth=0;", 3000, 800,
       600, 24, 0, 128, 512, 256000, 3},
      // Missing keys are reported (twice each) and read as 0.
      {"language=\"Czech\";", 3000, 800, 600, 32, 0, 128, 512, 256000, 6},
      // A file that does not parse leaves the class empty.
      {"3D_Performance=5000; class {", 3000, 800, 600, 32, 0, 128, 512, 256000, 6},
  };
  int index = 0;
  for (const auto &c : cases)
  {
    std::string name = "case" + std::to_string(index++) + ".cfg";
    WriteBytes(name, c.text);
    SetSettingsFileName(RefString(name.c_str()));
    GetNetworkLimits() = NetworkLimits();
    CaptureAppFrame capture;
    EXPECT_TRUE(LoadServerSettings());
    const ServerSettings &settings = GetServerSettings();
    const NetworkLimits &limits = GetNetworkLimits();
    EXPECT_EQ(GetGlobalOptionsRecord()._performance3D, c.performance) << c.text;
    EXPECT_EQ(settings._screenWidth, c.width) << c.text;
    EXPECT_EQ(settings._screenHeight, c.height) << c.text;
    EXPECT_EQ(settings._colorDepth, c.depth) << c.text;
    EXPECT_EQ(settings._adapter, c.adapter) << c.text;
    EXPECT_EQ(limits._maxMsgSend, c.maxMsgSend) << c.text;
    EXPECT_EQ(limits._maxMsgSendHosted, c.maxMsgSend) << c.text;
    EXPECT_EQ(limits._maxSizeGuaranteed, c.maxSizeGuaranteed) << c.text;
    EXPECT_EQ(limits._minBandwidth, c.minBandwidth) << c.text;
    EXPECT_EQ(limits._minBandwidthHosted, c.minBandwidth) << c.text;
    int warnings = 0;
    for (const std::string &line : capture.Reports())
      warnings += line.rfind("Warning Message:", 0) == 0;
    EXPECT_EQ(warnings, c.warnings) << c.text << testing::PrintToString(capture.Reports());
    EXPECT_EQ(ReadText(name), c.text) << "the file is only read";
  }
}

TEST_F(SettingsFileTest, AnEmptyNameNeitherCrashesNorWritesAFile)
{
  SetSettingsFileName(RefString(""));
  CaptureAppFrame capture;
  EXPECT_TRUE(LoadServerSettings());
  EXPECT_EQ(GetGlobalOptionsRecord()._performance3D, 3000.0f);
  EXPECT_EQ(GetServerSettings()._screenWidth, 800);
  SaveWindowedSetting(true);
  EXPECT_TRUE(std::filesystem::is_empty("."));
}

TEST_F(SettingsFileTest, WindowedIsWrittenBackOnlyWhenItChanges)
{
  const std::string text = "// the operator's notes\r\nlanguage=\"English\";\r\nWindowed=0;\r\n";
  WriteBytes("vexa2.cfg", text);
  SetSettingsFileName(RefString("vexa2.cfg"));
  SaveWindowedSetting(false);
  EXPECT_EQ(ReadText("vexa2.cfg"), text);
  SaveWindowedSetting(true);
  EXPECT_EQ(KeysOf("vexa2.cfg"), (std::vector<std::string>{"language", "Windowed"}));
  ParamFile file;
  ASSERT_EQ(file.Parse("vexa2.cfg"), 0);
  EXPECT_EQ(file.FindEntry("Windowed")->GetInt(), 1);

  // A file that does not read whole is left alone.
  const std::string broken = "language=\"English\"; class Broken {";
  WriteBytes("broken.cfg", broken);
  SetSettingsFileName(RefString("broken.cfg"));
  CaptureAppFrame capture;
  SaveWindowedSetting(true);
  EXPECT_EQ(ReadText("broken.cfg"), broken);
}

} // namespace
