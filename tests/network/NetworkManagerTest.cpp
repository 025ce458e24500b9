#include "ai/AIBrain.h"
#include "app/CommandLine.h"
#include "config/preproc/CPreprocessorFunctions.h"
#include "network/NetworkClient.h"
#include "network/NetworkManager.h"
#include "network/NetworkServerComponent.h"
#include "core/Progress.h"
#include "network/formats/PlayerRole.h"
#include "network/transport/NetSocket.h"
#include "world/World.h"

#include "../support/FakeNetTransport.h"
#include "../support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

// A server whose config never loads.
class NetworkManagerTestBadConfigServer : public NetworkServer
{
public:
  using NetworkServer::NetworkServer;
  bool ReadConfig(const RefString &) override { return false; }
};

NetworkServer *NetworkManagerTestBadConfig(NetworkManager &manager, const RefString &name, const RefString &password,
                                           int32_t maxPlayers, int32_t port)
{
  return new NetworkManagerTestBadConfigServer(&manager, name, password, maxPlayers, port);
}

// A client that never got a link to a server.
NetworkClient *NetworkManagerTestUnlinkedClient(NetworkManager &, NetworkServer *) { return new NetworkClient(); }

// The fake transport for every server made in the test; the real one afterwards.
struct NetworkManagerTestTransport
{
  NetworkManagerTestTransport()
  {
    FakeNetTranspServer::Next() = {};
    NetworkServer::SetTransportFactory(&FakeNetTranspServer::Create);
  }
  ~NetworkManagerTestTransport() { NetworkServer::SetTransportFactory(nullptr); }
};

struct NetworkManagerTestClock
{
  int32_t _saved = GGameClockMs;
  ~NetworkManagerTestClock() { GGameClockMs = _saved; }
};

} // namespace

// Counts the progress blocks shown while it is installed.
class NetworkManagerTestProgress : public IProgressDisplay
{
public:
  NetworkManagerTestProgress() : _previous(SetProgressDisplay(this)) {}
  ~NetworkManagerTestProgress() override { SetProgressDisplay(_previous); }
  void OnStart(Progress &) override { _started++; }
  void OnAdvance(Progress &) override {}
  void OnRefresh(Progress &) override {}
  void OnFinish(Progress &) override { _finished++; }

  IProgressDisplay *_previous;
  int32_t _started = 0;
  int32_t _finished = 0;
};

