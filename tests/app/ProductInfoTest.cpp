// The product information: which of the two files of a folder is read, the fallback folder
// that becomes the working directory, the empty value of a missing key, and the engine and
// content report with its wrapped addon list.
#include "app/ProductInfo.h"
#include "app/ApplicationInfoFunctions.h"
#include "config/ParamFile.h"
#include "tests/app/EngineFixture.h"
#include "tests/support/CaptureAppFrame.h"
#include "ui/MissionFolder.h"
#include "world/WorldName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using ProductInfoTest = EngineFixture;

// The product text with every key, extensionSave set to save.
std::string ProductText(const std::string &save)
{
  return "profilePathDefault=\"p\";\nprofilePathCommon=\"c\";\nextensionSave=\"" + save +
         "\";\nextensionProfile=\"vars\";\nextensionWizardMission=\"wiz\";\nextensionAddon=\"pbo\";\n";
}

// Writes folder\product.bin with extensionSave set to save.
void WriteProductBin(const std::string &folder, const std::string &save)
{
  std::filesystem::create_directories(folder);
  ParamFile file;
  file.AddString("extensionSave", save.c_str());
  ASSERT_TRUE(file.SaveBin((folder + "\\product.bin").c_str()));
}

// Everything the descriptor's writes produced, read back from a pipe.
std::string ReadPipe(int fd)
{
  std::string text;
  char buffer[4096];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, size_t(got));
  return text;
}

// Runs write with the write end of a pipe and answers what it wrote.
template <class Write> std::string Written(Write write)
{
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  write(fds[1]);
  close(fds[1]);
  std::string text = ReadPipe(fds[0]);
  close(fds[0]);
  return text;
}

TEST_F(ProductInfoTest, TheTextFileIsReadBeforeTheBinarizedOne)
{
  const struct
  {
    const char *folder;
    bool text, binary;
    bool found;
    const char *save; // the save extension afterwards
  } cases[] = {
      {"both", true, true, true, "text"},
      {"bin", false, true, true, "binary"},
      {"cpp", true, false, true, "text"},
      {"none", false, false, false, ""},
  };
  for (const auto &c : cases)
  {
    if (c.text)
      WriteBytes(std::string(c.folder) + "/product.cpp", ProductText("text"));
    if (c.binary)
      WriteProductBin(c.folder, "binary");
    ParamFile product;
    CaptureAppFrame capture;
    EXPECT_EQ(LoadProductInfo(product, nullptr, c.folder), c.found) << c.folder;
    ReadProductKeys(product);
    EXPECT_EQ(std::string(GetExtensionSave().Text()), c.save) << c.folder;
  }
}

TEST_F(ProductInfoTest, AMissingKeyIsReportedAndReadsEmpty)
{
  WriteBytes("dta/product.cpp", "profilePathDefault=\"p\";\nextensionProfile=\"vars\";\n");
  ParamFile product;
  ASSERT_TRUE(LoadProductInfo(product, nullptr, "dta"));
  CaptureAppFrame capture;
  ReadProductKeys(product);
  EXPECT_EQ(std::string(GetProfilePathDefault().Text()), "p");
  EXPECT_EQ(std::string(GetExtensionProfile().Text()), "vars");
  EXPECT_TRUE(GetExtensionSave().IsEmpty());
  // Each of the four missing keys: its "No entry" line, then the empty entry's line.
  std::vector<std::string> reports = capture.Reports();
  ASSERT_EQ(reports.size(), 8u) << testing::PrintToString(reports);
  EXPECT_EQ(reports[2], "Warning Message: No entry 'dta\\product.cpp.extensionSave'.");
  EXPECT_NE(reports[3].find("is not a value"), std::string::npos);
}

TEST_F(ProductInfoTest, AProfileFolderThatLeavesTheWorkingFolderFallsBackToTheDefault)
{
  const struct
  {
    const char *value;
    const char *taken;
  } cases[] = {
      {"Users\\Default", "Users\\Default"},
      {"/etc", "JNQ Core Engine"},
      {"..\\..\\elsewhere", "JNQ Core Engine"},
      {"c:\\profiles", "JNQ Core Engine"},
  };
  for (const auto &c : cases)
  {
    ParamFile product;
    product.AddString("profilePathDefault", c.value);
    product.AddString("profilePathCommon", "..\\common");
    CaptureAppFrame capture;
    ReadProductKeys(product);
    EXPECT_STREQ(GetProfilePathDefault().Text(), c.taken) << c.value;
    EXPECT_STREQ(GetProfilePathCommon().Text(), "JNQ Core Engine Other Profiles");
    bool refused = std::string(c.value) != c.taken;
    EXPECT_EQ(capture.Logs().size(), refused ? 2u : 1u) << testing::PrintToString(capture.Logs());
    if (refused)
    {
      EXPECT_EQ(capture.Logs()[0], std::string("Product value profilePathDefault '") + c.value +
                                       "' is not a content path: using 'JNQ Core Engine'");
    }
  }
}

