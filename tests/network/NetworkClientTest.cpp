// The client component: in-process and remote construction, the loss of a connection, the
// state machine on the server's orders, the formats before any arrived, and the message
// handler's rows and refusals.
#include "network/NetworkClient.h"
#include "network/NetworkManager.h"
#include "network/formats/ChatMessages.h"
#include "network/formats/SessionMessages.h"
#include "network/transport/NetTranspClient.h"
#include "tests/network/MessageRoundTrip.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/TempFolder.h"
#include "ui/chat/ChatList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace NetworkClientTestFile
{

// A transport client whose connect answer, loss report and silence the test sets.
class FakeTransportClient : public NetTranspClient
{
public:
  static inline int32_t connectResult = 0; // the answer of the next Init
  static inline bool lost = false;         // IsSessionLost
  static inline int32_t reason = 0;        // GetDisconnectReason
  static inline float silence = 0;         // seconds since the last message
  static inline int32_t made = 0;          // transport clients made

  bool Init(int32_t &result, RefString &, const RefString &, bool, int32_t &, const RefString &,
            const NetVersionInfo &, uint32_t, NetClientWaitCallback) override
  {
    result = connectResult;
    return result == 0;
  }
  bool SendMsg(const uint8_t *, uint32_t, uint32_t &messageId, int32_t) override { return messageId = 1, true; }
  void GetSendQueueInfo(uint32_t &a, uint32_t &b, uint32_t &c, uint32_t &d) override { a = b = c = d = 0; }
  bool GetConnectionInfo(int32_t &, int32_t &) override { return false; }
  bool InitVoice(const sockaddr_in *, int32_t, bool) override { return false; }
  int32_t GetVoicePort() override { return 0; }
  int32_t GetVoiceChannelState() override { return -1; }
  void Reserved1() override {}
  float GetTimeSinceLastMessage() override { return silence; }
  float QueryTimeSinceLastMessage() override { return silence; }
  float GetTimeSinceActivity() override { return silence; }
  void MarkTime() override {}
  bool IsSessionLost() override { return lost; }
  int32_t GetDisconnectReason() override { return reason; }
  RefString GetDisconnectMessage() override { return RefString(); }
  void SetVoiceOption1(uint8_t) override {}
  void SetVoiceOption2(uint8_t) override {}
  bool HasVoiceValue(int32_t) override { return false; }
  bool GetVoiceServerState() override { return false; }
  bool GetVoicePlayerFlags(int32_t, bool &a, bool &b) override { return a = b = false; }
  void QueryVoicePlayerFlags(int32_t, bool &a, bool &b) override { a = b = false; }
  int32_t GetVoiceBufferSize(int32_t) override { return 0; }
  void ProcessReceivedMessages(NetClientReceiveCallback, void *) override {}
  void DiscardReceivedMessages() override {}
  void ProcessSendResults(NetSendResultCallback, void *) override {}
  void DiscardSendResults() override {}

  static NetTranspClient *Make(const ParamEntry &)
  {
    made++;
    return new FakeTransportClient;
  }
  static NetTranspClient *MakeNone(const ParamEntry &) { return nullptr; }
};

// Installs the fake transport client for remote clients, with a fresh chat list and
// registry, in a folder of its own; everything goes back afterwards.
class NetworkClientTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(_registry.Built());
    FakeTransportClient::connectResult = 0;
    FakeTransportClient::lost = false;
    FakeTransportClient::reason = 0;
    FakeTransportClient::silence = 0;
    NetworkClient::SetTransportClientFactory(&FakeTransportClient::Make);
    GetChatList().Clear();
  }
  void TearDown() override
  {
    NetworkClient::SetTransportClientFactory(nullptr);
    GetChatList().Clear();
  }
  static std::vector<std::string> ChatTexts()
  {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < GetChatList().Size(); i++)
      texts.push_back(GetChatList()[i].text.Text());
    return texts;
  }

  TempFolder _folder;
  RoundTripRegistry _registry;
  CaptureAppFrame _capture;
};