TEST(NetworkManagerTest, CreateServerUndoesEverythingWhenAStepFails)
{
  InstallPreprocessorFunctions();
  TempFolder folder;
  NetworkManagerTestTransport transport;
  std::ofstream("server.cfg") << "disableVoN = 1;\nVoNCodecQuality = 7;\nlogFile = \"net.log\";\n";
  struct
  {
    const char *name;
    bool bind, address, unlinkedClient, badConfig, loadConfig;
    bool result;
    int32_t creator;
  } cases[] = {
      {"created", true, true, false, false, true, true, 2},
      {"without loading the config", true, true, false, false, false, true, 0},
      {"port not bound", false, true, false, false, true, false, 0},
      {"no transport address", true, false, false, false, true, false, 0},
      {"client without transport", true, true, true, false, true, false, 0},
      {"config not loadable", true, true, false, true, true, false, 0},
  };
  NetworkManagerTestProgress progress;
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.name);
    progress._started = progress._finished = 0;
    FakeNetTranspServer::Next().bind = c.bind;
    FakeNetTranspServer::Next().address = c.address;
    NetworkManager manager;
    manager.SetClientFactory(c.unlinkedClient ? &NetworkManagerTestUnlinkedClient : nullptr);
    manager.SetServerFactory(c.badConfig ? &NetworkManagerTestBadConfig : nullptr);
    EXPECT_EQ(manager.CreateServer(RefString(), RefString("pw"), 65, false, 2302, c.loadConfig, RefString("server.cfg")),
              c.result);
    // One progress block for the server, a second for the client once the server stands;
    // every exit closes the one it opened.
    EXPECT_EQ(progress._started, c.bind && c.address ? 2 : 1);
    EXPECT_EQ(progress._finished, progress._started);
    EXPECT_FALSE(IsProgressCurrent());
    if (!c.result)
    {
      EXPECT_EQ(manager.GetServer(), nullptr);
      EXPECT_EQ(manager.GetClient(), nullptr);
      EXPECT_FALSE(manager.IsServer());
      EXPECT_EQ(FakeNetTranspServer::Next().alive, 0);
      continue;
    }
    NetworkServer *server = manager.GetServer();
    NetworkClient *client = manager.GetClient();
    ASSERT_TRUE(server && client);
    EXPECT_EQ(FakeNetTranspServer::Next().alive, 1);
    // The server knows exactly its own client, in process, and sent nothing over a network.
    ASSERT_EQ(server->GetPlayerCount(), 1);
    EXPECT_EQ(server->GetPlayerId(0), PlayerLocalClientId);
    EXPECT_TRUE(server->IsLocalPlayer(PlayerLocalClientId));
    EXPECT_EQ(client->GetPlayerId(), PlayerLocalClientId);
    EXPECT_EQ(client->GetCreatorNumber(), c.creator);
    EXPECT_EQ(FakeNetTranspServer::Next().sends, 0);
    // The null kit refuses the reporting: the server runs on without it.
    EXPECT_FALSE(server->IsMatchmakingStarted());
    EXPECT_TRUE(manager.IsVoiceDisabled());
    EXPECT_EQ(manager.GetVoiceCodecQuality(), 7);
    EXPECT_STREQ(manager.GetLogFileName().Text(), "net.log");
    EXPECT_STREQ(manager.GetLocalPlayerName().Text(), client->GetPlayerName().Text());
    manager.DestroyComponents();
    EXPECT_EQ(FakeNetTranspServer::Next().alive, 0);
  }
}

TEST(NetworkManagerTest, MissingConfigKeysTakeTheirDefaultsAndTheLogNameStays)
{
  InstallPreprocessorFunctions();
  TempFolder folder;
  NetworkManagerTestTransport transport;
  NetworkManager manager;
  std::ofstream("a.cfg") << "logFile = \"first.log\";\nVoNCodecQuality = 9;\ndisableVoN = 1;\n"
                         << "reportingIP = \"NoReport\";\n";
  std::ofstream("b.cfg") << "hostname = \"x\";\n";
  // Without a session name the session goes by the config's "hostname", else by the
  // machine's name; a given name wins over both.
  char machine[256];
  ASSERT_TRUE(GetLocalHostName(machine, sizeof machine));
  ASSERT_TRUE(manager.CreateServer(RefString("given"), RefString(), 65, false, 2302, true, RefString("b.cfg")));
  EXPECT_STREQ(manager.GetTransportServer()->GetSessionName().Text(), "given");
  ASSERT_TRUE(manager.CreateServer(RefString(), RefString(), 65, false, 2302, true, RefString("a.cfg")));
  EXPECT_STREQ(manager.GetTransportServer()->GetSessionName().Text(), machine);
  // "noreport" in any case keeps the server off the matchmaking service's list.
  EXPECT_STREQ(manager.GetServer()->GetReportingIP().Text(), "NoReport");
  EXPECT_TRUE(manager.GetServer()->IsNotPublic());
  ASSERT_TRUE(manager.CreateServer(RefString(), RefString(), 65, false, 2302, true, RefString("b.cfg")));
  EXPECT_STREQ(manager.GetTransportServer()->GetSessionName().Text(), "x");
  EXPECT_FALSE(manager.GetServer()->IsNotPublic());
  EXPECT_FALSE(manager.IsVoiceDisabled());
  EXPECT_EQ(manager.GetVoiceCodecQuality(), 3);
  EXPECT_STREQ(manager.GetLogFileName().Text(), "first.log");
  EXPECT_EQ(FakeNetTranspServer::Next().alive, 1); // the first server went with its transport
  manager.DestroyComponents();
}

