// The voice peer-to-peer channel: Init moves up the port comb past taken ports and fails
// when all are taken, a full datagram reaches the callback whole with its sender, and a
// channel without a thread goes at once.
#include "network/transport/NetPeerToPeerChannel.h"
#include "tests/network/transport/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace NetPeerToPeerChannelTestFile
{

struct Inbox
{
  std::mutex _mutex;
  std::vector<uint8_t> _bytes;
  uint16_t _fromPort = 0;
  std::atomic<int> _count{0};
};

void Receive(const uint8_t *bytes, uint32_t length, const sockaddr_in &from, void *userData)
{
  auto *inbox = static_cast<Inbox *>(userData);
  std::lock_guard<std::mutex> lock(inbox->_mutex);
  inbox->_bytes.assign(bytes, bytes + length);
  inbox->_fromPort = ntohs(from.sin_port);
  inbox->_count++;
}

TEST(PcPeerToPeerChannel, InitSkipsTakenPortsAndDeliversWithTheSender)
{
  int32_t port = FreeUdpPort();
  int held = HoldUdpPort(port);
  ASSERT_GE(held, 0);
  Ref<PcPeerToPeerChannel> channel = new PcPeerToPeerChannel;
  ASSERT_TRUE(channel->Init(port));
  EXPECT_EQ(channel->GetPort(), port + 12);
  Inbox inbox;
  channel->SetReceiveCallback(&Receive, &inbox);

  RawTransportClient sender;
  std::vector<uint8_t> bytes(2048);
  for (size_t i = 0; i < bytes.size(); i++)
    bytes[i] = uint8_t(i * 7);
  sender.SendBytes(bytes, uint16_t(port + 12));
  ASSERT_TRUE(TransportWaitUntil([&] { return inbox._count.load() == 1; }));
  {
    std::lock_guard<std::mutex> lock(inbox._mutex);
    EXPECT_EQ(inbox._bytes, bytes);
    EXPECT_EQ(inbox._fromPort, sender.Port());
  }
  close(held);
}

TEST(PcPeerToPeerChannel, InitFailsWhenEveryPortIsTaken)
{
  int32_t port = FreeUdpPort();
  if (port + 12 * 14 > 65535)
    port -= 12 * 14;
  std::vector<int> held;
  for (int32_t i = 0; i < 15; i++)
    held.push_back(HoldUdpPort(port + 12 * i));
  for (int s : held)
    if (s < 0)
      GTEST_SKIP() << "a port of the comb is in use";
  auto start = std::chrono::steady_clock::now();
  {
    Ref<PcPeerToPeerChannel> channel = new PcPeerToPeerChannel;
    EXPECT_FALSE(channel->Init(port));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  for (int s : held)
    close(s);
}

} // namespace NetPeerToPeerChannelTestFile
