#include "files/DeleteDirectoryStructure.h"
#include "network/NetworkHelpers.h"
#include "network/NetworkLimits.h"
#include "network/NetworkServerComponent.h"

#include "../support/FakeNetTransport.h"
#include "../support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace
{

// A server on the fake transport whose frames last as long as the test says.
class ServerRecordsTestServer : public NetworkServer
{
public:
  ServerRecordsTestServer(int32_t maxPlayers, int32_t port)
      : NetworkServer(nullptr, RefString("session"), RefString(""), maxPlayers, port)
  {
  }
  float GetAverageFrameMs() const override { return _frameMs; }
  FakeNetTranspServer &Transport() { return *static_cast<FakeNetTranspServer *>(GetTransportServer()); }
  float _frameMs = 20;
};

// Installs the fake transport and keeps the program's limits for the test.
class ServerPlayerRecordsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FakeNetTranspServer::Next() = {};
    NetworkServer::SetTransportFactory(&FakeNetTranspServer::Create);
    _savedLimits = GetNetworkLimits();
  }
  void TearDown() override
  {
    NetworkServer::SetTransportFactory(nullptr);
    GetNetworkLimits() = _savedLimits;
  }
  NetworkLimits _savedLimits;
};

} // namespace

TEST_F(ServerPlayerRecordsTest, BandwidthCeilingByTable)
{
  struct Case
  {
    const char *name;
    int32_t player, playerCount;
    bool connected;
    int32_t estimate, total, minBandwidth, maxBandwidth;
    int32_t want;
  };
  const int32_t unlimited = 2147483647;
  const Case cases[] = {
      {"in-process client", 2, 4, true, 10, 1, 8, 8, unlimited},
      {"no figures, no count", 5, 0, false, 0, unlimited, 256000, unlimited, 100},
      {"estimate and a quarter", 5, 0, true, 1000, unlimited, 256000, unlimited, 1350},
      {"negative estimate rounds down", 5, 0, true, -5, unlimited, 256000, unlimited, 93},
      {"huge estimate does not wrap", 5, 0, true, unlimited, unlimited, 256000, unlimited, unlimited},
      {"share of the minimum", 5, 4, true, 1000, unlimited, 256000, unlimited, 8000},
      {"total caps the share", 5, 4, true, 1000, 5000, 256000, unlimited, 5000},
      {"own connection above the share", 5, 100, true, 1000, unlimited, 256000, unlimited, 1350},
      {"maximum caps everything", 5, 4, true, 1000, unlimited, 256000, 8000, 1000},
      {"no figures with a count", 5, 2000, false, 0, unlimited, 256000, unlimited, 100},
  };
  ServerRecordsTestServer server(64, 2302);
  ASSERT_NE(server.GetTransportServer(), nullptr);
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    FakeNetTranspServer::Remote remote;
    remote.connected = c.connected;
    remote.bandwidth = c.estimate;
    server.Transport()._remotes[c.player] = remote;
    server.Transport()._totalBandwidth = c.total;
    GetNetworkLimits()._minBandwidth = c.minBandwidth;
    GetNetworkLimits()._maxBandwidth = c.maxBandwidth;
    EXPECT_EQ(server.GetMaxBandwidth(c.player, c.playerCount), c.want);
  }
}

TEST_F(ServerPlayerRecordsTest, SendBudgetSubtractsWhatIsQueued)
{
  struct Case
  {
    const char *name;
    int32_t player;
    uint32_t normalCount, normalBytes, guaranteedCount, guaranteedBytes;
    float frameMs;
    int32_t wantMessages, wantBytes;
  };
  // Bandwidth 8000 bytes/s for player 5 (estimate 1000, four players share 256000 bits).
  const Case cases[] = {
      {"nothing queued", 5, 0, 0, 0, 0, 50, 128, 400},
      {"second queue empty: its bytes do not count", 5, 10, 100, 0, 500, 50, 118, 300},
      {"both queues", 5, 10, 100, 2, 300, 50, 116, 0},
      {"more queued than the frame allows", 5, 200, 5000, 0, 0, 50, -72, -4600},
      {"rounded to nearest", 5, 0, 0, 0, 0, 0.0626f, 128, 1},
      {"in-process client", 2, 500, 99999, 9, 9, 50, 2147483647, 2147483647},
  };
  ServerRecordsTestServer server(64, 2302);
  ASSERT_NE(server.GetTransportServer(), nullptr);
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    FakeNetTranspServer::Remote remote;
    remote.bandwidth = 1000;
    remote.normalCount = c.normalCount;
    remote.normalBytes = c.normalBytes;
    remote.guaranteedCount = c.guaranteedCount;
    remote.guaranteedBytes = c.guaranteedBytes;
    server.Transport()._remotes[c.player] = remote;
    server._frameMs = c.frameMs;
    int32_t messages = 0, bytes = 0;
    server.GetSendBudget(c.player, 4, messages, bytes);
    EXPECT_EQ(messages, c.wantMessages);
    EXPECT_EQ(bytes, c.wantBytes);
  }
}