TEST(NetworkManagerTest, RoleLookupsAskTheClientComponent)
{
  InstallPreprocessorFunctions();
  TempFolder folder;
  NetworkManagerTestTransport transport;
  NetworkManager manager;
  EXPECT_EQ(manager.FindPlayerRole(PlayerLocalClientId), nullptr); // no client
  EXPECT_EQ(manager.GetMyPlayerRole(), nullptr);
  ASSERT_TRUE(manager.CreateServer(RefString(), RefString(), 65, false, 2302, false, RefString()));
  EXPECT_EQ(manager.GetMyPlayerRole(), nullptr); // no roles yet
  // The server component's roles are not the client's.
  manager.GetServer()->GetPlayerRoles().Append()._player = PlayerLocalClientId;
  EXPECT_EQ(manager.GetMyPlayerRole(), nullptr);
  for (int32_t player : {30, PlayerLocalClientId, 30})
  {
    PlayerRole &role = manager.GetClient()->GetPlayerRoles().Append();
    role._player = player;
    role._unit = manager.GetClient()->GetPlayerRoles().Size() - 1;
  }
  ASSERT_NE(manager.GetMyPlayerRole(), nullptr);
  EXPECT_EQ(manager.GetMyPlayerRole()->_unit, 1);
  ASSERT_NE(manager.FindPlayerRole(30), nullptr);
  EXPECT_EQ(manager.FindPlayerRole(30)->_unit, 0);
  EXPECT_EQ(manager.FindPlayerRole(31), nullptr);
  manager.DestroyComponents();
  EXPECT_EQ(manager.FindPlayerRole(30), nullptr);
}

TEST(NetworkManagerTest, RoleLifeStatesGoToTheServersRoleAtTheIndex)
{
  InstallPreprocessorFunctions();
  TempFolder folder;
  NetworkManagerTestTransport transport;
  NetworkManager manager;
  manager.SetRoleLifeState(0, LifeStateDead); // no server: nothing
  ASSERT_TRUE(manager.CreateServer(RefString(), RefString(), 65, false, 2302, false, RefString()));
  PlayerRoles &roles = manager.GetServer()->GetPlayerRoles();
  roles.Append();
  roles.Append();
  manager.GetClient()->GetPlayerRoles().Append();
  struct Case
  {
    int32_t index, lifeState;
    int32_t expected0, expected1; // the server's two roles afterwards
  };
  const Case cases[] = {{1, LifeStateDead, 0, LifeStateDead},
                        {0, LifeStateUnconscious, LifeStateUnconscious, LifeStateDead},
                        {2, LifeStateAsleep, LifeStateUnconscious, LifeStateDead}, // outside: nothing
                        {-1, LifeStateAlive, LifeStateUnconscious, LifeStateDead}};
  for (const Case &c : cases)
  {
    manager.SetRoleLifeState(c.index, c.lifeState);
    EXPECT_EQ(roles[0]._lifeState, c.expected0) << c.index;
    EXPECT_EQ(roles[1]._lifeState, c.expected1) << c.index;
  }
  // The client's roles change only through the server's messages.
  EXPECT_EQ(manager.GetClient()->GetPlayerRoles()[0]._lifeState, 0);
  manager.DestroyComponents();
}

TEST(NetworkManagerTest, ALostTransportClosesTheSessionAtTheNextStep)
{
  InstallPreprocessorFunctions();
  TempFolder folder;
  NetworkManagerTestTransport transport;
  NetworkManager manager;
  ASSERT_TRUE(manager.CreateServer(RefString(), RefString(), 65, false, 2302, false, RefString()));
  manager.OnSimulate();
  EXPECT_TRUE(manager.IsServer());
  manager.GetServer()->LoseTransport();
  manager.OnSimulate();
  EXPECT_EQ(manager.GetServer(), nullptr);
  EXPECT_EQ(manager.GetClient(), nullptr);
  EXPECT_EQ(manager.GetTransportServer(), nullptr);
  manager.OnSimulate(); // only the keep-alive and NAT steps run now
  manager.FastUpdate();
  EXPECT_EQ(manager._steps, 3);
  EXPECT_EQ(manager._polls, 1);
}

