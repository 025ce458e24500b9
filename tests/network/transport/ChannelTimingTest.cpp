// Channel timing: latency and loss classes, resend timeout and heartbeat interval, the
// growth and cut of the bandwidth estimate, the pacing bucket, and the statistics and
// round-trip lines of the transport log as a paced channel pair writes them.
#include "network/transport/ChannelTiming.h"
#include "tests/network/transport/ChannelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

TEST(ChannelTiming, ClassesTimeoutsAndGrowthFollowTheParameters)
{
  const NetTransportParams p;
  struct LatencyCase
  {
    float _actual, _minimal;
    int32_t _class;
  } latencyCases[] = {
      {40000, 40000, 2}, {47000, 40000, 2}, {50000, 40000, 1}, {66001, 40000, 0},
      {92001, 40000, -1}, {118001, 40000, -2},
  };
  for (const LatencyCase &c : latencyCases)
    EXPECT_EQ(ChannelLatencyClass(c._actual, c._minimal, p), c._class) << c._actual;

  struct LossCase
  {
    uint32_t _window, _lost;
    int32_t _class;
  } lossCases[] = {
      {14, 14, 2}, {20, 4, -2}, {100, 12, -1}, {100, 6, 0}, {100, 3, 1}, {100, 2, 2}, {0, 0, 2},
  };
  for (const LossCase &c : lossCases)
    EXPECT_EQ(ChannelLossClass(c._window, c._lost, p), c._class) << c._window << "/" << c._lost;

  struct TimeoutCase
  {
    uint64_t _latency, _timeout, _interval;
  } timeoutCases[] = {
      {0, 400000, 200000}, {100000, 700000, 400000}, {2000000, 4000000, 2000000},
  };
  for (const TimeoutCase &c : timeoutCases)
  {
    uint64_t timeout = 0, interval = 0;
    ChannelTimeouts(c._latency, p, timeout, interval);
    EXPECT_EQ(timeout, c._timeout) << c._latency;
    EXPECT_EQ(interval, c._interval) << c._latency;
  }

  struct GrowCase
  {
    uint32_t _bandwidth;
    int32_t _class;
    double _grown;
  } growCases[] = {
      {32000, 3, 32000 * 1.3 + 50}, {38400, -2, 38400 * 0.9 + 20}, {8000, -2, 8000}, {1990000, 3, 2000000},
  };
  for (const GrowCase &c : growCases)
    EXPECT_NEAR(double(ChannelGrowBandwidth(c._bandwidth, c._class, p)), c._grown, 1.0) << c._bandwidth;

  SendBucket bucket;
  bucket.Reset(1000);
  bucket.Add(3200);
  EXPECT_FALSE(bucket.Allows(32000)); // a tenth of a second at 32,000 bytes/s is in flight
  bucket.Drain(2000, 32000);
  EXPECT_TRUE(bucket.Allows(32000));
  bucket.Drain(1000, 32000); // time going back changes nothing
  EXPECT_FLOAT_EQ(bucket._level, 3168.0f);

  OutputHistory output;
  output.Reset(5000);
  EXPECT_EQ(output.Rate(3000000, 5000), 0.0); // no time span: no rate
}

