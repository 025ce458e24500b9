#include "ai/AIStats.h"
#include "files/ModFolders.h"
#include "network/matchmaking/MatchmakingKit.h"
#include "network/transport/NetTransport.h"
#include "ui/DifficultyTable.h"
#include "ui/LanguageTable.h"

#include "../support/CaptureAppFrame.h"
#include "../support/NetworkServerHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ServerMatchmakingTestFile
{
// A kit that records what the server gives it and lets the test call its callbacks.
class RecordingKit : public NullMatchmakingKit
{
public:
  void RegisterKey(int32_t key, const char *name) override { _keys.emplace_back(key, name); }
  void SetMasterServer(const char *host) override { _master = host; }
  int32_t InitReporting(const MatchmakingReportSetup &setup) override
  {
    _setup = setup;
    _inits++;
    return _initError;
  }
  void SetNatRequestCallback(MatchmakingNatRequest callback, void *user) override
  {
    _natRequest = callback;
    _natUser = user;
  }
  void SetPublicAddressCallback(MatchmakingPublicAddress callback, void *user) override
  {
    _publicAddress = callback;
    _publicUser = user;
  }
  void ThinkReporting() override { _thinks++; }
  void SendStateChanged() override { _stateChanges++; }
  void ShutdownReporting() override { _shutdowns++; }
  int32_t BeginNegotiation(int socket, int32_t cookie, int32_t clientIndex, NatNegotiationDone,
                           void *) override
  {
    _negotiations.push_back({socket, cookie, clientIndex});
    return 0;
  }

  // One value the server wrote into a buffer.
  struct Value : IMatchmakingValueBuffer
  {
    void AddString(const char *text) override { strings.emplace_back(text); }
    void AddInt(int32_t value) override { ints.push_back(value); }
    std::vector<std::string> strings;
    std::vector<int32_t> ints;
  };
  struct Keys : IMatchmakingKeyBuffer
  {
    void AddKey(int32_t key) override { keys.push_back(key); }
    std::vector<int32_t> keys;
  };
  Value ServerKey(int32_t key, void *user = nullptr)
  {
    Value value;
    _setup.callbacks.serverKey(key, value, user ? user : _setup.user);
    return value;
  }
  Value PlayerKey(int32_t key, int32_t index)
  {
    Value value;
    _setup.callbacks.playerKey(key, index, value, _setup.user);
    return value;
  }
  std::vector<int32_t> List(int32_t keyType)
  {
    Keys keys;
    _setup.callbacks.keyList(keyType, keys, _setup.user);
    return keys.keys;
  }

  std::vector<std::pair<int32_t, std::string>> _keys;
  std::string _master;
  MatchmakingReportSetup _setup;
  int32_t _initError = 0, _inits = 0, _thinks = 0, _stateChanges = 0, _shutdowns = 0;
  MatchmakingNatRequest _natRequest = nullptr;
  MatchmakingPublicAddress _publicAddress = nullptr;
  void *_natUser = nullptr, *_publicUser = nullptr;
  struct Negotiation
  {
    int socket;
    int32_t cookie, clientIndex;
  };
  std::vector<Negotiation> _negotiations;
};

// Installs a recording kit for the test's lifetime.
struct KitScope
{
  KitScope() { _before = SetMatchmakingKit(&_kit); }
  ~KitScope()
  {
    SetMatchmakingKit(_before);
    SetAnswerKitQueries(false);
  }
  RecordingKit _kit;
  IMatchmakingKit *_before;
};

// The harness's server reporting again, with the fake kit, from a fresh start.
void Restart(NetworkServer &server, const char *reportingIP, bool notPublic)
{
  server.ShutdownMatchmaking();
  server.SetReportingIP(RefString(reportingIP));
  server.InitMatchmaking(notPublic);
}

// A transport that keeps the last session description it was given.
class DescribedTransport : public FakeNetTranspServer
{
public:
  static NetTranspServer *Create(const ParamEntry &)
  {
    Next().created++;
    return new DescribedTransport();
  }
  void SetSessionInfo(int32_t state, const char *gameType, int32_t kind, const char *name, const char *island,
                      int32_t minutes, int32_t difficulty) override
  {
    _described++;
    _state = state, _gameType = gameType, _kind = kind, _name = name, _island = island;
    _minutes = minutes, _difficulty = difficulty;
  }
  int32_t _described = 0, _state = -1, _kind = -1, _minutes = -1, _difficulty = -1;
  std::string _gameType, _name, _island;
};

// "noreport" in any case keeps the server off the master server whatever it was asked;
// otherwise the argument decides, and a public server is sent to the configured host
// (63 characters of it).
TEST(ServerMatchmakingTest, ReportingIPDecidesPublicityAndTheMasterServer)
{
  KitScope scope;
  NetworkServerHarness harness(32, 2330);
  ASSERT_TRUE(harness.Ready());
  const std::string longHost(70, 'h');
  struct Case
  {
    const char *reportingIP;
    bool notPublic, expectNotPublic;
    std::string master;
  } cases[] = {
      {"", false, false, ""},
      {"", true, true, ""},
      {"noreport", false, true, ""},
      {"NoRePort", false, true, ""},
      {"master.test", false, false, "master.test"},
      {"master.test", true, true, ""},
      {longHost.c_str(), false, false, longHost.substr(0, 63)},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.reportingIP);
    scope._kit._master.clear();
    Restart(harness.Server(), c.reportingIP, c.notPublic);
    EXPECT_EQ(harness.Server().IsNotPublic(), c.expectNotPublic);
    EXPECT_EQ(scope._kit._setup.isPublic, !c.expectNotPublic);
    EXPECT_EQ(scope._kit._master, c.master);
    EXPECT_TRUE(harness.Server().IsMatchmakingStarted());
  }
}