TEST(NetworkManagerTest, VoiceChatStateLapsesAfterOneSecondOfGameTime)
{
  NetworkManagerTestClock clock;
  NetworkManager manager;
  for (int32_t start : {0, 2147483000, -5})
  {
    SCOPED_TRACE(start);
    GGameClockMs = start;
    manager.SetVoiceChatState(2);
    GGameClockMs = int32_t(uint32_t(start) + 1000u);
    manager.KeepAlive();
    EXPECT_EQ(manager.GetVoiceChatState(), 2);
    GGameClockMs = int32_t(uint32_t(start) + 1001u);
    manager.KeepAlive();
    EXPECT_EQ(manager.GetVoiceChatState(), 0);
  }
}

TEST(NetworkManagerTest, PollListenersRunInOrderUntilRemoved)
{
  struct Listener : NetworkManager::PollListener
  {
    std::vector<int> *order;
    int id;
    void Poll() override { order->push_back(id); }
  };
  std::vector<int> order;
  Listener a, b;
  a.order = b.order = &order;
  a.id = 1;
  b.id = 2;
  NetworkManager manager;
  manager.AddPollListener(&a);
  manager.AddPollListener(&b);
  manager.FastUpdate();
  manager.RemovePollListener(&a);
  manager.FastUpdate();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 2}));
  EXPECT_FALSE(manager.WaitForSession()); // no enumerator: nothing to wait for
}

TEST(NetworkManagerTest, EnumerationUsesTheHostsOnlyWithoutAnAddressAndRestartsAfterThreeSeconds)
{
  InstallPreprocessorFunctions();
  TempFolder folder;
  NetworkManagerTestClock clock;
  std::ofstream("hosts.txt") << "alpha = \"10.0.0.5:2400\";\nbeta = \"10.0.0.6\";\n";
  FakeNetSessionEnum::Next() = {};
  NetworkManager manager;
  manager.SetSessionEnumFactory(&FakeNetSessionEnum::Create);
  GGameClockMs = 2147482000; // the 3 s pass across the wrap of the game clock
  ASSERT_TRUE(manager.Init(RefString(), 2302, true));
  EXPECT_EQ(FakeNetSessionEnum::Next().searches, 1);
  EXPECT_EQ(FakeNetSessionEnum::Next().lastHostCount, 2);
  GGameClockMs = int32_t(2147482000u + 3000u);
  manager.OnSimulate();
  EXPECT_EQ(FakeNetSessionEnum::Next().searches, 1);
  GGameClockMs = int32_t(2147482000u + 3001u);
  manager.OnSimulate();
  EXPECT_EQ(FakeNetSessionEnum::Next().searches, 2);
  manager.OnSimulate(); // the start time was reset
  EXPECT_EQ(FakeNetSessionEnum::Next().searches, 2);

  // With an address only that host is asked.
  ASSERT_TRUE(manager.Init(RefString("10.1.1.1"), 2400, true));
  EXPECT_EQ(FakeNetSessionEnum::Next().lastHost, "10.1.1.1");
  EXPECT_EQ(FakeNetSessionEnum::Next().lastHostCount, -1);

  // Creating a server stops the search; a failed creation starts it again.
  {
    NetworkManagerTestTransport transport;
    FakeNetTranspServer::Next().bind = false;
    int32_t searches = FakeNetSessionEnum::Next().searches;
    EXPECT_FALSE(manager.CreateServer(RefString(), RefString(), 65, false, 2302, true, RefString()));
    EXPECT_EQ(FakeNetSessionEnum::Next().stops, 1);
    EXPECT_EQ(FakeNetSessionEnum::Next().searches, searches + 1);
  }
  FakeNetSessionEnum::Next().sessions = 1;
  EXPECT_TRUE(manager.WaitForSession());

  // An enumerator that cannot start leaves none.
  FakeNetSessionEnum::Next().init = false;
  EXPECT_FALSE(manager.Init(RefString(), 2302, true));
  EXPECT_EQ(manager.GetSessionEnum(), nullptr);
  manager.Done();
}