TEST_F(ProductInfoTest, TheFallbackFolderBecomesTheWorkingDirectory)
{
  WriteBytes("sub/dta/product.cpp", ProductText("fallback"));
  std::filesystem::path before = std::filesystem::current_path();
  {
    CaptureAppFrame capture;
    ReadProductInformation("dta", RefString("sub"));
  }
  EXPECT_EQ(std::filesystem::current_path(), before / "sub");
  EXPECT_EQ(std::string(GetExtensionSave().Text()), "fallback");
  std::filesystem::current_path(before);

  // Found in the folder itself: the working directory stays.
  WriteBytes("own/product.cpp", ProductText("own"));
  ReadProductInformation("own", RefString("sub"));
  EXPECT_EQ(std::filesystem::current_path(), before);
  EXPECT_EQ(std::string(GetExtensionSave().Text()), "own");
}

TEST_F(ProductInfoTest, EngineReportWrapsTheAddonListBeforeEightyCharacters)
{
  const std::string a(50, 'a'), b(40, 'b'), c(10, 'c'), d(81, 'd');
  const struct
  {
    std::vector<std::string> items;
    std::string text;
  } cases[] = {
      {{}, ""},
      {{a, b, c}, "  " + a + "\r\n  " + b + ", " + c + "\r\n"},
      {{b, b}, "  " + b + ", " + b + "\r\n"},       // exactly 80 stays on one line
      {{d, c}, "  " + d + "\r\n  " + c + "\r\n"},    // a long first item is not preceded by an empty line
  };
  for (const auto &tc : cases)
  {
    AutoArray<RefString> items;
    for (const std::string &item : tc.items)
      items.Add(RefString(item.c_str()));
    EXPECT_EQ(Written([&](int fd) { WriteAddonLines(fd, items); }), tc.text);
  }

  KDPApplicationInfoFunctions info;
  std::string report = Written([&](int fd) { EXPECT_TRUE(info.WriteEngineReport(fd)); });
  std::string resolution = "resolution:  " + std::to_string(GEngine->GetWidth()) + "x" +
                           std::to_string(GEngine->GetHeight()) + "x" + std::to_string(GEngine->GetPixelSize()) +
                           "\r\n";
  EXPECT_EQ(report, std::string("graphics:  ") + GEngine->GetDeviceDescription().Text() + "\r\n" + resolution +
                        "Addons:\r\nMods: DQ\r\nDistribution: 0\r\n");
  delete GEngine;
  GEngine = nullptr;
  EXPECT_EQ(Written([&](int fd) { EXPECT_FALSE(info.WriteEngineReport(fd)); }), "");
}

TEST_F(ProductInfoTest, MissionReportNamesTheFileTheWorldAndWhatIsSet)
{
  KDPApplicationInfoFunctions info;
  CurrentMissionFolder &folder = GetCurrentMissionFolder();
  RefString source = folder._sourcePath;
  const struct
  {
    const char *source, *mission, *campaign, *battle, *world;
    std::string text;
  } cases[] = {
      {"m1.abel", "m1.abel", "", "", "abel", "file:     m1.abel\r\nworld:    abel\r\nmission:  m1.abel\r\n"},
      {"missions\\m1.abel", "m1", "camp", "b1", "",
       "file:     missions\\m1.abel (m1)\r\nworld:    \r\ncampaign: camp\r\nbattle:   b1\r\nmission:  "
       "m1\r\n"},
      {"", "", "", "", "", "file:     \r\nworld:    \r\n"},
  };
  for (const auto &c : cases)
  {
    folder._sourcePath = RefString(c.source);
    CurrentMissionName() = RefString(c.mission);
    CurrentCampaignName() = RefString(c.campaign);
    CurrentBattleName() = RefString(c.battle);
    SetWorldName(c.world);
    EXPECT_EQ(Written([&](int fd) { info.WriteMissionReport(fd); }), c.text);
  }
  folder._sourcePath = source;
  CurrentMissionName() = CurrentCampaignName() = CurrentBattleName() = RefString();
  SetWorldName("");
}

} // namespace