TEST_F(NetworkClientTest, OnlyARemoteClientLosesItsConnectionAndReportsItOnce)
{
  struct Case
  {
    bool inProcess;
    bool lost;
    int32_t reason;
    float silence;
    bool expectLost;
    const char *line; // the chat line of the loss, or null
  } cases[] = {
      {true, true, 2, 60, false, nullptr},
      {false, false, 0, 0, false, nullptr},
      {false, false, 0, 10.5f, true, nullptr},
      {false, true, 0, 0, true, "STR_MP_TIMEOUT_CLIENT"},
      {false, true, 2, 0, true, "STR_MP_KICKED_CLIENT"},
      {false, true, 3, 0, true, "STR_MP_BANNED_CLIENT"},
      {false, true, 7, 0, true, "STR_MP_SESSION_LOCKED"},
      {false, true, 1, 0, true, "STR_MP_SESSION_LOST"},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::to_string(c.reason) + (c.inProcess ? " in process" : " remote"));
    GetChatList().Clear();
    FakeTransportClient::lost = c.lost;
    FakeTransportClient::reason = c.reason;
    FakeTransportClient::silence = c.silence;
    std::unique_ptr<NetworkClient> client;
    if (c.inProcess)
      client = std::make_unique<NetworkClient>(nullptr, nullptr);
    else
      client = std::make_unique<NetworkClient>(nullptr, RefString("127.0.0.1:2302"), RefString(""), RefString("Fox"));
    ASSERT_TRUE(client->HasTransport());
    client->OnSimulate();
    client->OnSimulate();
    EXPECT_EQ(client->IsConnectionLost(), c.expectLost);
    if (!c.line)
    {
      EXPECT_TRUE(ChatTexts().empty());
      EXPECT_EQ(client->GetServerState(), 1);
      continue;
    }
    EXPECT_EQ(ChatTexts(), std::vector<std::string>{c.line}) << "reported once";
    EXPECT_EQ(client->GetClientState(), 0);
    EXPECT_EQ(client->GetServerState(), 0);
    EXPECT_EQ(client->GetTransportClient(), nullptr);
  }
}

TEST_F(NetworkClientTest, AFailedRemoteConnectLeavesNoComponentAndAnswersTheTransportsCode)
{
  struct Case
  {
    NetworkClient::TransportClientFactory factory;
    int32_t connectResult;
    int32_t expected;
  } cases[] = {
      {&FakeTransportClient::MakeNone, 0, 3},
      {&FakeTransportClient::Make, NetConnectBadPassword, NetConnectBadPassword},
      {&FakeTransportClient::Make, NetConnectBadVersion, NetConnectBadVersion},
      {&FakeTransportClient::Make, NetConnectFull, NetConnectFull},
      {&FakeTransportClient::Make, 0, 0},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.connectResult);
    NetworkManager manager;
    NetworkClient::SetTransportClientFactory(c.factory);
    FakeTransportClient::connectResult = c.connectResult;
    EXPECT_EQ(manager.CreateClient(RefString("127.0.0.1:2302"), RefString("pw")), c.expected);
    EXPECT_EQ(manager.GetClient() != nullptr, c.expected == 0);
    if (NetworkClient *client = manager.GetClient())
    {
      EXPECT_EQ(client->GetClientState(), 1);
      EXPECT_EQ(client->GetServerState(), 1);
      EXPECT_FALSE(client->IsInProcess());
    }
    manager.DestroyComponents();
  }
}

// A client that decodes with the registry's formats and keeps its reports to the server
// in its queue.
class NetworkClientTestClient : public NetworkClient
{
public:
  NetworkMessageFormatBase *GetFormat(int32_t type) override
  {
    if (_withoutFormats && type >= NMTFirstExchanged)
      return nullptr;
    return GetMessageFormat(type);
  }
  // The types queued for the server, in order.
  std::vector<int32_t> Sent()
  {
    std::vector<int32_t> types;
    for (int32_t i = 0; i < GuaranteedQueue(PlayerServerId).Size(); i++)
      types.push_back(GuaranteedQueue(PlayerServerId)[i].type);
    return types;
  }
  bool _withoutFormats = false;
};

