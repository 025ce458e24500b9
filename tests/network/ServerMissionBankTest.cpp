// The chosen mission's bank as the current mission bank (banks packed by the project's
// bank writer), mission texts for clients in their own language, and the default session
// name.
#include "network/NetworkServerComponent.h"
#include "network/NetworkServerMission.h"

#include "config/BuiltinStringIds.h"
#include "config/stringtable/Stringtable.h"
#include "files/BankList.h"
#include "network/transport/NetSocket.h"

#include "../support/CaptureAppFrame.h"
#include "../support/PackedBank.h"
#include "../support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ServerMissionBankTestFile
{

// The prefixes of the open current-mission banks.
std::vector<std::string> CurrentMissionBanks()
{
  std::vector<std::string> prefixes;
  for (int32_t i = 0; i < GBankList.Size(); i++)
  {
    std::string prefix = GBankList[i]->GetPrefix().Text();
    if (prefix.rfind("mpmissions\\__cur_mp.", 0) == 0)
      prefixes.push_back(prefix);
  }
  return prefixes;
}

class ServerMissionBankTest : public testing::Test
{
protected:
  ServerMissionBankTest()
  {
    _useBanks = UseBanks;
    UseBanks = true;
    PackBank("mpmissions/hill.everon.pbo", {{"mission.sqm", "class Mission {};"}, {"description.ext", "e"}});
    PackBank("mpmissions/hill.kolgujev.pbo", {{"mission.sqm", "class Mission {};"}, {"kolgujev.txt", "k"}});
    // A bank cut short: its table promises more data than the file holds.
    PackBank("mpmissions/broken.everon.pbo", {{"mission.sqm", std::string(4000, 'm')}});
    std::filesystem::resize_file("mpmissions/broken.everon.pbo", 2000);
  }
  ~ServerMissionBankTest() override
  {
    GBankList.UnloadBanksWithPrefix("mpmissions\\__cur_mp.");
    UseBanks = _useBanks;
  }

  TempFolder _folder;
  bool _useBanks = false;
  NetworkServer _server;
};

TEST_F(ServerMissionBankTest, TheChosenMissionIsTheOneCurrentBank)
{
  CaptureAppFrame capture;
  ASSERT_TRUE(_server.SetMission(RefString("hill"), RefString("everon")));
  EXPECT_TRUE(_server.GetMissionName() == "hill");
  EXPECT_EQ(CurrentMissionBanks(), std::vector<std::string>{"mpmissions\\__cur_mp.everon\\"});
  EXPECT_TRUE(FileExists("mpmissions\\__cur_mp.everon\\mission.sqm"));
  EXPECT_TRUE(FileExists("mpmissions\\__cur_mp.everon\\description.ext"));

  // Another world: only its bank stays.
  ASSERT_TRUE(_server.SetMission(RefString("hill"), RefString("kolgujev")));
  EXPECT_EQ(CurrentMissionBanks(), std::vector<std::string>{"mpmissions\\__cur_mp.kolgujev\\"});
  EXPECT_TRUE(FileExists("mpmissions\\__cur_mp.kolgujev\\kolgujev.txt"));
  EXPECT_FALSE(FileExists("mpmissions\\__cur_mp.everon\\mission.sqm"));
  EXPECT_TRUE(capture.Logs().empty());

  // No mission: no bank.
  ASSERT_TRUE(_server.SetMission(RefString(), RefString("kolgujev")));
  EXPECT_TRUE(CurrentMissionBanks().empty());
  EXPECT_TRUE(capture.Fatals().empty());
}

TEST_F(ServerMissionBankTest, MissingDamagedAndUnsafeNamesFailOnlyThatCall)
{
  struct Case
  {
    const char *mission, *world;
    bool keepsPrevious; // refused before anything was touched
  };
  const Case cases[] = {
      {"gone", "everon", false},    {"broken", "everon", false}, {"..\\..\\etc", "everon", true},
      {"hill", "..", true},         {"sub/hill", "everon", true}, {"c:hill", "everon", true},
      {"hill", "ever\\on", true},   {"hill..x", "everon", true},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::string(c.mission) + " " + c.world);
    ASSERT_TRUE(_server.SetMission(RefString("hill"), RefString("everon")));
    CaptureAppFrame capture;
    EXPECT_FALSE(_server.SetMission(RefString(c.mission), RefString(c.world)));
    EXPECT_FALSE(capture.Logs().empty());
    EXPECT_TRUE(capture.Fatals().empty());
    EXPECT_EQ(CurrentMissionBanks().size(), c.keepsPrevious ? 1u : 0u);
    EXPECT_EQ(_server.GetMissionName() == "hill", c.keepsPrevious);
  }
}

class MissionTextsTest : public testing::Test
{
protected:
  MissionTextsTest()
  {
    ClearStringtables();
    GetStringtable().AddTable(RefString("Global"), 0)->AddItem(RefString("STR_HILL"), RefString("Hill 54"));
    GetStringtable().AddTable(RefString("Mission"), 0)->AddItem(RefString("STR_LOCAL"), RefString("Local text"));
  }
  ~MissionTextsTest() override { ClearStringtables(); }
};

TEST_F(MissionTextsTest, TextsBecomeKeysOnlyForTheGlobalTable)
{
  struct Case
  {
    const char *text;
    const char *expected;
    int32_t kind;
    bool reported;
  };
  const Case cases[] = {
      {"@STR_HILL", "STR_HILL", 1, false},
      {"@STR_LOCAL", "Local text", 0, true},
      {"Plain title", "Plain title", 0, false},
      {"", "", 0, false},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.text);
    CaptureAppFrame capture;
    LocalizedString result = MakeClientLocalizable(RefString(c.text), RefString("hill.everon"));
    EXPECT_STREQ(result.text.Text() ? result.text.Text() : "", c.expected);
    EXPECT_EQ(result.kind, c.kind);
    if (c.reported)
      EXPECT_EQ(capture.Logs(), std::vector<std::string>{"hill.everon: string @STR_LOCAL cannot be localized "
                                                         "client-side - move to global stringtable"});
    else
      EXPECT_TRUE(capture.Logs().empty());
  }
}

TEST_F(MissionTextsTest, TheDefaultSessionNameIsTheHostNameWithThePlayer)
{
  GetStringtable().FindTable("Global")->AddItem(RefString("STR_SESSION_NAME_FORMAT"), RefString("%s on %s %d %n"));
  GetStringtable().FindTable("Global")->AddItem(RefString("STR_SESSION_NAME_INIT"), RefString("Vexa session"));
  CaptureAppFrame capture;
  RegisterBuiltinStringIds();
  char host[128];
  ASSERT_TRUE(GetLocalHostName(host, sizeof host));
  struct Case
  {
    const char *player;
    std::string expected;
  };
  // Only the declared "%s" conversions take arguments: the rest stays literal text.
  const Case cases[] = {
      {"", host},
      {"Miller", std::string("Miller on ") + host + " %d %n"},
      {"%s%n", std::string("%s%n on ") + host + " %d %n"},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.player);
    EXPECT_EQ(std::string(GetDefaultSessionName(RefString(c.player)).Text()), c.expected);
  }
}

} // namespace ServerMissionBankTestFile
