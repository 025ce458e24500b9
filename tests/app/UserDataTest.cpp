// The start-up's user data: the bank-release notification, the addon banks and a bank given
// as the file argument, the world name, the player's name, identity and settings from the
// profile or from the defaults (with a new profile written), and where the profile lies.
#include "app/UserData.h"

#include "app/AddonRegistry.h"
#include "app/CommandLine.h"
#include "app/DedicatedServerHooks.h"
#include "app/ProductInfo.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "tests/files/BankFixture.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "tests/support/PackedBank.h"
#include "ui/LanguageTable.h"
#include "ui/MissionFolder.h"
#include "ui/UserProfile.h"
#include "world/World.h"
#include "world/WorldName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

const char *const GameConfigText = "class CfgVoiceTypes { class Male01 {}; class Male02 {}; };"
                                   "class CfgVoiceMask { mask1 = 1; mask2 = 2; };"
                                   "class CfgWorlds { initWorld = \"Intro\"; class Intro {}; class Isle {}; };"
                                   "class CfgDefaultSettings { class UserInfo { headBob = 0.5;"
                                   "  class Identity { face = \"Face1\"; }; }; };";

class UserDataTest : public BankFixture
{
protected:
  void SetUp() override
  {
    BankFixture::SetUp();
    Reset();
  }
  void TearDown() override
  {
    Reset();
    BankFixture::TearDown();
  }
  static void Reset()
  {
    ResetOptions();
    SetLanguage("English");
    ClearAddonRegistry();
    GetPendingAddonConfigs().Clear();
    ClearGlobalConfigs();
  }
  // Pass 3 options (and pass 2 for a bare file argument), then the game config.
  static void Start(const char *options)
  {
    RunOptionPass(nullptr, options, ParseConfigOption);
    RunOptionPass(nullptr, options, ParseOption);
    ASSERT_EQ(ParseConfigText(GetGameConfig(), GameConfigText), 0);
  }
  static std::string ProfilePath(const char *name)
  {
    return GetUserProfilePath(GetProfilePathDefault().Text(), name, GetExtensionProfile().Text()).Text();
  }
  // A file in the program's path form, as the disk holds it (slashes, lower case).
  static std::string OnDisk(std::string path)
  {
    for (char &c : path)
      c = c == '\\' ? '/' : char(std::tolower((unsigned char)c));
    return path;
  }

  CaptureAppFrame _frame;
};

TEST_F(UserDataTest, ReleasedBanksLeaveTheCacheOnceRegistered)
{
  LoadUserAndAddonData();
  LoadUserAndAddonData();
  EXPECT_EQ(GBankList.ReleaseCallbacks().Size(), 1);
  WriteBytes("addons/cached.pbo", BankBytes::Build({{"a.txt", std::string(10000, 'c')}}));
  QFBank *bank = OpenAndAddBank("addons/", "", "cached", true, nullptr, nullptr, nullptr);
  ASSERT_NE(bank, nullptr);
  EXPECT_EQ(Content(OpenFilePart("cached\\a.txt")).size(), 10000u);
  EXPECT_GT(Server().GetCacheStatus()._pages[2], 0);
  EXPECT_TRUE(GBankList.Remove(bank));
  EXPECT_EQ(Server().GetCacheStatus()._pages[2], 0);
}