// The kit learns the game's keys in order and the server on the game socket; the key lists
// come in the service's order; a failed start sets up nothing else, and the shut-down
// undoes a successful one.
TEST(ServerMatchmakingTest, KeysRegisterAndListInOrderAndAFailedStartSetsUpNothing)
{
  KitScope scope;
  NetworkServerHarness harness(32, 2331);
  ASSERT_TRUE(harness.Ready());
  RecordingKit &kit = scope._kit;
  NetworkServer &server = harness.Server();

  server.ShutdownMatchmaking();
  kit._keys.clear();
  kit._natRequest = nullptr;
  kit._publicAddress = nullptr;
  kit._thinks = kit._stateChanges = kit._shutdowns = 0;
  kit._initError = 3;
  Restart(server, "", false);
  EXPECT_FALSE(server.IsMatchmakingStarted());
  EXPECT_FALSE(IsAnsweringKitQueries());
  EXPECT_EQ(kit._natRequest, nullptr);
  EXPECT_EQ(kit._publicAddress, nullptr);
  server.PumpMatchmaking();
  server.ReportStateChanged();
  server.ShutdownMatchmaking();
  EXPECT_EQ(kit._thinks + kit._stateChanges + kit._shutdowns, 0);

  const std::vector<std::pair<int32_t, std::string>> registered = {
      {100, "param1"},           {101, "param2"},     {102, "currentVersion"},
      {103, "requiredVersion"},  {104, "mod"},        {105, "equalModRequired"},
      {106, "gameState"},        {107, "dedicated"},  {108, "platform"},
      {109, "language"},         {110, "difficulty"}, {111, "mission"},
      {113, "verifySignatures"}, {114, "signatures"}};
  EXPECT_EQ(kit._keys, registered);
  EXPECT_STREQ(kit._setup.gameName, "vexa2pc");
  EXPECT_EQ(std::string(kit._setup.secretKey).size(), 6u);
  EXPECT_EQ(kit._setup.port, 2331);
  EXPECT_TRUE(kit._setup.natNegotiate);
  EXPECT_EQ(kit._setup.user, &server);

  kit._initError = 0;
  Restart(server, "", false);
  ASSERT_TRUE(server.IsMatchmakingStarted());
  EXPECT_TRUE(IsAnsweringKitQueries());
  EXPECT_EQ(kit._natUser, &server);
  EXPECT_EQ(kit._publicUser, &server);
  EXPECT_EQ(kit.List(MatchmakingServerKey),
            (std::vector<int32_t>{3,   1,   5,   6,   8,   9,   10,  11,  16,  19, 100, 101, 102,
                                  103, 104, 105, 106, 107, 108, 109, 110, 111, 2,  113, 114}));
  EXPECT_EQ(kit.List(MatchmakingPlayerKey), (std::vector<int32_t>{21, 25, 22, 26}));
  EXPECT_TRUE(kit.List(MatchmakingTeamKey).empty());
  server.PumpMatchmaking();
  server.ReportStateChanged();
  EXPECT_EQ(kit._thinks, 1);
  EXPECT_EQ(kit._stateChanges, 1);
  server.ShutdownMatchmaking();
  EXPECT_EQ(kit._shutdowns, 1);
  EXPECT_FALSE(IsAnsweringKitQueries());
  // Once shut down, the callbacks answer nothing.
  EXPECT_TRUE(kit.ServerKey(3).strings.empty());
}

