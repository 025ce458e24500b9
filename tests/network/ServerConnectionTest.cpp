// A player's life on the server, driven through the transport's reports in the harness:
// new connections become records with unique names and their welcome, reserved ids and a
// locked session are refused, client states are followed (by table), a late joiner gets the
// objects in five passes, logins report other versions, and leaving removes the record,
// identity, role and votes.
#include "network/formats/MissionMessages.h"
#include "network/formats/SessionMessages.h"
#include "network/formats/SignatureMessages.h"
#include "ui/chat/ChatList.h"

#include "../support/NetworkServerHarness.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace ServerConnectionTestFile
{

PlayerIdentity Identity(int32_t dpnid, const char *id, int32_t version = 110)
{
  PlayerIdentity identity;
  identity._dpnid = dpnid;
  identity._id = id;
  identity._version = version;
  return identity;
}

// The client states reported to player through PlayerClientState, as (player, state).
std::vector<std::pair<int32_t, int32_t>> OtherStates(NetworkServer &server, int32_t player)
{
  std::vector<std::pair<int32_t, int32_t>> states;
  NetworkMessageQueue &queue = server.GuaranteedQueue(player);
  for (int32_t i = 0; i < queue.Size(); i++)
    if (queue[i].type == NMTPlayerClientState)
    {
      auto &message = static_cast<NetworkMessagePlayerClientState &>(*queue[i].message);
      states.emplace_back(message._dpnid, message._clientState);
    }
  return states;
}

TEST(ServerConnectionTest, ConnectionsBecomeRecordsWithUniqueNamesAndTheirWelcome)
{
  NetworkServerHarness harness(32, 2350);
  ASSERT_TRUE(harness.Ready());
  NetworkServer &server = harness.Server();
  FakeNetTranspServer &transport = harness.Transport();
  transport.Join(21, "Fox");
  transport.Join(22, "fox");
  transport.Join(23, "Fox");
  transport.Join(5, "Reserved");
  transport.Join(2, "Impostor");
  harness.Frame();
  ASSERT_EQ(server.GetPlayerCount(), 4);
  EXPECT_STREQ(server.FindIdentityName(21), "Fox");
  EXPECT_STREQ(server.FindIdentityName(22), "fox (2)");
  EXPECT_STREQ(server.FindIdentityName(23), "Fox (3)");
  // Ids below 20 are the server's own: refused and kicked, no record.
  EXPECT_EQ(server.GetClientState(5), -1);
  EXPECT_NE(server.FindIdentityName(2), std::string("Impostor"));
  EXPECT_EQ(transport._kicks,
            (std::vector<std::pair<int32_t, int32_t>>{{5, NetworkServer::KickReasonReservedId},
                                                      {2, NetworkServer::KickReasonReservedId}}));

  // A newcomer gets every format, then CONNECTED, then its Player message with its unique
  // name (the frame's sending is left out: the queue holds all of it).
  ClearQueues(server);
  NetworkServer::CreatePlayerCallback(25, false, 0, "FOX", "", 0, &server);
  std::vector<int32_t> types = QueuedTypes(server, 25);
  EXPECT_EQ(CountQueued(server, 25, NMTFormat), NMTCount - NMTFirstExchanged);
  ASSERT_EQ(types.size(), size_t(NMTCount - NMTFirstExchanged + 2));
  EXPECT_EQ(types[types.size() - 2], NMTClientState);
  ASSERT_EQ(types.back(), NMTPlayer);
  auto &welcome = Queued<NetworkMessagePlayer>(server, 25, int32_t(types.size()) - 1);
  EXPECT_EQ(welcome._player, 25);
  EXPECT_EQ(welcome._name, RefString("FOX (4)"));
  EXPECT_FALSE(welcome._server);
  EXPECT_EQ(server.GetClientState(25), ClientStateConnected);
  // The others hear that it is connected.
  EXPECT_EQ(OtherStates(server, 22), (std::vector<std::pair<int32_t, int32_t>>{{25, 2}}));
  // The transport takes the session's limit plus the server's own client.
  EXPECT_EQ(transport._maxPlayersSet, 33);

  // A locked session kicks every newcomer with reason 7 and makes no record.
  server.SetSessionLocked(1);
  transport.Join(24, "Late");
  harness.Frame();
  EXPECT_EQ(server.GetClientState(24), -1);
  EXPECT_EQ(transport._kicks.back(), (std::pair<int32_t, int32_t>{24, NetworkServer::KickReasonLocked}));
}

TEST(ServerConnectionTest, ClientStatesByTable)
{
  NetworkServerHarness harness(32, 2351);
  ASSERT_TRUE(harness.Ready());
  NetworkServer &server = harness.Server();
  harness.Transport().Join(21, "Able");
  harness.Transport().Join(22, "Baker");
  harness.Frame();
  // A reported state reaches the server through its message.
  ClientStateMessage report;
  report._clientState = ClientStateLoggedIn;
  NetworkMessageClientState message;
  NetworkMessageContext context;
  context._message = &message;
  context._component = &server;
  context._sending = true;
  ASSERT_EQ(report.TransferMsg(context), 0);
  harness.SendFromRemote(22, message, NMTClientState);
  harness.Frame();
  EXPECT_EQ(server.GetClientState(22), ClientStateLoggedIn);
  const struct
  {
    const char *name;
    int32_t state;    // reported by 21
    int32_t expected; // 21's state afterwards
    bool told;        // 22 heard of it
  } steps[] = {
      {"logged in", ClientStateLoggedIn, 3, true},
      {"the same again", ClientStateLoggedIn, 3, false},
      {"game loaded", ClientStateGameLoaded, 8, true},
      {"role assigned after game loaded", ClientStateRoleAssigned, 8, false},
      {"briefing read", ClientStateBriefingRead, 10, true},
  };
  for (const auto &step : steps)
  {
    SCOPED_TRACE(step.name);
    ClearQueues(server);
    server.OnClientStateChanged(21, step.state);
    EXPECT_EQ(server.GetClientState(21), step.expected);
    using States = std::vector<std::pair<int32_t, int32_t>>;
    const States told = step.told ? States{{21, step.state}} : States();
    EXPECT_EQ(OtherStates(server, 22), told);
    EXPECT_TRUE(OtherStates(server, 21).empty());
  }
}

TEST(ServerConnectionTest, ALateJoinerGetsTheObjectsInFivePassesThenGameLoaded)
{
  NetworkServerHarness harness(32, 2352);
  ASSERT_TRUE(harness.Ready());
  NetworkServer &server = harness.Server();
  harness.Transport().Join(21, "Able");
  harness.Frame();
  server.StoreServerState(ServerStatePlaying);
  // Created in an order that mixes the passes: unit, vehicle, group, center, command,
  // subgroup, agent, brain.
  const int32_t created[] = {85, 50, 78, 76, 89, 81, 87, 83};
  int32_t id = 1;
  for (int32_t type : created)
  {
    Ref<NetworkMessage> message = CreateNetworkMessage(type);
    ASSERT_TRUE(message) << type;
    ASSERT_TRUE(server.CreateObjectInfo(NetworkId{2, id++}, PlayerLocalClientId, message.GetRef(), type));
  }
  ClearQueues(server);
  server.OnClientStateChanged(21, ClientStateRoleAssigned);
  std::vector<int32_t> types = QueuedTypes(server, 21);
  std::vector<int32_t> sent;
  for (int32_t type : types)
    if (type != NMTPlayerClientState)
      sent.push_back(type);
  EXPECT_EQ(sent, (std::vector<int32_t>{NMTMissionStats, 50, 76, 78, 81, 85, 87, 83, NMTClientState}));
  EXPECT_EQ(Queued<NetworkMessageMissionStats>(server, 21, 0)._toCreate, 8);
  EXPECT_EQ(server.GetClientState(21), ClientStateGameLoaded);
}

TEST(ServerConnectionTest, LoginsReportOtherVersionsAndAskVersion110ForItsFiles)
{
  NetworkServerHarness harness(32, 2353);
  ASSERT_TRUE(harness.Ready());
  NetworkServer &server = harness.Server();
  std::ofstream("checks.cfg") << "CheckFiles[] = {\"dta\\\\bin\\\\config.cpp\", \"addons\\\\a.pbo\"};";
  ASSERT_TRUE(server.ReadConfig(RefString("checks.cfg")));
  harness.Transport().Join(21, "Current");
  harness.Transport().Join(22, "Older");
  harness.Transport().Join(23, "Unknown");
  harness.Frame();
  const struct
  {
    int32_t player;
    int32_t version;
    const char *reported; // the end of the chat line; null: no report
  } cases[] = {{21, 110, nullptr}, {22, 109, " - 1.09"}, {23, 0, " - ?.??"}};
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.version);
    GetChatList().Clear();
    ClearQueues(server);
    int32_t number = server.GetNextPlayerNumber();
    server.FinishLogin(Identity(c.player, "123", c.version), nullptr);
    const PlayerIdentity *identity = server.FindIdentity(c.player);
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->_playerid, number);
    EXPECT_EQ(identity->_name, RefString(server.FindIdentityName(c.player)));
    EXPECT_EQ(CountQueued(server, c.player, NMTServerState), 1);
    bool reported = false;
    for (int32_t i = 0; i < GetChatList().Size(); i++)
    {
      std::string text = GetChatList()[i].text.Text();
      reported = reported || (c.reported && text.size() >= std::strlen(c.reported) &&
                              text.compare(text.size() - std::strlen(c.reported), std::string::npos, c.reported) == 0);
    }
    EXPECT_EQ(reported, c.reported != nullptr);
    EXPECT_EQ(CountQueued(server, c.player, NMTIntegrityQuestion), c.reported ? 0 : 2);
  }
}