TEST_F(NetworkClientTest, ServerStatesMoveTheClientStateToMatch)
{
  struct Case
  {
    int32_t from;
    int32_t serverState;
    int32_t to;
    bool inProcess = false;
  } cases[] = {
      {5, 0, 0},  {8, 1, 3},  {2, 1, 2},  {6, 2, 3},  {8, 3, 5},  {4, 3, 4},  {6, 5, 6},
      {6, 5, 7, true}, {7, 6, 8},  {8, 6, 8},  {8, 7, 10}, {9, 7, 10}, {7, 7, 7},  {10, 9, 11},
      {8, 9, 8},  {6, 4, 6},  {10, 8, 10},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::to_string(c.from) + " on " + std::to_string(c.serverState));
    std::unique_ptr<NetworkClient> client;
    if (c.inProcess)
      client = std::make_unique<NetworkClient>(nullptr, nullptr);
    else
      client = std::make_unique<NetworkClientTestClient>();
    client->SetClientState(c.from);
    client->SetServerTimeout(30);
    client->OnServerStateChanged(c.serverState);
    EXPECT_EQ(client->GetClientState(), c.to);
    EXPECT_EQ(client->GetServerState(), c.serverState);
    EXPECT_EQ(client->GetServerTimeout(), NetworkClient::ServerTimeoutNone);
  }
}

TEST_F(NetworkClientTest, OnlyTheBuiltInFormatsExistBeforeTheServerSentAny)
{
  NetworkClient client;
  for (int32_t type = 0; type < NMTCount; type++)
    EXPECT_EQ(client.GetFormat(type) != nullptr, type < NMTFirstExchanged) << type;
  EXPECT_EQ(client.GetFormat(-1), nullptr);
  EXPECT_EQ(client.GetFormat(NMTCount), nullptr);

  // Without its format a message of type 5 is reported and changes nothing.
  Ref<NetworkMessage> state = CreateNetworkMessage(NMTClientState);
  static_cast<NetworkMessageClientState &>(*state)._clientState = 7;
  client.OnMessage(1, state.GetRef(), NMTClientState);
  EXPECT_EQ(client.GetClientState(), 0);
  EXPECT_EQ(_capture.Reports(), std::vector<std::string>{"Client: Bad message 5(Type_5) format"});
}

// One row of the message handler: the message it gets, the client state before, the
// state after, and what else must hold.
struct RowCase
{
  const char *name;
  int32_t type;
  std::function<void(NetworkMessage &)> fill;
  int32_t from;
  int32_t to;
  std::function<void(NetworkClientTestClient &)> check;
};

template <class Data> std::function<void(NetworkMessage &)> Fill(std::function<void(Data &)> fill)
{
  return [fill](NetworkMessage &message) { fill(static_cast<Data &>(message)); };
}

// A client with its own identity (player 25, "Fox") and another player's (31, "Wolf").
void AddIdentities(NetworkClientTestClient &client)
{
  PlayerIdentity &own = client.GetIdentities().Append();
  own._dpnid = 25;
  own._name = RefString("Fox");
  PlayerIdentity &other = client.GetIdentities().Append();
  other._dpnid = 31;
  other._name = RefString("Wolf");
}