// The callbacks answer only for the server that reports, while it is its manager's server
// and has a transport.
TEST(ServerMatchmakingTest, CallbacksAnswerOnlyForTheManagersServerWithATransport)
{
  KitScope scope;
  NetworkServerHarness harness(32, 2332);
  ASSERT_TRUE(harness.Ready());
  RecordingKit &kit = scope._kit;
  NetworkServer &server = harness.Server();
  Restart(server, "", false);
  server.GetIdentities().Resize(2);

  EXPECT_EQ(kit.ServerKey(3).strings, std::vector<std::string>{"1.10.80666"});
  int32_t other = 0;
  EXPECT_TRUE(kit.ServerKey(3, &other).strings.empty());
  EXPECT_EQ(kit._setup.callbacks.count(MatchmakingPlayerKey, &other), 0);
  EXPECT_EQ(kit._setup.callbacks.count(MatchmakingPlayerKey, &server), 2);

  // A server that no manager owns starts, but answers nothing.
  NetworkServer loose;
  loose.InitMatchmaking(false);
  EXPECT_TRUE(kit.ServerKey(3).strings.empty());
  EXPECT_EQ(kit._setup.callbacks.count(MatchmakingPlayerKey, kit._setup.user), 0);
  loose.ShutdownMatchmaking();

  Restart(server, "", false);
  server.LoseTransport();
  EXPECT_TRUE(kit.ServerKey(3).strings.empty());
  EXPECT_TRUE(kit.List(MatchmakingServerKey).empty());
  server.ShutdownMatchmaking();
}

// Player keys by identity: name, squad tag, score and deaths from the score row of the
// player's role; the empty text past the identities and for unknown keys.
TEST(ServerMatchmakingTest, PlayerKeysComeFromTheIdentityAndTheRowOfItsRole)
{
  KitScope scope;
  NetworkServerHarness harness(32, 2333);
  ASSERT_TRUE(harness.Ready());
  RecordingKit &kit = scope._kit;
  NetworkServer &server = harness.Server();
  Restart(server, "", false);

  AutoArray<PlayerIdentity> &identities = server.GetIdentities();
  identities.Resize(3);
  const char *names[] = {"Able", "Baker", "Charlie"};
  for (int32_t i = 0; i < 3; i++)
  {
    identities[i]._dpnid = 10 + i;
    identities[i]._name = RefString(names[i]);
  }
  identities[1]._squad = new SquadIdentity();
  identities[1]._squad->_nick = RefString("TAG");
  // Able holds role 2, Baker role 0, Charlie none; the table has rows for roles 2 and 1.
  server.GetPlayerRoles().Resize(3);
  server.GetPlayerRoles()[2]._player = 10;
  server.GetPlayerRoles()[0]._player = 11;
  AIStats::Clear();
  AIStatsMPRow &row2 = AIStats::GetMPTable().Append();
  row2._role = 2;
  row2._killsTotal = 7;
  row2._killed = 3;
  AIStatsMPRow &row1 = AIStats::GetMPTable().Append();
  row1._role = 1;
  row1._killsTotal = 99;
  row1._killed = 99;

  EXPECT_EQ(kit._setup.callbacks.count(MatchmakingPlayerKey, kit._setup.user), 3);
  EXPECT_EQ(kit._setup.callbacks.count(MatchmakingTeamKey, kit._setup.user), 0);
  struct Case
  {
    int32_t key, index;
    const char *value;
  } cases[] = {
      {21, 0, "Able"},  {25, 0, ""},    {22, 0, "7"}, {26, 0, "3"}, // role 2, its row
      {21, 1, "Baker"}, {25, 1, "TAG"}, {22, 1, "0"}, {26, 1, "0"}, // role 0, no row
      {22, 2, "0"},     {26, 2, "0"},                               // no role
      {21, 3, ""},      {21, -1, ""},   {23, 0, ""},                // past the count, unknown key
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.key << " " << c.index);
    EXPECT_EQ(kit.PlayerKey(c.key, c.index).strings, std::vector<std::string>{c.value});
  }
  RecordingKit::Value team;
  kit._setup.callbacks.teamKey(21, 0, team, kit._setup.user);
  EXPECT_EQ(team.strings, std::vector<std::string>{""});
  AIStats::Clear();
  server.ShutdownMatchmaking();
}

