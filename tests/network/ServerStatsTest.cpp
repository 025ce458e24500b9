#include "network/NetworkServerComponent.h"
#include "ui/Input.h"
#include "ui/multiplayer/FixedItemsPool.h"

#include "../support/CaptureAppFrame.h"
#include "../support/FakeNetTransport.h"
#include "tests/app/RecordingEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

struct ServerStatsSent
{
  int32_t to, type, flags;
};

// A server on the fake transport that records the message objects it is asked to send.
class ServerStatsTestServer : public NetworkServer
{
public:
  ServerStatsTestServer() : NetworkServer(nullptr, RefString("session"), RefString(""), 64, 2302) {}
  float GetAverageFrameMs() const override { return 20; }
  FakeNetTranspServer &Transport() { return *static_cast<FakeNetTranspServer *>(GetTransportServer()); }
  int32_t SendMsg(int32_t to, NetworkSimpleObject *object, int32_t flags) override
  {
    _sent.push_back({to, object->GetMessageType(NMCCreate), flags});
    return 0;
  }
  std::vector<ServerStatsSent> _sent;
};

class ServerStatsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FakeNetTranspServer::Next() = {};
    NetworkServer::SetTransportFactory(&FakeNetTranspServer::Create);
  }
  void TearDown() override { NetworkServer::SetTransportFactory(nullptr); }
  CaptureAppFrame _capture;
};

} // namespace

TEST(ServerStatValueTest, AccumulatesWeightedSamples)
{
  NetworkServer::StatValue stat;
  EXPECT_EQ(stat._weight, 0.0f);
  EXPECT_EQ(stat._min, std::numeric_limits<float>::max());
  EXPECT_EQ(stat._max, std::numeric_limits<float>::min());
  EXPECT_EQ(stat.GetAverage(), 0.0f);

  // One lag sample at the per-frame weight: last, largest and mean are the sample.
  stat.Add(250, 0.001f);
  EXPECT_EQ(stat._last, 250.0f);
  EXPECT_EQ(stat._max, 250.0f);
  EXPECT_FLOAT_EQ(stat.GetAverage(), 250.0f);

  stat.Reset();
  stat.Add(30, 1);
  stat.Add(10, 3);
  EXPECT_EQ(stat._min, 10.0f);
  EXPECT_EQ(stat._max, 30.0f);
  EXPECT_EQ(stat._last, 10.0f);
  EXPECT_FLOAT_EQ(stat.GetAverage(), 15.0f);
  EXPECT_FLOAT_EQ(stat._weight, 4.0f);
}

TEST_F(ServerStatsTest, SendBudgetsFeedEachPlayersConnectionStatistics)
{
  ServerStatsTestServer server;
  ASSERT_NE(server.GetTransportServer(), nullptr);
  server.AddPlayer(2, "host");
  server.AddPlayer(5, "a");
  server.AddPlayer(6, "b");
  FakeNetTranspServer::Remote remote;
  remote.latencyMs = 120;
  remote.bandwidth = 4000;
  server.Transport()._remotes[5] = remote;
  remote.connected = false; // the transport has no figures for player 6
  server.Transport()._remotes[6] = remote;

  int32_t messages = 0, bytes = 0;
  for (int32_t frame = 0; frame < 2; frame++)
    for (int32_t player : {2, 5, 6, 9})
      server.GetSendBudget(player, 3, messages, bytes);

  const NetworkServer::PlayerStats *a = server.GetPlayerStats(5);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->latency._last, 120.0f);
  EXPECT_EQ(a->latency._weight, 2.0f);
  EXPECT_EQ(a->bandwidth._last, 4000.0f);
  EXPECT_EQ(a->updateLag._weight, 0.0f); // fed only by the per-frame sending
  // The in-process client: no latency, unlimited bandwidth.
  const NetworkServer::PlayerStats *host = server.GetPlayerStats(2);
  EXPECT_EQ(host->latency._last, 0.0f);
  EXPECT_EQ(host->latency._weight, 2.0f);
  EXPECT_EQ(host->bandwidth._last, 2147483648.0f);
  EXPECT_EQ(server.GetPlayerStats(6)->latency._weight, 0.0f);
  EXPECT_EQ(server.GetPlayerStats(9), nullptr);
}

