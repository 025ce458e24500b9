// The server's console lines, its notices to everybody, the invalid-data report, the chat
// list they land in, and the server's name tables and word splitter.
#include "config/BuiltinStringIds.h"
#include "config/stringtable/Stringtable.h"
#include "network/NetworkServerConsole.h"
#include "network/formats/ChatMessages.h"
#include "network/formats/SessionMessages.h"
#include "tests/config/ConfigTestSupport.h"
#include "tests/support/CaptureAppFrame.h"
#include "ui/chat/ChatList.h"

#include "../support/NetworkServerHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ServerConsoleTestFile
{

constexpr int32_t AdminId = 7;

// A harness whose in-process client has its formats (so it can send chat lines), with the
// server's notices' string table and an empty chat list.
struct ServerConsoleFixture : public ::testing::Test
{
  void SetUp() override
  {
    ASSERT_TRUE(_harness.Ready());
    ClearStringtables();
    AddTestString("Global", "STR_MP_VALIDERROR", "Player %s sent invalid data");
    AddTestString("Global", "STR_MP_VALIDERROR_1", "Player %s has modified data");
    AddTestString("Global", "STR_MP_VALIDERROR_2", "Player %s: data differ");
    RegisterBuiltinStringIds();
    _harness.Server().AddPlayer(PlayerLocalClientId, "server");
    ASSERT_TRUE(_harness.Server().SendFormats(PlayerLocalClientId));
    _harness.Client()->OnSimulate(); // takes the formats in
    GetChatList().Clear();
  }
  void TearDown() override
  {
    GetChatList().Clear();
    ClearStringtables();
    RegisterBuiltinStringIds();
  }
  // The chat lines the server's handlers received from its own client.
  std::vector<const NetworkMessageChat *> ReceivedChat()
  {
    _harness.Frame();
    std::vector<const NetworkMessageChat *> chat;
    for (const auto &received : _harness.Server()._received)
      if (received.type == NMTChat && received.from == PlayerLocalClientId)
        chat.push_back(static_cast<const NetworkMessageChat *>(received.message.GetRef()));
    return chat;
  }
  // The texts of the network commands 19 queued for player.
  std::vector<std::string> AdminLines(int32_t player)
  {
    std::vector<std::string> lines;
    NetworkMessageQueue &queue = _harness.Server().GuaranteedQueue(player);
    for (int32_t i = 0; i < queue.Size(); i++)
    {
      if (queue[i].type != NMTNetworkCommand)
        continue;
      auto *command = static_cast<const NetworkMessageNetworkCommand *>(queue[i].message.GetRef());
      EXPECT_EQ(command->_type, 19);
      const RawBytes &content = command->_content;
      EXPECT_TRUE(content.Size() > 0 && content[content.Size() - 1] == 0) << "ends with its NUL";
      lines.emplace_back(reinterpret_cast<const char *>(content.Data()));
    }
    return lines;
  }

  CaptureAppFrame _frame;
  NetworkServerHarness _harness{64, 2330};
};

TEST(ServerNameTablesTest, TablesNameEveryValueAndEndWithMinusOne)
{
  struct Case
  {
    const EnumName *table;
    std::vector<const char *> names;
  };
  const Case cases[] = {
      {GetDebugOutputNames(), {"TotalSent", "UserSent", "Console", "UserInfo", "UserQueue"}},
      {GetRespawnModeNames(), {"NONE", "BIRD", "INSTANT", "BASE", "GROUP", "SIDE"}},
      {GetServerStateNames(),
       {"NONE", "SELECTING MISSION", "EDITING MISSION", "ASSIGNING ROLES", "SENDING MISSION", "LOADING GAME",
        "BRIEFING", "PLAYING", "DEBRIEFING", "MISSION ABORTED"}},
      {GetServerEventScriptNames(),
       {"DoubleIdDetected", "OnUserConnected", "OnUserDisconnected", "OnHackedData", "OnDifferentData",
        "OnUnsignedData", "RegularCheck"}},
  };
  for (const Case &c : cases)
  {
    for (size_t i = 0; i < c.names.size(); i++)
    {
      EXPECT_EQ(c.table[i].value, int32_t(i)) << c.names[i];
      EXPECT_STREQ(c.table[i].name.Text(), c.names[i]);
      EXPECT_EQ(FindEnumValue(c.table, c.names[i]), int32_t(i));
    }
    EXPECT_TRUE(c.table[c.names.size()].IsEnd());
    EXPECT_EQ(c.table[c.names.size()].value, -1);
  }
  EXPECT_EQ(FindEnumValue(GetDebugOutputNames(), "console"), 2); // names read in any case
}

TEST(ServerNameTablesTest, SplitFirstWordTakesWordsOffTheFront)
{
  struct Case
  {
    const char *text;
    const char *word;
    const char *rest; // null: the text becomes null
  };
  const Case cases[] = {
      {"Console on", "Console", "on"},    {"a b c", "a", "b c"},       {"single", "single", nullptr},
      {"trailing ", "trailing", nullptr}, {" leading", "", "leading"}, {"", "", nullptr},
  };
  for (const Case &c : cases)
  {
    RefString text(c.text);
    RefString word = SplitFirstWord(text);
    EXPECT_STREQ(word.Text(), c.word) << c.text;
    if (c.rest)
    {
      EXPECT_STREQ(text.Text(), c.rest) << c.text;
    }
    else
    {
      EXPECT_TRUE(text.IsEmpty()) << c.text;
    }
  }
}

TEST(ChatListTest, KeepsTheNewestLinesOnly)
{
  ChatList list;
  for (int32_t i = 0; i < ChatList::MaxLines + 5; i++)
    list.Add(i % 3, i % 2 ? "sender" : nullptr, std::to_string(i).c_str());
  ASSERT_EQ(list.Size(), ChatList::MaxLines);
  EXPECT_STREQ(list[0].text.Text(), "5");
  EXPECT_STREQ(list[ChatList::MaxLines - 1].text.Text(), std::to_string(ChatList::MaxLines + 4).c_str());
  EXPECT_EQ(list[0].channel, 2);
  EXPECT_STREQ(list[0].sender.Text(), "sender");
  EXPECT_TRUE(list[1].sender.IsEmpty());
}

TEST_F(ServerConsoleFixture, ConsoleLinesReachTheAdministratorOnlyWhenAskedAndCut)
{
  NetworkServer &server = _harness.Server();
  _harness.AddRemotePlayer(AdminId, "admin", ClientStateConnected, 10000);
  std::string longLine(600, 'x');

  // Without "Console" the administrator gets nothing; the console always gets the line.
  server.SetGameMaster(AdminId);
  testing::internal::CaptureStdout();
  server.ConsolePrint("first %d", 1);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("first 1\n"), std::string::npos);
  EXPECT_TRUE(AdminLines(AdminId).empty());

  // With "Console" but nobody administering: only the console.
  server.EnableDebugOutput(FindEnumValue(GetDebugOutputNames(), "Console"));
  server.SetGameMaster(NetworkServer::NoAdministrator);
  testing::internal::CaptureStdout();
  server.ConsolePrint("second");
  EXPECT_NE(testing::internal::GetCapturedStdout().find("second\n"), std::string::npos);
  EXPECT_TRUE(AdminLines(AdminId).empty());

  // With both: the administrator gets the line, a long one cut to 510 characters.
  server.SetGameMaster(AdminId);
  testing::internal::CaptureStdout();
  server.ConsolePrint("third");
  server.ConsolePrint("%s", longLine.c_str());
  EXPECT_NE(testing::internal::GetCapturedStdout().find(longLine), std::string::npos)
      << "the console gets it whole";
  std::vector<std::string> lines = AdminLines(AdminId);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "third");
  EXPECT_EQ(lines[1], std::string(510, 'x'));
}

