// The banks of the mod folders over sample banks made in the test: the walk order and the
// acceptance, names and prefixes, the second walk over the same folders, an unreadable
// bank; the core config of the last folder that has one; the two preload walks.
#include "app/AppHelpers.h"
#include "app/CheckAddonContext.h"
#include "app/ModBanks.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "tests/app/EngineFixture.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/PackedBank.h"
#include "textures/AbstractTextBank.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

class ModBanksTest : public EngineFixture
{
protected:
  // The prefixes of the open banks with the folder each bank file lies in.
  static std::vector<std::string> OpenBanks()
  {
    std::vector<std::string> banks;
    for (int32_t i = 0; i < GBankList.Size(); i++)
      banks.push_back(std::string(GBankList[i]->GetPrefix().Text()) + " " + GBankList[i]->GetFilePath().Text());
    return banks;
  }
  static AddonBankSearch AddonSearch(const char *base)
  {
    AddonBankSearch search;
    search._baseFolder = RefString(base);
    search._subFolder = RefString("addons");
    search._nameIsPrefix = true;
    search._collectConfigFolders = true;
    search._keepHandle = true;
    search._verifySignature = true;
    return search;
  }
};

TEST_F(ModBanksTest, LastModFolderFirstAndEachPrefixOnce)
{
  PackBank("a/addons/x.pbo", {{"config.cpp", "class CfgPatches {};"}}, {{"prefix", "x"}});
  PackBank("b/addons/x.pbo", {{"config.cpp", "class CfgPatches {};"}}, {{"prefix", "x"}});
  PackBank("a/addons/weap.pbo", {{"weap/config.cpp", "class CfgPatches {};"}, {"weap/sub/stringtable.csv", "x"}});
  std::filesystem::copy_file("a/addons/weap.pbo", "a/addons/WEAP.pbo"); // the same name once
  PackBank("b/addons/plain.pbo", {{"readme.txt", "x"}});
  WriteBytes("a/addons/notes.txt", "not a bank");
  SetModList("A;B;missing");

  AddonBankSearch search = AddonSearch("");
  OpenAllModBanks(search);
  std::vector<std::string> banks = OpenBanks();
  EXPECT_EQ(banks, (std::vector<std::string>{"x\\ B\\addons\\x.pbo", "plain\\ B\\addons\\plain.pbo",
                                             "weap\\ A\\addons\\weap.pbo"}))
      << testing::PrintToString(banks);
  std::vector<std::string> folders;
  for (const RefString &folder : search._configFolders)
    folders.emplace_back(folder.Text());
  EXPECT_EQ(folders, (std::vector<std::string>{"x\\", "weap\\weap\\", "weap\\weap\\sub\\"}));
  for (int32_t i = 0; i < GBankList.Size(); i++)
  {
    EXPECT_TRUE(GBankList[i]->GetSignatureFlag());
    EXPECT_TRUE(GBankList[i]->IsLoaded()); // the folder scan read the table
  }

  // The second walk reaches the same files through ".": nothing is opened or listed again.
  AddonBankSearch again = AddonSearch(".");
  OpenAllModBanks(again);
  EXPECT_EQ(OpenBanks(), banks);
  EXPECT_EQ(again._configFolders.Size(), 0);
}

TEST_F(ModBanksTest, CoreAndCampaignBanksGetTheirPrefixes)
{
  PackBank("dta/core.pbo", {{"bin/config.cpp", "x=1;"}});
  PackBank("campaigns/c1.pbo", {{"description.ext", "x"}});
  SetModList("");

  AddonBankSearch core;
  core._subFolder = RefString("dta");
  core._nameIsPrefix = true;
  core._openAtOnce = true;
  OpenAllModBanks(core);
  AddonBankSearch campaigns;
  campaigns._subFolder = RefString("Campaigns");
  OpenAllModBanks(campaigns);
  EXPECT_EQ(OpenBanks(), (std::vector<std::string>{"core\\ dta\\core.pbo", "Campaigns\\c1\\ Campaigns\\c1.pbo"}));
  EXPECT_TRUE(GBankList[0]->IsLoaded()); // open at once
  EXPECT_FALSE(GBankList[1]->IsLoaded());
  EXPECT_FALSE(GBankList[1]->GetSignatureFlag());
  EXPECT_TRUE(FileExists("Campaigns\\c1\\description.ext"));
}

TEST_F(ModBanksTest, AnUnreadableBankIsFatal)
{
  std::filesystem::create_directories("m/dta");
  std::filesystem::create_symlink("nowhere.pbo", "m/dta/broken.pbo");
  SetModList("m");
  AddonBankSearch core;
  core._subFolder = RefString("dta");
  core._nameIsPrefix = true;
  CaptureAppFrame capture; // the fatal error returns here
  OpenAllModBanks(core);
  EXPECT_EQ(capture.Fatals(), std::vector<std::string>{"Cannot open file 'm\\dta\\broken.pbo'"});
  EXPECT_EQ(GBankList.Size(), 0);
}