TEST_F(UserDataTest, NameIdentityAndSettingsComeFromTheProfileOrTheDefaults)
{
  struct
  {
    const char *_options;
    const char *_language;
    const char *_profile; // null: no profile file
    const char *_name;
    const char *_face;
    const char *_speaker;
    float _pitch;
    int32_t _blood;
    float _headBob;
  } cases[] = {
      {"", "English", nullptr, "Player", "Default", "Male01", 1.0f, 1, 1.0f},
      {"-name=Ann", "English", "blood = 0; headBob = 0.25; class Identity { face = \"F2\"; pitch = 1.2; };", "Ann",
       "F2", "Male01", 1.2f, 0, 0.25f},
      {"-name=Bo", "English", "headBob = 0.75;", "Bo", "Default", "Male01", 1.0f, 1, 0.75f},
      {"-name=Kim", "Korean", "class Identity { speaker = \"Male02\"; };", "Kim", "Default", "Male02", 1.0f, 0, 1.0f},
  };
  for (const auto &c : cases)
  {
    Reset();
    SetLanguage(c._language);
    if (c._profile)
    {
      std::string path = OnDisk(ProfilePath(c._name));
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
      std::ofstream(path) << c._profile;
    }
    Start(c._options);
    LoadUserIdentityAndProfile();
    const ProfileIdentity &identity = GetProfileIdentity();
    EXPECT_EQ(std::string(GetOptions()._playerName.Text()), c._name);
    EXPECT_TRUE(GetOptions()._playerNameGiven);
    EXPECT_EQ(std::string(identity._face.Text()), c._face) << c._options;
    EXPECT_EQ(std::string(identity._glasses.Text()), "None") << c._options;
    EXPECT_EQ(std::string(identity._speaker.Text()), c._speaker) << c._options;
    EXPECT_EQ(std::string(identity._voiceMask.Text()), "mask1") << c._options;
    EXPECT_FLOAT_EQ(identity._pitch, c._pitch) << c._options;
    EXPECT_EQ(GetUserGameSettings()._blood, c._blood) << c._options;
    EXPECT_FLOAT_EQ(GetUserGameSettings()._headBob, c._headBob) << c._options;
  }
}

TEST_F(UserDataTest, AMissingProfileIsWrittenFromTheDefaultsInsideTheProfileFolder)
{
  Start("-name=..\\..\\evil");
  LoadUserIdentityAndProfile();
  std::string path = ProfilePath("..\\..\\evil");
  EXPECT_NE(path.find("Users\\%2e%2e%5c%2e%2e%5cevil\\"), std::string::npos) << path;
  ASSERT_TRUE(std::filesystem::exists(OnDisk(path))) << path;
  ParamFile profile;
  ASSERT_TRUE(LoadUserProfile(profile, nullptr, path.c_str()));
  EXPECT_FLOAT_EQ(profile.FindEntry("headBob")->GetFloat(), 0.5f);
  EXPECT_EQ(profile.FindEntry("Identity")->FindEntry("face")->GetValue(), RefString("Face1"));
  // The new profile is read on the next start.
  LoadUserIdentityAndProfile();
  EXPECT_EQ(GetProfileIdentity()._face, RefString("Face1"));
  EXPECT_FLOAT_EQ(GetUserGameSettings()._headBob, 0.5f);
}