// Every server key by table: one value of the right kind.
TEST(ServerMatchmakingTest, ServerKeysAnswerByTable)
{
  KitScope scope;
  NetworkServerHarness harness(24, 2334);
  ASSERT_TRUE(harness.Ready());
  RecordingKit &kit = scope._kit;
  NetworkServer &server = harness.Server();
  Restart(server, "", false);
  server.SetDedicated(true);
  server.SetEqualModRequired(true);
  server.SetMissionParams(2.5f, -1.4f, FloatArray());
  server.GetIdentities().Resize(2);
  MissionHeader &header = server.GetMissionHeader();
  header._island = RefString("Eden");
  header._gameType = RefString("CTF");
  header._name.text = RefString("Night raid");
  struct Case
  {
    int32_t state;
    int32_t key;
    const char *text; // null: an integer
    int32_t number;
  } cases[] = {
      {7, 1, "harness", 0},
      {7, 2, "vexa2pc", 0},
      {7, 3, "1.10.80666", 0},
      {7, 5, "Eden", 0},
      {2, 5, "", 0},
      {7, 6, "CTF", 0},
      {2, 6, "", 0},
      {7, 8, nullptr, 2},
      {7, 9, nullptr, 0},
      {7, 11, "openplaying", 0},
      {0, 11, "exiting", 0},
      {1, 11, "openwaiting", 0},
      {3, 11, "openwaiting", 0},
      {4, 11, "openplaying", 0},
      {6, 11, "openplaying", 0},
      {8, 11, "openwaiting", 0},
      {9, 11, "openwaiting", 0},
      {12, 11, "", 0},
      {6, 16, nullptr, 0},
      {7, 16, nullptr, 15},
      {7, 100, nullptr, 3},
      {7, 101, nullptr, -1},
      {7, 102, nullptr, 110},
      {7, 103, nullptr, 110},
      {7, 105, nullptr, 1},
      {5, 106, nullptr, 5},
      {7, 107, nullptr, 1},
      {7, 108, "linux", 0},
      {7, 109, nullptr, GetCurrentLanguage() | 0x10000},
      {7, 110, nullptr, GetDifficultyTable()._current},
      {7, 111, "Night raid", 0},
      {2, 111, "", 0},
      {7, 113, nullptr, 0},
      {7, 114, "", 0},
      {7, 12, "", 0},
      {7, 112, "", 0},
  };
  CaptureAppFrame frame;
  for (const Case &c : cases)
  {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " key " << c.key);
    server.StoreServerState(c.state);
    RecordingKit::Value value = kit.ServerKey(c.key);
    if (c.text)
    {
      EXPECT_EQ(value.strings, std::vector<std::string>{c.text});
      EXPECT_TRUE(value.ints.empty());
    }
    else
    {
      EXPECT_EQ(value.ints, std::vector<int32_t>{c.number});
      EXPECT_TRUE(value.strings.empty());
    }
  }
  EXPECT_EQ(frame.Logs(), std::vector<std::string>{"Game state"});
  server.StoreServerState(1);
  EXPECT_EQ(kit.ServerKey(10).ints, std::vector<int32_t>{server.GetPlayerLimit()});
  EXPECT_EQ(kit.ServerKey(104).strings, std::vector<std::string>{GetModList().Text()});

  // Password or lock.
  EXPECT_EQ(kit.ServerKey(19).ints, std::vector<int32_t>{0});
  server.SetSessionLocked(true);
  EXPECT_EQ(kit.ServerKey(19).ints, std::vector<int32_t>{1});
  // Two accepted keys.
  server.SetVerifySignatures(true);
  server.AddSignatureKey(RefString("a"));
  server.AddSignatureKey(RefString("b"));
  EXPECT_EQ(kit.ServerKey(114).strings, std::vector<std::string>{"a;b"});
  EXPECT_EQ(kit.ServerKey(113).ints, std::vector<int32_t>{1});
  server.ShutdownMatchmaking();
}

