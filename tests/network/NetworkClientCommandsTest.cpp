#include "core/AutoArray.h"
#include "network/NetworkClientCommands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include <vector>

namespace
{

// A player record as the command lookups read it.
struct NetworkClientCommandsTestPlayer
{
  RefString _name;
  int32_t _playerid;
  int32_t _dpnid;
};

} // namespace

TEST(NetworkClientCommandsTest, CommandWordsAndTheRightsThatOfferThem)
{
  struct WordCase
  {
    const char *text;
    int32_t number;
  };
  for (const WordCase &c : {WordCase{"login", 0}, WordCase{"LOGIN", 0}, WordCase{"LoGiN", 0}, WordCase{"log", -1},
                            WordCase{"logins", -1}, WordCase{"missions", 5}, WordCase{"mission", 4},
                            WordCase{"unlock", 16}, WordCase{"", -1}})
    EXPECT_EQ(FindAdminCommand(c.text, std::strlen(c.text)), c.number) << c.text;

  // Each command under: nobody, the host, an administrator, an administrator whose login
  // carried the flag, and a game master.
  AdminCommandRights nobody, host, admin, flagged, master;
  host._hostsServer = true;
  admin._admin = true;
  flagged._admin = true;
  flagged._confirmationFlag = true;
  master._gameMaster = true;
  struct RightsCase
  {
    const char *word;
    bool nobody, host, admin, flagged, master;
  };
  const RightsCase cases[] = {
      {"login", true, true, true, true, true},          {"logout", false, false, true, true, false},
      {"kick", false, true, true, true, false},         {"restart", false, false, true, true, false},
      {"mission", false, false, true, true, false},     {"missions", false, false, true, true, false},
      {"shutdown", false, false, true, false, false},   {"reassign", false, false, true, true, false},
      {"monitor", false, false, true, true, false},     {"userlist", true, true, true, true, true},
      {"vote", false, false, false, false, true},       {"admin", false, false, false, false, false},
      {"init", false, false, true, true, false},        {"debug", false, true, true, true, false},
      {"exec", false, false, true, false, false},       {"lock", false, true, true, false, false},
      {"unlock", false, true, true, false, false},      {"unknown", false, false, false, false, false},
  };
  for (const RightsCase &c : cases)
  {
    SCOPED_TRACE(c.word);
    std::string line = std::string("#") + c.word + " 3";
    EXPECT_EQ(IsAdminCommand(line.c_str(), nobody), c.nobody);
    EXPECT_EQ(IsAdminCommand(line.c_str(), host), c.host);
    EXPECT_EQ(IsAdminCommand(line.c_str(), admin), c.admin);
    EXPECT_EQ(IsAdminCommand(line.c_str(), flagged), c.flagged);
    EXPECT_EQ(IsAdminCommand(line.c_str(), master), c.master);
  }
  EXPECT_FALSE(IsAdminCommand("login", admin)); // no "#"
  EXPECT_FALSE(IsAdminCommandAllowed(17, admin));
  EXPECT_FALSE(IsAdminCommandAllowed(-1, admin));
}

TEST(NetworkClientCommandsTest, PlayersByNameThenNumberAndOneForNobody)
{
  std::vector<NetworkClientCommandsTestPlayer> players = {
      {RefString("Miller"), 7, 31}, {RefString("3"), 9, 32}, {RefString("Kim"), 3, 33}, {RefString("kim"), 4, 34}};
  struct Case
  {
    const char *text;
    int32_t id;
  };
  for (const Case &c : {Case{"miller", 31}, Case{"KIM", 33}, Case{"3", 32}, Case{"4", 34}, Case{"7", 31},
                        Case{"nobody", 1}, Case{"5", 1}, Case{"4x", 1}, Case{"", 1}})
    EXPECT_EQ(FindPlayerByNameOrNumber(c.text, players), c.id) << c.text;
  std::vector<NetworkClientCommandsTestPlayer> without3 = {players[0], players[2]};
  EXPECT_EQ(FindPlayerByNameOrNumber("3", without3), 33); // by number when nobody is named 3
}

TEST(NetworkClientCommandsTest, VoiceKitProgressAndTallyTables)
{
  struct ChannelCase
  {
    int32_t channel;
    uint8_t byte;
  };
  for (const ChannelCase &c : {ChannelCase{0, 5}, ChannelCase{5, 0}, ChannelCase{-1, 255}, ChannelCase{3, 3}})
    EXPECT_EQ(SwapVoiceChannel(c.channel), c.byte) << c.channel;
  EXPECT_STREQ(GetVoiceConnectionName(1), "Direct");
  EXPECT_STREQ(GetVoiceConnectionName(2), "NAT");
  EXPECT_STREQ(GetVoiceConnectionName(0), "* BAD VALUE *");

  const uint8_t kit[7] = {0xFD, 0xFC, 0x1E, 0x66, 0x6A, 0xB2, 0x01};
  EXPECT_TRUE(IsKitPacket(kit, 6));
  EXPECT_TRUE(IsKitPacket(kit, 7));
  EXPECT_FALSE(IsKitPacket(kit, 5));
  const uint8_t other[6] = {0xFD, 0xFC, 0x1E, 0x66, 0x6A, 0xB3};
  EXPECT_FALSE(IsKitPacket(other, 6));

  LoadProgress progress;
  float share = -1;
  EXPECT_FALSE(progress.Get(share));
  progress.SetTotals(10, 30);
  progress._toCreate = 5;
  progress._toUpdate = 15;
  ASSERT_TRUE(progress.Get(share));
  EXPECT_FLOAT_EQ(share, 0.5f);
  progress.SetTotals(0, 0);
  ASSERT_TRUE(progress.Get(share));
  EXPECT_FLOAT_EQ(share, 1.0f);

  VoteTallyEntry three{1, 3}, one{2, 1}, two{3, 2}, twoToo{4, 2};
  EXPECT_EQ(VoteTallyOrder(&three, &one), -2);
  EXPECT_EQ(VoteTallyOrder(&one, &three), 2);
  EXPECT_EQ(VoteTallyOrder(&two, &twoToo), 0);
  VoteTallyEntry most{5, INT32_MAX}, none{6, -5};
  EXPECT_EQ(VoteTallyOrder(&none, &most), INT32_MAX);
  std::vector<VoteTallyEntry> tally = {one, three, two};
  std::sort(tally.begin(), tally.end(),
            [](const VoteTallyEntry &a, const VoteTallyEntry &b) { return VoteTallyOrder(&a, &b) < 0; });
  EXPECT_EQ(tally[0]._value, 1);
  EXPECT_EQ(tally[2]._value, 2);
}