TEST(ServerConnectionTest, LeavingRemovesRecordIdentityRoleAndVotes)
{
  NetworkServerHarness harness(32, 2354);
  ASSERT_TRUE(harness.Ready());
  NetworkServer &server = harness.Server();
  FakeNetTranspServer &transport = harness.Transport();
  transport.Join(21, "Able");
  transport.Join(22, "Baker");
  harness.Frame();
  server.FinishLogin(Identity(21, "1"), nullptr);
  server.FinishLogin(Identity(22, "2"), nullptr);
  EXPECT_EQ(server.GetNextPlayerNumber(), 4);
  server.GetPlayerRoles().Resize(2);
  server.GetPlayerRoles()[1]._player = 21;
  const uint8_t subject[] = {1, 0, 0, 0};
  Vote &vote = server.GetVotings().Add(subject, 4);
  vote._choices.Resize(2);
  vote._choices[0]._player = 21;
  vote._choices[1]._player = 22;
  ClearQueues(server);

  // The transport's report, without a frame whose sending would empty the queues.
  NetworkServer::DestroyPlayerCallback(21, &server);
  EXPECT_EQ(server.GetClientState(21), -1);
  EXPECT_EQ(server.FindIdentity(21), nullptr);
  EXPECT_EQ(server.GetPlayerRoles()[1]._player, PlayerRoleNoPlayer);
  ASSERT_EQ(server.GetVotings().Size(), 1);
  ASSERT_EQ(vote._choices.Size(), 1);
  EXPECT_EQ(vote._choices[0]._player, 22);
  ASSERT_EQ(CountQueued(server, 22, NMTLogout), 1);
  EXPECT_EQ(CountQueued(server, 22, NMTPlayerRoleUpdate), 1);
  EXPECT_EQ(server.GetNextPlayerNumber(), 4);

  // The last player out: numbering starts again at 2 and no vote is left.
  transport.Leave(22);
  transport.Leave(2); // the server's own client cannot leave
  harness.Frame();
  EXPECT_EQ(server.GetPlayerCount(), 1);
  EXPECT_EQ(server.GetNextPlayerNumber(), 2);
  EXPECT_EQ(server.GetVotings().Size(), 0);
}

} // namespace ServerConnectionTestFile