TEST_F(ModBanksTest, TheCoreConfigComesFromTheLastFolderThatHasOne)
{
  WriteBytes("a/bin/config.cpp", "from=\"a\";");
  WriteBytes("b/bin/config.cpp", "from=\"b\";");
  {
    ParamFile binary;
    binary.AddString("from", "c");
    std::filesystem::create_directories("c/bin");
    ASSERT_TRUE(binary.SaveBin("c\\bin\\config.bin"));
  }
  WriteBytes("bin/config.cpp", "from=\"root\";");
  const struct
  {
    const char *mods;
    const char *from;
  } cases[] = {
      {"a;b;d", "b"},
      {"b;a", "a"},
      {"a;c", "c"},
      {"d", "root"},
  };
  for (const auto &c : cases)
  {
    GetGameConfig().Clear();
    SetModList(c.mods);
    EXPECT_TRUE(ForEachModFolder([](const char *folder, void *) { return LoadCoreConfigFromModFolder(folder); },
                                 nullptr));
    ParamEntryHandle from = GetGameConfig().FindEntry("from");
    ASSERT_TRUE(from) << c.mods;
    EXPECT_EQ(std::string(from->GetValue().Text()), c.from) << c.mods;
  }
  EXPECT_FALSE(LoadCoreConfigFromModFolder("d"));
}

TEST_F(ModBanksTest, PreloadConfigKeepsClassesLoadedOrIndexesThem)
{
  {
    ParamFile binary;
    for (const char *name : {"CfgVehicles", "CfgWeapons", "CfgMagazines", "CfgAmmo"})
    {
      ParamClassHandle cls = binary.AddClass(name);
      ParamClassHandle inner = cls->AddClass("Inner");
      inner->AddInt("x", 1);
    }
    ParamClassHandle preload = binary.AddClass("PreloadConfig");
    preload->AddString("CfgVehicles", ".");
    preload->AddString("CfgWeapons", "*");
    preload->AddString("CfgMagazines", "keep");
    preload->AddString("CfgAmmo", "FASTFIND");
    preload->AddString("CfgMissing", "*");
    std::filesystem::create_directories("bin");
    ASSERT_TRUE(binary.SaveBin("bin\\config.bin"));
  }
  SetModList("");
  ASSERT_TRUE(LoadCoreConfigFromModFolder(""));
  ParamFile &config = GetGameConfig();
  auto cls = [&](const char *name) { return config.FindEntry(name).GetClassEntry(); };
  auto inner = [&](const char *name) { return cls(name)->FindEntry("Inner").GetClassEntry(); };
  ASSERT_TRUE(cls("CfgVehicles")->CanBeUnloaded()); // read from a binarized file: streamed

  CaptureAppFrame capture;
  PreloadConfigClasses();
  EXPECT_FALSE(cls("CfgVehicles")->CanBeUnloaded());
  EXPECT_TRUE(inner("CfgVehicles")->CanBeUnloaded()); // "." keeps the class, not what is in it
  EXPECT_FALSE(cls("CfgWeapons")->CanBeUnloaded());
  EXPECT_FALSE(inner("CfgWeapons")->CanBeUnloaded());
  EXPECT_FALSE(inner("CfgMagazines")->CanBeUnloaded()); // an unknown flag reads as "*"
  std::vector<std::string> reports = capture.Reports();
  EXPECT_EQ(reports, (std::vector<std::string>{"Unknown preload flag keep in CfgMagazines",
                                               "bin\\config.bin/CfgAmmo/: Cannot optimize entry find for "
                                               "restorable classes",
                                               "Preloaded entry CfgMissing not found in bin\\config.bin/"}))
      << testing::PrintToString(reports);

  // A class that cannot be unloaded gets its index.
  GetGameConfig().Clear();
  WriteBytes("text/bin/config.cpp", "class CfgAmmo { a=1; b=2; };\nclass PreloadConfig { CfgAmmo=\"fastFind\"; };");
  ASSERT_TRUE(LoadCoreConfigFromModFolder("text"));
  EXPECT_EQ(cls("CfgAmmo")->GetIndex(), nullptr);
  PreloadConfigClasses();
  EXPECT_NE(cls("CfgAmmo")->GetIndex(), nullptr);
}

TEST_F(ModBanksTest, PreloadTexturesByFlag)
{
  WriteBytes("bin/config.cpp", "icon=\"\\data\\Icon\";\nclass CfgModels { tank=\"\\data\\tank\"; };\n"
                               "class PreloadTextures { icon=\"*\"; raw=\"\\*\"; class CfgModels { tank=\"@*\"; }; "
                               "bad=\"#\"; missing=\"*\"; };\nraw=\"\\data\\Raw\";\nbad=\"\\data\\bad\";");
  SetModList("");
  ASSERT_TRUE(LoadCoreConfigFromModFolder(""));
  AbstractTextBank *bank = GEngine->TextBank();
  ASSERT_NE(bank, nullptr);
  CaptureAppFrame capture;
  PreloadTexturesFromConfig();
  // The preloaded textures were released again into the bank's cache.
  EXPECT_TRUE(bank->TakeFromCache(InternedString("data\\icon.paa")));
  EXPECT_TRUE(bank->TakeFromCache(InternedString("\\data\\raw")));
  std::vector<std::string> reports = capture.Reports();
  // The model the config names has no file: it is a missing model.
  ASSERT_EQ(reports.size(), 3u) << testing::PrintToString(reports);
  EXPECT_EQ(reports[0], "Warning Message: Cannot open object data\\tank.p3d");
  EXPECT_EQ(reports[1], "Unknown preload flag # in bad");
  EXPECT_EQ(reports[2].rfind("Preloaded texture missing not found in ", 0), 0u) << reports[2];
}

} // namespace