TEST_F(ServerStatsTest, TrafficMonitorCountsOnlyOnADedicatedServerAndRestartsWithItsInterval)
{
  ServerStatsTestServer server;
  ASSERT_NE(server.GetTransportServer(), nullptr);
  // Off from the start.
  EXPECT_EQ(server.GetMonitorNext(), NetworkServer::MonitorNever);

  struct Case
  {
    const char *name;
    float seconds;
    uint32_t now;
    float wantInterval;
    uint32_t wantNext;
  };
  const Case cases[] = {
      {"seconds to ms", 2.5f, 1000, 2.5f, 3500},
      {"rounded to nearest", 0.0016f, 1000, 0.0016f, 1002},
      {"the tick wraps", 1.0f, 0xFFFFFF00u, 1.0f, 0xFFFFFF00u + 1000},
      {"zero: off", 0.0f, 1000, 4294967296.0f, NetworkServer::MonitorNever},
      {"negative: off", -3.0f, 1000, 4294967296.0f, NetworkServer::MonitorNever},
      {"not a number: off", std::nanf(""), 1000, 4294967296.0f, NetworkServer::MonitorNever},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    server.CountMonitorFrame();
    server.SetMonitorInterval(c.seconds, c.now);
    EXPECT_EQ(server.GetMonitorInterval(), c.wantInterval);
    EXPECT_EQ(server.GetMonitorNext(), c.wantNext);
    EXPECT_EQ(server.GetMonitorFrames(), 0);
  }

  // A listen server counts nothing.
  const uint8_t payload[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  int32_t id = 0;
  server.CountReceived(100);
  ASSERT_TRUE(server.SendRawData(5, payload, 10, id, 0));
  EXPECT_EQ(server.GetReceivedBytes(), 0u);
  EXPECT_EQ(server.GetSentBytes(), 0u);

  // Reading the server config makes it dedicated: what reaches and leaves the transport
  // counts, received payloads through the decoder too, and never past 32 bits.
  ASSERT_TRUE(server.ReadConfig(RefString("server.cfg")));
  EXPECT_TRUE(server.IsDedicated());
  server.CountReceived(100);
  server.DecodeReceivedMessages(5, payload, 10);
  ASSERT_TRUE(server.SendRawData(5, payload, 10, id, 0));
  ASSERT_TRUE(server.SendRawData(5, payload, 7, id, 0));
  EXPECT_EQ(server.GetReceivedBytes(), 110u);
  EXPECT_EQ(server.GetSentBytes(), 17u);
  server.CountReceived(2147483647);
  server.CountReceived(2147483647);
  EXPECT_EQ(server.GetReceivedBytes(), 110u + 2u * 2147483647u);

  server.SetMonitorInterval(5.0f, 0);
  EXPECT_EQ(server.GetReceivedBytes(), 0u);
  EXPECT_EQ(server.GetSentBytes(), 0u);
}

TEST_F(ServerStatsTest, GearPoolsGoGuaranteedToPlayersPastRoleAssignment)
{
  ServerStatsTestServer server;
  struct Player
  {
    int32_t id, state;
  };
  for (const Player &p : {Player{5, 7}, Player{6, 6}, Player{7, 10}, Player{8, 2}})
  {
    server.AddPlayer(p.id, "p");
    server.StoreClientState(p.id, p.state);
  }
  GetFixedItemsPool().GetWeaponsPool()._weapons.Add(RefString("M16"));
  server.BroadcastWeaponsPool();
  server.BroadcastMagazinesPool();
  ASSERT_EQ(server._sent.size(), 4u);
  const ServerStatsSent want[] = {{5, 163, SendGuaranteed}, {7, 163, SendGuaranteed},
                                  {5, 164, SendGuaranteed}, {7, 164, SendGuaranteed}};
  for (size_t i = 0; i < 4; i++)
  {
    EXPECT_EQ(server._sent[i].to, want[i].to) << i;
    EXPECT_EQ(server._sent[i].type, want[i].type) << i;
    EXPECT_EQ(server._sent[i].flags, want[i].flags) << i;
  }
  ClearItemPools();
  EXPECT_EQ(GetFixedItemsPool().GetWeaponsPool()._weapons.Size(), 0);
}

TEST_F(ServerStatsTest, LagDiagnosticsToggleOnTheirKeyAndShowPlayersWithUpdateLag)
{
  ServerStatsTestServer server;
  server.AddPlayer(5, "a");
  server.AddPlayer(6, "b");
  server.AddPlayer(7, "c");
  server.AddPlayer(8, "d");
  EXPECT_EQ(server.GetLagDiagLines().Size(), 0); // fresh accumulators: nobody shown

  // Only players with update-lag samples and a max of at least 1, in record order, one
  // line below the other; the bar is full from a lag of 100.
  server.GetPlayerStats(6)->updateLag.Add(250, 0.001f);
  server.GetPlayerStats(7)->updateLag.Add(0.5f, 0.001f);
  server.GetPlayerStats(8)->updateLag.Add(40, 0.001f);
  server.GetPlayerStats(8)->updateLag.Add(20, 0.001f);
  AutoArray<NetworkServer::LagDiagLine> lines = server.GetLagDiagLines();
  ASSERT_EQ(lines.Size(), 2);
  EXPECT_FLOAT_EQ(lines[0].y, 0.08f);
  EXPECT_FLOAT_EQ(lines[0].width, 0.8f);
  EXPECT_STREQ(lines[0].text, "b - 250, max 250, avg 250");
  EXPECT_FLOAT_EQ(lines[1].y, 0.10f);
  EXPECT_FLOAT_EQ(lines[1].width, 0.16f);
  EXPECT_STREQ(lines[1].text, "d - 20, max 40, avg 30");

  // The key toggles the overlay once per press and the press is consumed.
  struct Step
  {
    int32_t presses;
    bool shown;
    size_t messages;
  };
  for (const Step &step : {Step{1, true, 1}, Step{0, true, 1}, Step{1, false, 2}})
  {
    AddKeyPresses(NetworkServer::LagDiagsKey, step.presses);
    server.OnDraw();
    EXPECT_EQ(GLagDiagsShown, step.shown);
    EXPECT_EQ(GetKeyPressCount(NetworkServer::LagDiagsKey, false), 0);
    EXPECT_EQ(_capture.Screen().size(), step.messages);
  }
  std::vector<std::string> screen = _capture.Screen();
  ASSERT_EQ(screen.size(), 2u);
  EXPECT_NE(screen[0].find("Lag diags On"), std::string::npos);
  EXPECT_NE(screen[1].find("Lag diags Off"), std::string::npos);
  GLagDiagsShown = false;
}

TEST_F(ServerStatsTest, ShownLagDiagnosticsDrawABarPerLineThroughTheEngine)
{
  ServerStatsTestServer server;
  server.AddPlayer(5, "a");
  server.AddPlayer(6, "b");
  server.GetPlayerStats(6)->updateLag.Add(250, 0.001f);
  Engine *previous = GEngine;
  GEngine = nullptr;
  GLagDiagsShown = true;
  server.OnDraw(); // no engine: nothing to draw with

  // The engine has no default font: the bar is drawn, the text is left out.
  RecordingEngine engine;
  GEngine = &engine;
  server.OnDraw();
  GEngine = previous;
  GLagDiagsShown = false;
  std::vector<RecordingEngine::Quad> bars = engine.QuadsOfColor(0x60404000);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_EQ(engine._quads.size(), 1u);
  Rect2DFloat expected;
  engine.RelativeRectToScreen(expected, Rect2DFloat{0.05f, 0.08f, 0.8f, 0.02f});
  EXPECT_FLOAT_EQ(bars[0]._rect.x, expected.x);
  EXPECT_FLOAT_EQ(bars[0]._rect.y, expected.y);
  EXPECT_FLOAT_EQ(bars[0]._rect.w, expected.w);
  EXPECT_FLOAT_EQ(bars[0]._rect.h, expected.h);
  EXPECT_GT(expected.w, 0.0f);
  EXPECT_TRUE(engine._polys.empty());
}
