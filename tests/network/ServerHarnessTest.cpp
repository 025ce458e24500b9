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