// A server made with a password has one.
TEST(ServerMatchmakingTest, APasswordGivenAtCreationIsKept)
{
  FakeNetTranspServer::Next() = {};
  NetworkServer::SetTransportFactory(&FakeNetTranspServer::Create);
  {
    NetworkServer server(nullptr, RefString("s"), RefString("secret"), 8, 2337);
    EXPECT_TRUE(server.HasPassword());
    NetworkServer open(nullptr, RefString("s"), RefString(), 8, 2338);
    EXPECT_FALSE(open.HasPassword());
  }
  NetworkServer::SetTransportFactory(nullptr);
}

// Minutes left: 0 but while playing, 15 without an estimate, otherwise the rounded minutes
// to the estimated end, at least 1.
TEST(ServerMatchmakingTest, MinutesLeftFollowTheStateAndTheEstimatedEnd)
{
  NetworkServer server;
  struct Case
  {
    int32_t state, end, now, minutes;
  } cases[] = {
      {ServerStateBriefing, 600000, 0, 0},
      {ServerStatePlaying, 0, 5000, 15},
      {ServerStatePlaying, 120000, 100000, 1},              // 20 s ahead
      {ServerStatePlaying, 250000, 100000, 3},              // 2.5 minutes round up
      {ServerStatePlaying, 229000, 100000, 2},              // 2.15 minutes
      {ServerStatePlaying, 100000, 400000, 1},              // already past
      {ServerStatePlaying, 2147483647, -2147483647, 71583}, // far ahead, no overflow
      {ServerStateDebriefing, 600000, 0, 0},
  };
  const int32_t savedTime = GetGlobalNetworkTime();
  for (const Case &c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.end << " " << c.now);
    server.StoreServerState(c.state);
    server.GetMissionHeader()._estimatedEndTime = c.end;
    SetGlobalNetworkTime(c.now);
    EXPECT_EQ(server.GetMinutesLeft(), c.minutes);
  }
  SetGlobalNetworkTime(savedTime);
}