TEST(ChannelTiming, PacingBandwidthGrowthAndTheLogLines)
{
  ChannelTestScope scope;
  ImpairmentProfile delay;
  delay._delay = 50000;
  ChannelTestLink link(delay, delay);
  NetChannelBasic &a = *link._a._channel;

  // The bucket refuses once a tenth of a second of traffic is in flight, and allows again
  // as it drains.
  std::vector<uint8_t> data(200, 0x5a);
  for (int i = 0; i < 30; i++)
    ChannelTestLink::Queue(link._a, data.data(), 200, 0, false);
  SendQueueStatistics record;
  int sent = 0;
  sockaddr_in to;
  a.GetAddress(to);
  auto sendCurrent = [&]
  {
    a.PrepareSend(0);
    link._a._peer->SendDatagram(a.GetCurrentMessage()->GetDatagram(), to);
    a.GetCurrentMessage()->_status = MsgStatusSent;
    a.AfterSend();
  };
  while (a.IsReadyToSend(&record))
  {
    sendCurrent();
    sent++;
  }
  EXPECT_EQ(sent, 13); // 13 datagrams of 252 bytes exceed 3,200
  ChannelTestTime += 10000;
  EXPECT_TRUE(a.IsReadyToSend(&record));
  sendCurrent();

  // In the start state the estimate grows by 1.3 and 50 per second up to 1.4 times the
  // acknowledged bandwidth.
  link.RunUntil([] { return false; }, 1500000);
  EXPECT_NEAR(double(a.GetBandwidthInfo(nullptr)), 32000 * 1.3 + 50, 1.0);
  link.RunUntil([] { return false; }, 1000000);
  EXPECT_NEAR(double(a.GetBandwidthInfo(nullptr)), 1.4 * 32000, 1.0);

  link.RunUntil([] { return false; }, 8000000);
  const std::string tag = "Ch(" + std::to_string(a.GetId()) + "):";
  std::vector<std::string> rtt = ChannelTestScope::LogWith(tag + "uRTT(");
  ASSERT_FALSE(rtt.empty());
  unsigned id, ack, roundTrip, hold;
  double smoothed, actual;
  int latencyClass;
  ASSERT_EQ(std::sscanf(rtt.back().c_str(), "Ch(%u):uRTT(%lf,%d,%u,%u,%u,%lf)", &id, &smoothed, &latencyClass, &ack,
                        &roundTrip, &hold, &actual),
            7)
      << rtt.back();
  EXPECT_NEAR(smoothed, 100.0, 5.0);
  EXPECT_EQ(id, a.GetId());

  std::vector<std::string> statistics = ChannelTestScope::LogWith(tag + "st(");
  ASSERT_FALSE(statistics.empty());
  unsigned v[7], sentN, sentG, receivedN, receivedG, table, waiting;
  int grow;
  double outRate, sinceOut, inRate, sinceIn;
  ASSERT_EQ(std::sscanf(statistics.back().c_str(), "Ch(%u):st(%u,%u,%u,%u,%u,%u,%u,%d,%u/%u,%lf,%lf,%u/%u,%lf,%lf,%u,%u)",
                        &id, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &grow, &sentN, &sentG, &outRate, &sinceOut,
                        &receivedN, &receivedG, &inRate, &sinceIn, &table, &waiting),
            19)
      << statistics.back();
  EXPECT_EQ(v[1], v[3]); // the send bandwidth is printed twice
  EXPECT_EQ(waiting, 0u);

  // A fifth of the datagrams lost puts the loss class at -2: the estimate is cut at once to
  // 1.2 times the acknowledged bandwidth, then shrinks by the worst "grow" pair.
  link._a._filter = [](const uint8_t *datagram, uint32_t) { return ReadLE32(datagram + DatagramSerialOffset) % 5 == 0; };
  ChannelBandwidthInfo info;
  for (int i = 0; i < 100 && info._lossClass != -2; i++)
  {
    ChannelTestLink::Queue(link._a, data.data(), 20, 0, false);
    link.RunUntil([] { return false; }, 20000);
    a.GetBandwidthInfo(&info);
  }
  ASSERT_EQ(info._lossClass, -2);
  uint32_t cut = a.GetBandwidthInfo(&info);
  double cap = 1.2 * double(info._goodAckBandwidth > 8000 ? info._goodAckBandwidth : 8000);
  EXPECT_LE(double(cut), cap + 1.0);
  link.RunUntil([] { return false; }, 1100000);
  EXPECT_LT(a.GetBandwidthInfo(&info), cut);
  EXPECT_EQ(info._growClass, -2);
  link._a._filter = nullptr;

  char status[512];
  a.GetStatusText(status, sizeof(status));
  const char *timeout = std::strstr(status, "timeout=");
  ASSERT_NE(timeout, nullptr) << status;
  unsigned milliseconds = 0;
  EXPECT_EQ(std::sscanf(timeout, "timeout=%ums", &milliseconds), 1);
  EXPECT_NEAR(double(milliseconds), 700.0, 15.0) << status; // 3 x 100 ms + 400 ms
}