TEST_F(NetworkClientTest, EachRowChangesTheClientStateAsItSays)
{
  using Header = NetworkMessageMissionHeader;
  const std::string longText(151, 'x');
  const RowCase cases[] = {
      {"server state", NMTServerState, Fill<NetworkMessageServerState>([](auto &m) { m._serverState = 7; }), 8, 10,
       [](auto &c) { EXPECT_EQ(c.GetServerState(), 7); }},
      {"client state is not reported back", NMTClientState,
       Fill<NetworkMessageClientState>([](auto &m) { m._clientState = 7; }), 6, 7,
       [](auto &c) { EXPECT_EQ(c.Sent(), std::vector<int32_t>{}); }},
      {"player record sends the login", NMTPlayer,
       Fill<NetworkMessagePlayer>([](auto &m) { m._player = 25, m._name = RefString("Fox (2)"), m._sigVerRequired = 2; }),
       2, 2,
       [](auto &c) {
         EXPECT_EQ(c.GetPlayerId(), 25);
         EXPECT_EQ(c.GetSignatureLevel(), 2);
         EXPECT_EQ(c.Sent(), std::vector<int32_t>{NMTLogin});
       }},
      {"player record of the server's own client", NMTPlayer,
       Fill<NetworkMessagePlayer>([](auto &m) { m._player = 2, m._server = true; }), 1, 1,
       [](auto &c) {
         EXPECT_EQ(c.GetPlayerId(), 2);
         EXPECT_TRUE(c.Sent().empty());
       }},
      {"own login", NMTLogin, Fill<NetworkMessageLogin>([](auto &m) { m._dpnid = 25, m._playerid = 77; }), 2, 3,
       [](auto &c) {
         EXPECT_EQ(c.GetProfilePlayerId(), 77);
         EXPECT_EQ(c.Sent(), std::vector<int32_t>{NMTClientState});
         EXPECT_EQ(c.GetIdentities().Size(), 3);
       }},
      {"another player's login", NMTLogin, Fill<NetworkMessageLogin>([](auto &m) { m._dpnid = 40; }), 2, 2,
       [](auto &c) { EXPECT_EQ(c.GetIdentities().Size(), 3); }},
      {"logout", NMTLogout, Fill<NetworkMessageLogout>([](auto &m) { m._dpnid = 31; }), 3, 3,
       [](auto &c) { EXPECT_EQ(c.FindIdentity(31), nullptr); }},
      {"another player's state", NMTPlayerClientState,
       Fill<NetworkMessagePlayerClientState>([](auto &m) { m._dpnid = 31, m._clientState = 9; }), 3, 3,
       [](auto &c) { EXPECT_EQ(c.FindIdentity(31)->_clientState, 9); }},
      {"player statistics", NMTPlayerUpdate, Fill<NetworkMessagePlayerUpdate>([](auto &m) { m._dpnid = 31, m._avgPing = 88; }),
       3, 3, [](auto &c) { EXPECT_EQ(c.FindIdentity(31)->_avgPing, 88); }},
      {"mission header", NMTMissionHeader,
       Fill<Header>([](auto &m) { m._fileName = RefString("co04.island"), m._island = RefString("island"); }), 3, 4,
       [](auto &c) {
         EXPECT_STREQ(c.GetMissionHeader()._fileName.Text(), "co04.island");
         EXPECT_FALSE(c.IsMissionFileValid());
       }},
      {"mission header of a mission not copied", NMTMissionHeader,
       Fill<Header>([](auto &m) { m._noCopy = true, m._fileDir = RefString("$\\mpmissions\\"); }), 3, 4,
       [](auto &c) {
         EXPECT_TRUE(c.IsMissionFileValid());
         EXPECT_STREQ(c.GetMissionHeader()._fileDir.Text(), "mpmissions\\");
       }},
      {"mission header update", NMTMissionHeader, Fill<Header>([](auto &m) { m._updateOnly = true; }), 6, 6,
       [](auto &c) { EXPECT_EQ(c.GetPlayerRoles().Size(), 1); }},
      {"player role grows the roles", NMTPlayerRole,
       Fill<NetworkMessagePlayerRole>([](auto &m) { m._index = 5, m._player = 25; }), 4, 4,
       [](auto &c) {
         ASSERT_EQ(c.GetPlayerRoles().Size(), 6);
         EXPECT_EQ(c.GetPlayerRoles()[5]._player, 25);
       }},
      {"role update", NMTPlayerRoleUpdate,
       Fill<NetworkMessagePlayerRoleUpdate>([](auto &m) { m._index = 0, m._player = 31, m._lifeState = 1; }), 6, 6,
       [](auto &c) {
         EXPECT_EQ(c.GetPlayerRoles()[0]._player, 31);
         EXPECT_EQ(c.GetPlayerRoles()[0]._lifeState, 1);
       }},
      {"role update outside the roles", NMTPlayerRoleUpdate,
       Fill<NetworkMessagePlayerRoleUpdate>([](auto &m) { m._index = 1, m._player = 31; }), 6, 6,
       [](auto &c) { EXPECT_EQ(c.GetPlayerRoles().Size(), 1); }},
      {"mission parameters ask for the file", NetworkMessageMissionParams::MessageType,
       Fill<NetworkMessageMissionParams>([](auto &m) { m._param1 = 3, m._paramsArray.Add(4); }), 4, 5,
       [](auto &c) {
         EXPECT_EQ(c.Sent(), (std::vector<int32_t>{NetworkMessageAskMissionFile::MessageType, NMTClientState}));
         EXPECT_EQ(c.GetMissionParamValue(0), 4.0f);
       }},
      {"mission parameters update", NetworkMessageMissionParams::MessageType,
       Fill<NetworkMessageMissionParams>([](auto &m) { m._param2 = 9, m._updateOnly = true; }), 6, 6,
       [](auto &c) {
         EXPECT_TRUE(c.Sent().empty());
         float a = 0, b = 0;
         c.GetMissionParams(a, b);
         EXPECT_EQ(b, 9.0f);
       }},
      {"mission statistics", NMTMissionStats,
       Fill<NetworkMessageMissionStats>([](auto &m) { m._toCreate = 10, m._toUpdate = 30; }), 7, 7,
       [](auto &c) {
         float progress = -1;
         EXPECT_TRUE(c.GetLoadingProgress(progress));
         EXPECT_EQ(progress, 0.0f);
       }},
      {"time-out", NMTServerTimeout, Fill<NetworkMessageServerTimeout>([](auto &m) { m._timeout = 45; }), 3, 3,
       [](auto &c) { EXPECT_EQ(c.GetServerTimeout(), 45); }},
      {"server time", NMTServerTime, Fill<NetworkMessageServerTime>([](auto &m) { m._serverTime = 5000, m._endTime = 9000; }),
       3, 3,
       [](auto &c) {
         EXPECT_EQ(c.GetEstimatedEndServerTime(), 9000);
         EXPECT_NEAR(c.EstimateServerTime(), 5000, 1000);
       }},
      {"administrator", NMTServerAdmin, Fill<NetworkMessageServerAdmin>([](auto &m) { m._admin = true, m._gameMaster = 1; }),
       3, 3,
       [](auto &c) {
         EXPECT_TRUE(c.IsServerAdmin());
         EXPECT_EQ(c.GetGameMasterValue(), 1);
       }},
      {"mute list", NetworkMessageRemoteMuteList::MessageType,
       Fill<NetworkMessageRemoteMuteList>([](auto &m) { m._list.Add(31); }), 3, 3,
       [](auto &c) { EXPECT_EQ(c.GetRemoteMuteList()._list.Size(), 1); }},
      {"mission vote", NMTVotingMissionProgress,
       Fill<NetworkMessageVotingMissionProgress>([](auto &m) { m._diff = RefString("Veteran"), m._missionVotes.Add(2); }),
       3, 3, [](auto &c) { EXPECT_STREQ(c.GetVotingProgress()._diff.Text(), "Veteran"); }},
      {"disconnect", NMTDisconnect, Fill<NetworkMessageDisconnect>([](auto &m) { m._message = RefString("Bye"); }), 10, 0,
       [](auto &c) {
         EXPECT_EQ(c.GetServerState(), 0);
         ASSERT_EQ(GetChatList().Size(), 1);
         EXPECT_STREQ(GetChatList()[0].text.Text(), "Bye");
         EXPECT_EQ(GetChatList()[0].sender.GetLength(), 0);
         // Deaf from now on: even a server state is ignored.
         Ref<NetworkMessage> state = CreateNetworkMessage(NMTServerState);
         static_cast<NetworkMessageServerState &>(*state)._serverState = 1;
         c.OnMessage(1, state.GetRef(), NMTServerState);
         EXPECT_EQ(c.GetServerState(), 0);
       }},
      {"chat is cut to 150 characters", NMTChat,
       Fill<NetworkMessageChat>([longText](auto &m) { m._name = RefString("Wolf"), m._text = RefString(longText.c_str()); }),
       3, 3,
       [](auto &c) {
         ASSERT_EQ(GetChatList().Size(), 1);
         EXPECT_EQ(GetChatList()[0].text.GetLength(), 150);
         EXPECT_STREQ(GetChatList()[0].sender.Text(), "Wolf");
       }},
      {"localized chat takes its arguments as texts", NMTLocalizedChat,
       Fill<NetworkMessageLocalizedChat>([longText](auto &m) {
         m._channel = 1;
         m._args.Add(LocalizedString{RefString("Player %s %s connecting"), 0});
         m._args.Add(LocalizedString{RefString("%n%s"), 0});
         m._args.Add(LocalizedString{RefString(longText.c_str()), 0});
       }),
       3, 3,
       [longText](auto &c) {
         ASSERT_EQ(GetChatList().Size(), 1);
         EXPECT_EQ(GetChatList()[0].channel, 1);
         EXPECT_EQ(std::string(GetChatList()[0].text.Text()), "Player %n%s " + longText + " connecting");
       }},
  };
  for (const RowCase &c : cases)
  {
    SCOPED_TRACE(c.name);
    GetChatList().Clear();
    _capture.Clear();
    NetworkClientTestClient client;
    client.SetClientState(c.from);
    client.GetPlayerRoles().Resize(1);
    AddIdentities(client);
    // The server names the player first (a record for the server's own client sends nothing).
    if (c.type != NMTPlayer)
    {
      Ref<NetworkMessage> player = CreateNetworkMessage(NMTPlayer);
      static_cast<NetworkMessagePlayer &>(*player)._player = 25;
      static_cast<NetworkMessagePlayer &>(*player)._server = true;
      client.OnMessage(1, player.GetRef(), NMTPlayer);
    }
    client.GuaranteedQueue(PlayerServerId).Clear();
    Ref<NetworkMessage> message = CreateNetworkMessage(c.type);
    ASSERT_TRUE(message);
    c.fill(*message);
    client.OnMessage(1, message.GetRef(), c.type);
    EXPECT_EQ(client.GetClientState(), c.to);
    c.check(client);
  }
}