// The session description LAN browsers see, per state: the mission's texts from ASSIGNING
// ROLES on (game type cut to 7 characters, island to 15), none before; a state change also
// tells the kit and stores the minutes left with the tick.
TEST(ServerMatchmakingTest, SessionDescriptionFollowsTheState)
{
  KitScope scope;
  NetworkServerHarness harness(&DescribedTransport::Create, 16, 2335);
  ASSERT_TRUE(harness.Ready());
  auto &transport = static_cast<DescribedTransport &>(harness.Transport());
  NetworkServer &server = harness.Server();
  Restart(server, "", false);
  MissionHeader &header = server.GetMissionHeader();
  header._gameType = RefString("Capture the flag");
  header._island = RefString("AVeryLongIslandName");
  header._name.kind = 1;
  header._name.text = RefString("STR_MISSION");
  header._estimatedEndTime = 0;
  struct Case
  {
    int32_t state;
    const char *gameType, *name, *island;
    int32_t kind, minutes;
  } cases[] = {
      {ServerStateSelectingMission, "", "", "", 0, 0},
      {ServerStateEditingMission, "", "", "", 0, 0},
      {ServerStateAssigningRoles, "Capture", "STR_MISSION", "AVeryLongIsland", 1, 0},
      {ServerStatePlaying, "Capture", "STR_MISSION", "AVeryLongIsland", 1, 15},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.state);
    const int32_t changes = scope._kit._stateChanges;
    server.StoreServerState(c.state);
    harness.AdvanceTick(100);
    server.OnGameStateChanged();
    EXPECT_EQ(scope._kit._stateChanges, changes + 1);
    EXPECT_EQ(transport._state, c.state);
    EXPECT_EQ(transport._gameType, c.gameType);
    EXPECT_EQ(transport._name, c.name);
    EXPECT_EQ(transport._kind, c.kind);
    EXPECT_EQ(transport._island, c.island);
    EXPECT_EQ(transport._minutes, c.minutes);
    EXPECT_EQ(transport._difficulty, GetDifficultyTable()._current);
    EXPECT_EQ(server.GetReportedMinutesLeft(), c.minutes);
    EXPECT_EQ(server.GetMinutesLeftTick(), harness.Server()._tickMs);
  }
  // Without a transport there is nothing to describe.
  server.ShutdownMatchmaking();
  server.LoseTransport();
  server.UpdateSessionDescription();
  server.OnGameStateChanged();
}

// The kit's error text is data; the service's NAT requests start on the game socket as
// client index 1 and their ends write a line by result; a dedicated server keeps the public
// address the master server saw.
TEST(ServerMatchmakingTest, KitErrorsNatNegotiationAndThePublicAddress)
{
  KitScope scope;
  NetworkServerHarness harness(16, 2336);
  ASSERT_TRUE(harness.Ready());
  RecordingKit &kit = scope._kit;
  NetworkServer &server = harness.Server();
  Restart(server, "", false);
  CaptureAppFrame frame;

  kit._setup.callbacks.error(7, "bad %s%n%d", kit._setup.user);
  EXPECT_EQ(frame.Reports(),
            (std::vector<std::string>{"Warning Message: bad %s%n%d", "GameSpy QR2 error: 7, bad %s%n%d"}));
  frame.Clear();

  kit._natRequest(0x1234, kit._natUser);
  ASSERT_EQ(kit._negotiations.size(), 1u);
  EXPECT_EQ(kit._negotiations[0].cookie, 0x1234);
  EXPECT_EQ(kit._negotiations[0].clientIndex, 1);
  EXPECT_EQ(kit._negotiations[0].socket, -1); // the fake transport has no socket
  int32_t other = 0;
  kit._natRequest(0x1234, &other);
  EXPECT_EQ(kit._negotiations.size(), 1u);

  struct Case
  {
    int32_t result;
    const char *line; // null: none
  } cases[] = {
      {0, "NAT Negotiation completed"},
      {1, "NAT Negotiation failed - partner not found"},
      {2, "NAT Negotiation failed - unable to communicate with the server"},
      {3, nullptr},
      {4, "NAT Negotiation failed - unknown error"},
      {5, nullptr},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.result);
    frame.Clear();
    NetworkServer::OnNatNegotiationDone(c.result, nullptr, nullptr);
    EXPECT_EQ(frame.Reports(), c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
  }

  uint32_t address = 0;
  server.SetDedicated(false);
  kit._publicAddress(0x0A0B0C0D, 2302, kit._publicUser);
  ASSERT_TRUE(server.FindPlayerAddress(PlayerLocalClientId, address));
  EXPECT_NE(address, 0x0A0B0C0Du);
  server.SetDedicated(true);
  kit._publicAddress(0x0A0B0C0D, 2302, kit._publicUser);
  ASSERT_TRUE(server.FindPlayerAddress(PlayerLocalClientId, address));
  EXPECT_EQ(address, 0x0A0B0C0Du);
  server.ShutdownMatchmaking();
}
} // namespace ServerMatchmakingTestFile
