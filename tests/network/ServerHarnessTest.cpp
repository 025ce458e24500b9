#include "network/NetworkLimits.h"

#include "../support/NetworkServerHarness.h"

#include <gtest/gtest.h>

// Budgets over frames for scripted players that share the server: each frame's bytes
// follow the clock and the player's ceiling, less what waits in its queues.
TEST(ServerHarnessTest, BudgetsFollowTheClockTheShareAndTheQueues)
{
  NetworkServerHarness harness(32, 2310);
  ASSERT_TRUE(harness.Ready());
  ASSERT_NE(harness.Client(), nullptr);
  const NetworkLimits saved = GetNetworkLimits();
  GetNetworkLimits()._minBandwidth = 256000;
  GetNetworkLimits()._maxBandwidth = 2147483647;

  harness.AddRemotePlayer(5, "Slow", 8, 400);     // own connection 600 B/s: the share lifts it
  harness.AddRemotePlayer(6, "Fast", 8, 100000);  // own connection above its share
  FakeNetTranspServer::Remote &queued = harness.AddRemotePlayer(7, "Queued", 8, 1000);
  queued.normalCount = 100;
  queued.normalBytes = 300;
  const int32_t players = 4; // three remote and the in-process client
  struct Frame
  {
    float ms;
    int32_t slowBytes, fastBytes, queuedBytes;
  };
  // Share: 256000 bits / (4 x 8) = 8000 B/s; Fast's own 125100 B/s lifts it.
  const Frame frames[] = {{20, 160, 2502, -140}, {50, 400, 6255, 100}, {0, 0, 0, -300}};
  for (const Frame &f : frames)
  {
    SCOPED_TRACE(f.ms);
    harness.SetFrameMs(f.ms);
    harness.Frame();
    int32_t messages = 0, bytes = 0;
    harness.Server().GetSendBudget(5, players, messages, bytes);
    EXPECT_EQ(messages, 128);
    EXPECT_EQ(bytes, f.slowBytes);
    harness.Server().GetSendBudget(6, players, messages, bytes);
    EXPECT_EQ(bytes, f.fastBytes);
    harness.Server().GetSendBudget(7, players, messages, bytes);
    EXPECT_EQ(messages, 28);
    EXPECT_EQ(bytes, f.queuedBytes);
    harness.Server().GetSendBudget(2, players, messages, bytes);
    EXPECT_EQ(bytes, 2147483647);
  }
  GetNetworkLimits() = saved;
}

// What remote players send travels through the transport into the server's routing: a
// create message makes the record, the owner's guaranteed update goes on to the players
// in the game, a non-owner's update is refused.
TEST(ServerHarnessTest, RemotePlayersObjectMessagesReachTheRouting)
{
  NetworkServerHarness harness(32, 2311);
  ASSERT_TRUE(harness.Ready());
  harness.AddRemotePlayer(5, "Owner", 8, 10000);
  harness.AddRemotePlayer(6, "Other", 8, 10000);
  harness.Server().StoreServerState(ServerStatePlaying);

  NetworkMessageObjectHead create(63);
  create._objectCreator = 3;
  create._objectId = 10;
  harness.SendFromRemote(5, create, 63);
  harness.Frame();
  NetworkObjectInfo *info = harness.Server().FindObjectInfo({3, 10});
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->_owner, 5);

  NetworkMessageObjectHead update(96);
  update._objectCreator = 3;
  update._objectId = 10;
  update._time = 700;
  update._guaranteed = true;
  harness.SendFromRemote(5, update, 96);
  update._time = 800;
  harness.SendFromRemote(6, update, 96); // not the owner
  const int32_t sendsBefore = FakeNetTranspServer::Next().sends;
  harness.Frame();
  ASSERT_TRUE(info->_current[1]._message);
  EXPECT_EQ(info->_current[1]._message->_time, 700);
  EXPECT_EQ(info->_current[1]._from, 5);
  // Passed on to player 6 in its guaranteed queue, which the frame flushes to the transport.
  harness.Server().SendQueues(6);
  EXPECT_GT(FakeNetTranspServer::Next().sends, sendsBefore);
}