TEST_F(UserDataTest, AProfileThatCannotBeWrittenIsLogged)
{
  Start("-name=Ro");
  std::string path = OnDisk(ProfilePath("Ro"));
  std::string blocker = path.substr(0, path.find("/users/") + 6); // a file where the folder goes
  std::filesystem::create_directories(std::filesystem::path(blocker).parent_path());
  std::ofstream(blocker) << "x";
  LoadUserIdentityAndProfile();
  bool logged = false;
  for (const std::string &line : _frame.Logs())
    logged |= line.find("Cannot write the user profile") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(UserDataTest, TheWorldNameIsInitWorldOrAKnownWorldOption)
{
  std::string longName(WorldNameLength + 1, 'w');
  struct
  {
    std::string _options;
    const char *_world;
  } cases[] = {{"", "Intro"}, {"-world=Isle", "Isle"}, {"-world=Nowhere", ""}, {"-world=" + longName, ""}};
  for (const auto &c : cases)
  {
    Reset();
    Start(c._options.c_str());
    LoadUserIdentityAndProfile();
    EXPECT_STREQ(GetWorldName(), c._world) << c._options;
  }
  EXPECT_FALSE(SetWorldName(longName.c_str()));
  EXPECT_STREQ(GetWorldName(), "");
  EXPECT_TRUE(SetWorldName(longName.substr(1).c_str()));
  EXPECT_EQ(std::string(GetWorldName()), longName.substr(1));
}

TEST_F(UserDataTest, AFileArgumentBankIsAMissionAnOpenBankOrAnExtraAddon)
{
  PackBank("missions/m.pbo", {{"mission.sqm", "class Mission {};"}});
  PackBank("extra/x.pbo", {{"cfg\\config.cpp", "class CfgPatches { class Extra {}; };"}});
  PackBank("addons/a.pbo", {{"config.cpp", "class CfgPatches { class A {}; };"}});
  AutoArray<RefString> folders;

  OpenArgumentBank("Missions\\M.PBO", folders);
  EXPECT_TRUE(GetArgumentBank()._isMission);
  EXPECT_FALSE(GetArgumentBank()._wasOpen);
  EXPECT_EQ(GetArgumentBank()._name, RefString("missions\\m"));
  EXPECT_EQ(GBankList.Size(), 0);
  EXPECT_EQ(folders.Size(), 0);

  OpenArgumentBank("Extra\\X.pbo", folders);
  EXPECT_FALSE(GetArgumentBank()._isMission);
  EXPECT_EQ(GetArgumentBank()._name, RefString("x\\"));
  ASSERT_EQ(GBankList.Size(), 1);
  EXPECT_TRUE(GBankList[0]->GetSignatureFlag());
  ASSERT_EQ(folders.Size(), 1);
  EXPECT_EQ(folders[0], RefString("x\\cfg\\"));

  EXPECT_FALSE(IsProgramBankOpen());
  EXPECT_FALSE(HasProgramMission());
  OpenArgumentBank("Missions\\M.PBO", folders);
  EXPECT_TRUE(HasProgramMission());

  OpenArgumentBank("extra\\x.PBO", folders);
  EXPECT_TRUE(IsProgramBankOpen());
  EXPECT_FALSE(HasProgramMission());
  EXPECT_TRUE(GetArgumentBank()._wasOpen);
  EXPECT_EQ(GetArgumentBank()._name, RefString("x\\"));
  EXPECT_EQ(GBankList.Size(), 1);

  OpenArgumentBank("extra\\none.pbo", folders);
  EXPECT_TRUE(GetArgumentBank()._name.IsEmpty());
  OpenArgumentBank("extra\\x.txt", folders);
  EXPECT_TRUE(GetArgumentBank()._name.IsEmpty());
}

TEST_F(UserDataTest, AddonBanksAndTheArgumentBankJoinTheMerge)
{
  PackBank("extra/x.pbo", {{"cfg\\config.cpp", "class CfgPatches { class Extra {}; }; class CfgExtra { v = 1; };"}});
  PackBank("addons/a.pbo", {{"config.cpp", "class CfgPatches { class A {}; }; class CfgA { v = 2; };"}});
  Start("Extra\\X.pbo");
  LoadUserAndAddonData();
  EXPECT_TRUE(GetGameConfig().FindEntry("CfgExtra"));
  EXPECT_TRUE(GetGameConfig().FindEntry("CfgA"));
  EXPECT_TRUE(AddonRegistryMap::NotNull(GetAddonRegistry().Find("Extra")));
  EXPECT_EQ(GetAddonRegistry().Find("A")._prefix, RefString("a\\"));
  EXPECT_EQ(GetPendingAddonConfigs().Size(), 0);
}

} // namespace

TEST_F(UserDataTest, ANewGameStartsFromNothingAndTakesTheConfigsScriptsFolder)
{
  RefString folder = GetScriptsFolder();
  Start("");
  GGameClockMs = 5000;
  CurrentMissionName() = RefString("old");
  LoadUserIdentityAndProfile();
  EXPECT_EQ(GGameClockMs, 0);
  EXPECT_TRUE(CurrentMissionName().IsEmpty());
  EXPECT_EQ(GetScriptsFolder(), folder) << "content without scriptsPath keeps the folder";
  GetGameConfig().AddString("scriptsPath", "myscripts\\");
  LoadUserIdentityAndProfile();
  EXPECT_EQ(GetScriptsFolder(), RefString("myscripts\\"));
  SetScriptsFolder(folder);
}