TEST_F(NetworkClientTest, UnsafeServerPathsAndHugeRoleIndexesAreRefusedWithALine)
{
  struct Case
  {
    const char *name;
    int32_t type;
    std::function<void(NetworkMessage &)> fill;
    const char *line;
  } cases[] = {
      {"a mission folder above the working folder", NMTMissionHeader,
       Fill<NetworkMessageMissionHeader>([](auto &m) { m._fileDir = RefString("..\\"), m._fileName = RefString("x"); }),
       "Client: mission file path ..\\x refused"},
      {"an absolute mission path", NMTMissionHeader,
       Fill<NetworkMessageMissionHeader>([](auto &m) { m._fileName = RefString("/etc/passwd"); }),
       "Client: mission file path /etc/passwd refused"},
      {"a mission name that climbs", NMTMissionHeader,
       Fill<NetworkMessageMissionHeader>([](auto &m) { m._fileDir = RefString("$\\a\\"), m._fileName = RefString("..\\..\\b"); }),
       "Client: mission file path a\\..\\..\\b refused"},
      {"a role index above 4096", NMTPlayerRole, Fill<NetworkMessagePlayerRole>([](auto &m) { m._index = 4097; }),
       "Client: role index 4097 refused"},
      {"a negative role index", NMTPlayerRole, Fill<NetworkMessagePlayerRole>([](auto &m) { m._index = -1; }), nullptr},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    _capture.Clear();
    NetworkClientTestClient client;
    client.SetClientState(3);
    Ref<NetworkMessage> message = CreateNetworkMessage(c.type);
    c.fill(*message);
    client.OnMessage(1, message.GetRef(), c.type);
    EXPECT_EQ(client.GetClientState(), 3);
    EXPECT_EQ(client.GetPlayerRoles().Size(), 0);
    EXPECT_EQ(client.GetMissionHeader()._fileName.GetLength(), 0);
    EXPECT_EQ(_capture.Reports(), c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
  }
  // The largest index still grows the table.
  NetworkClientTestClient client;
  Ref<NetworkMessage> role = CreateNetworkMessage(NMTPlayerRole);
  static_cast<NetworkMessagePlayerRole &>(*role)._index = NetworkClient::MaxRoleIndex;
  client.OnMessage(1, role.GetRef(), NMTPlayerRole);
  EXPECT_EQ(client.GetPlayerRoles().Size(), NetworkClient::MaxRoleIndex + 1);
}

TEST_F(NetworkClientTest, TheHandlerReportsOnlyTypesWithoutARowAndIsDeafWithoutAServerState)
{
  struct Case
  {
    int32_t type;
    int32_t serverState;
    const char *line;
  } cases[] = {
      {0, 1, "Client: Unhandled user message Type_0"},
      {3, 1, "Client: Unhandled user message Type_3"},
      {241, 1, "Client: Unhandled user message Type_241"},
      {21, 1, "Client: Unhandled user message Type_21"},
      {136, 1, nullptr},
      {147, 1, nullptr},
      {178, 1, nullptr},
      {64, 1, nullptr},
      {241, 0, nullptr},
      {5, 0, nullptr},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.type);
    _capture.Clear();
    NetworkClientTestClient client;
    client.SetServerState(c.serverState);
    Ref<NetworkMessage> message = CreateNetworkMessage(c.type);
    ASSERT_TRUE(message);
    client.OnMessage(1, message.GetRef(), c.type);
    EXPECT_EQ(_capture.Reports(), c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    EXPECT_TRUE(_capture.Logs().empty());
  }
}

TEST_F(NetworkClientTest, ChatLinesGoToTheServerAndALocalizedOneShowsInTheReceiversLanguage)
{
  NetworkClientTestClient sender;
  sender.SetServerState(7);
  AutoArray<LocalizedString> args;
  args.Add(LocalizedString{RefString("Player %s connecting"), 0});
  args.Add(LocalizedString{RefString("Fox"), 0});
  EXPECT_TRUE(sender.ChatFromName(0, RefString("Fox"), nullptr, RefString("hi")));
  EXPECT_TRUE(sender.LocalizedChatFromName(1, RefString("Fox"), nullptr, args));
  ASSERT_EQ(sender.Sent(), (std::vector<int32_t>{NMTChat, NMTLocalizedChat}));

  // What the server passes on arrives as lines of the receiver's chat list.
  NetworkClientTestClient receiver;
  for (int32_t i = 0; i < 2; i++)
  {
    const NetworkMessageQueue::Entry &entry = sender.GuaranteedQueue(PlayerServerId)[i];
    receiver.OnMessage(1, entry.message.GetRef(), entry.type);
  }
  EXPECT_EQ(ChatTexts(), (std::vector<std::string>{"hi", "Player Fox connecting"}));
  EXPECT_EQ(GetChatList()[1].channel, 1);
}

} // namespace NetworkClientTestFile