TEST_F(ServerConsoleFixture, BroadcastNoticeReachesConsoleChatListAndPlayers)
{
  testing::internal::CaptureStdout();
  _harness.Server().BroadcastNotice("Mission restarts 100% now");
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Mission restarts 100% now\n"), std::string::npos);
  ASSERT_EQ(GetChatList().Size(), 1);
  EXPECT_EQ(GetChatList()[0].channel, 0);
  EXPECT_TRUE(GetChatList()[0].sender.IsEmpty());
  EXPECT_STREQ(GetChatList()[0].text.Text(), "Mission restarts 100% now");
  std::vector<const NetworkMessageChat *> chat = ReceivedChat();
  ASSERT_EQ(chat.size(), 1u);
  EXPECT_EQ(chat[0]->_channel, 0);
  EXPECT_STREQ(chat[0]->_name.Text(), "");
  EXPECT_STREQ(chat[0]->_text.Text(), "Mission restarts 100% now");
}

TEST_F(ServerConsoleFixture, LocalizedNoticeShowsTheServersLanguageAndTakesOnlyTextArguments)
{
  AddTestString("Global", "STR_TEST_NOTICE", "%s joined with %d points");
  AutoArray<LocalizedString> message;
  message.Add(LocalizedString{RefString("STR_TEST_NOTICE"), 1});
  message.Add(LocalizedString{RefString("%s%n"), 0}); // an argument is never a format
  testing::internal::CaptureStdout();
  _harness.Server().BroadcastLocalizedNotice(message);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("%s%n joined with %d points\n"), std::string::npos);
  ASSERT_EQ(GetChatList().Size(), 1);
  EXPECT_STREQ(GetChatList()[0].text.Text(), "%s%n joined with %d points");
}

TEST_F(ServerConsoleFixture, InvalidDataReportsByVariantExtraTextAndBroadcast)
{
  _harness.AddRemotePlayer(9, "Bob %s%n", ClientStateConnected, 10000);
  struct Case
  {
    int32_t variant;
    const char *extra;
    bool broadcast;
    const char *line;
  };
  const Case cases[] = {
      {0, "", false, "Player Bob %s%n sent invalid data"},
      {1, "weapons.pbo", false, "Player Bob %s%n has modified data - weapons.pbo"},
      {2, nullptr, true, "Player Bob %s%n: data differ"},
  };
  for (const Case &c : cases)
  {
    GetChatList().Clear();
    _harness.Server()._received.clear();
    testing::internal::CaptureStdout();
    _harness.Server().ReportInvalidData(9, c.variant, c.extra, c.broadcast);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(std::string(c.line) + "\n"), std::string::npos)
        << c.line;
    ASSERT_EQ(GetChatList().Size(), 1) << c.line;
    EXPECT_STREQ(GetChatList()[0].text.Text(), c.line);
    std::vector<const NetworkMessageChat *> chat = ReceivedChat();
    ASSERT_EQ(chat.size(), c.broadcast ? 1u : 0u) << c.line;
    if (c.broadcast)
    {
      EXPECT_STREQ(chat[0]->_text.Text(), c.line);
    }
  }
  // An unknown player: nothing anywhere.
  GetChatList().Clear();
  _harness.Server()._received.clear();
  _harness.Server().ReportInvalidData(99, 0, "", true);
  EXPECT_EQ(GetChatList().Size(), 0);
  EXPECT_TRUE(ReceivedChat().empty());
}

} // namespace ServerConsoleTestFile