TEST_F(ServerPlayerRecordsTest, PlayerLimitFollowsStateRolesAndTheFurtherCap)
{
  ServerRecordsTestServer server(100, 2302);
  ASSERT_NE(server.GetTransportServer(), nullptr);
  server.GetPlayerRoles().Resize(10);
  struct Case
  {
    int32_t state, cap, wantLimit;
  };
  const Case cases[] = {
      {1, 2147483647, 64}, // SELECTING MISSION: at most 64
      {0, 2147483647, 64},
      {3, 2147483647, 10}, // ASSIGNING ROLES: the roles
      {7, 2147483647, 10},
      {1, 5, 5},
      {3, 12, 10},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " cap " << c.cap);
    server.StoreServerState(c.state);
    server.SetPlayerLimit(c.cap);
    EXPECT_EQ(server.GetPlayerLimit(), c.wantLimit);
    // The transport gets one place more for the in-process client.
    EXPECT_EQ(server.Transport()._maxPlayersSet, c.wantLimit + 1);
    EXPECT_EQ(server.GetMaxPlayers(), 100);
  }
}

TEST_F(ServerPlayerRecordsTest, RecordsAnswerForKnownAndUnknownPlayers)
{
  ServerRecordsTestServer server(8, 2302);
  EXPECT_EQ(server.GetRandomPlayerCameraPosition().x, 0);
  server.AddPlayer(5, "Miller");
  server.StoreClientState(5, 3);
  server.SetPlayerCameraPosition(5, Vector3P(1, 2, 3));
  server.SetPlayerGameStartTime(5, 4000);

  EXPECT_EQ(server.GetPlayerState(5), 3);
  EXPECT_EQ(server.GetPlayerState(9), 0);
  EXPECT_EQ(server.GetPlayerCameraPosition(5).z, 3);
  EXPECT_EQ(server.GetPlayerCameraPosition(9).z, 0);
  EXPECT_EQ(server.GetRandomPlayerCameraPosition().y, 2);
  EXPECT_EQ(server.GetPlayerGameStartTime(5), 4000);
  EXPECT_EQ(server.GetPlayerGameStartTime(9), 2147483647);
  EXPECT_EQ(server.GetPlayerVoiceId(5), 0);
  EXPECT_TRUE(server.MarkVoiceConnected(5));
  EXPECT_EQ(server.GetPlayerVoiceId(5), 5);
  EXPECT_FALSE(server.MarkVoiceConnected(9));

  // Random numbers for cookies do not repeat from one draw to the next.
  uint32_t first = Random32();
  bool differs = false;
  for (int i = 0; i < 8 && !differs; i++)
    differs = Random32() != first;
  EXPECT_TRUE(differs);
}

TEST_F(ServerPlayerRecordsTest, ClosingTheTransportRemovesTheDownloadFolder)
{
  TempFolder temp;
  namespace fs = std::filesystem;
  ServerRecordsTestServer server(8, 2345);
  ASSERT_NE(server.GetTransportServer(), nullptr);
  ASSERT_STREQ(GetNetworkTmpDir().Text(), "Tmp2345");
  // Downloaded files sit below the folder (paths on disk are lower case).
  fs::create_directories("tmp2345/players/miller");
  std::ofstream("tmp2345/players/miller/face.paa") << "x";
  fs::create_directories("outside");
  std::ofstream("outside/keep.txt") << "x";
  fs::create_directory_symlink("../../outside", "tmp2345/players/link");

  server.CloseTransport();
  EXPECT_EQ(server.GetTransportServer(), nullptr);
  EXPECT_EQ(FakeNetTranspServer::Next().alive, 0);
  EXPECT_FALSE(fs::exists("tmp2345"));
  EXPECT_TRUE(fs::exists("outside/keep.txt"));
  server.CloseTransport(); // nothing left to close
}
