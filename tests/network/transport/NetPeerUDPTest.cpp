// The UDP peer, its network thread and the channel factory over loopback sockets: which
// datagrams reach the foreign-datagram hook, the default channel or a channel; free ports
// of a port comb; a thread that does not start; how fast Close ends the thread.
#include "network/transport/NetChannelBasic.h"
#include "network/transport/NetPool.h"
#include "network/transport/NetTransport.h"
#include "tests/network/transport/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace NetPeerUDPTestFile
{

// What reached the hook and the channels' handlers.
struct Seen
{
  std::mutex _mutex;
  std::vector<uint32_t> _foreign;      // sizes given to the hook
  std::vector<uint32_t> _defaultData;  // data sizes delivered by the default channel
  std::vector<uint32_t> _channelData;  // data sizes delivered by the channel
  bool _hookAnswer = true;
};
Seen *Current = nullptr;

bool Hook(const uint8_t *, uint32_t length, const sockaddr_in &)
{
  std::lock_guard<std::mutex> lock(Current->_mutex);
  Current->_foreign.push_back(length);
  return Current->_hookAnswer;
}
int32_t DefaultReceive(NetMessage *message, int32_t, void *)
{
  std::lock_guard<std::mutex> lock(Current->_mutex);
  Current->_defaultData.push_back(message->GetDataLength());
  return MsgStatusReceived;
}
int32_t ChannelReceive(NetMessage *message, int32_t, void *)
{
  std::lock_guard<std::mutex> lock(Current->_mutex);
  Current->_channelData.push_back(message->GetDataLength());
  return MsgStatusReceived;
}

size_t Count(std::vector<uint32_t> &list)
{
  std::lock_guard<std::mutex> lock(Current->_mutex);
  return list.size();
}

bool FailingStarter(pthread_t *, uint32_t, void *(*)(void *), void *) { return false; }

class NetPeerUDPTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Current = &_seen;
    _pool = new NetPool(new PeerChannelFactoryUDP, nullptr);
  }
  void TearDown() override
  {
    for (NetPeer *peer : _peers)
      _pool->RemovePeer(peer);
    _pool.Free();
    Current = nullptr;
  }
  NetPeer *Create(int32_t first, int32_t count, ForeignDatagramHook hook = &Hook)
  {
    BitMask ports;
    MakePortComb(ports, first, count, 12);
    NetPeer *peer = _pool->CreatePeer(&ports, hook);
    if (peer)
      _peers.push_back(peer);
    return peer;
  }

  TransportLogCapture _log;
  Seen _seen;
  Ref<NetPool> _pool;
  std::vector<NetPeer *> _peers;
};

TEST_F(NetPeerUDPTest, FactoryBindsTheFirstFreePortOfTheComb)
{
  int32_t first = FreeUdpPort();
  int held = HoldUdpPort(first);
  ASSERT_GE(held, 0);
  NetPeer *peer = Create(first, 2);
  ASSERT_TRUE(peer);
  EXPECT_EQ(peer->GetPort(), first + 12);
  EXPECT_EQ(_pool->FindPeer(uint16_t(first + 12)), peer);
  EXPECT_EQ(TransportLogCapture::With("Fac:cp(" + std::to_string(first + 12) + ",0,").size(), 1u);

  // Every port taken: no peer, no socket left open.
  EXPECT_FALSE(Create(first, 1));
  EXPECT_EQ(TransportLogCapture::With("Fac:cp: no free ports are available!").size(), 1u);
  close(held);
  // No mask at all.
  EXPECT_FALSE(_pool->CreatePeer(nullptr, nullptr));
}

TEST_F(NetPeerUDPTest, PeerWhoseThreadDoesNotStartIsNotCreated)
{
  NetPeerThreadStarter previous = NetPeerUDP::SetThreadStarter(&FailingStarter);
  int32_t port = FreeUdpPort();
  EXPECT_FALSE(Create(port, 1));
  NetPeerUDP::SetThreadStarter(previous);
  // The port was given back with the peer.
  int held = HoldUdpPort(port);
  EXPECT_GE(held, 0);
  close(held);
}

TEST_F(NetPeerUDPTest, DatagramsAreCheckedAndRouted)
{
  NetPeer *peer = Create(FreeUdpPort(), 1);
  ASSERT_TRUE(peer);
  peer->GetDefaultChannel()->SetDefaultHandler(&DefaultReceive, nullptr);
  RawTransportClient client, known;
  Ref<NetChannel> channel = _pool->CreateChannel(known.Address(), peer);
  ASSERT_TRUE(channel);
  channel->SetDefaultHandler(&ChannelReceive, nullptr);
  uint16_t port = peer->GetPort();

  client.SendBytes(std::vector<uint8_t>(23, 1), port);                                // too short
  client.SendBytes(RawTransportClient::Datagram({}, MsgFlagUnsequenced, 1), port);   // 24 bytes
  client.SendBytes(RawTransportClient::Datagram(std::vector<uint8_t>(2024, 2), MsgFlagUnsequenced, 2), port);
  client.SendBytes(RawTransportClient::Datagram({1, 2, 3}, MsgFlagUnsequenced, 3, true), port); // bad CRC
  std::vector<uint8_t> shortened = RawTransportClient::Datagram({1, 2, 3}, MsgFlagUnsequenced, 4);
  shortened.pop_back(); // the length field says one byte more
  client.SendBytes(shortened, port);
  ASSERT_TRUE(TransportWaitUntil([&] { return Count(_seen._foreign) == 2 && Count(_seen._defaultData) == 2; }));
  // From a known sender to its channel; with the default flag to the default channel.
  known.SendBytes(RawTransportClient::Datagram({9}, MsgFlagUnsequenced, 1), port);
  known.SendBytes(RawTransportClient::Datagram({9, 9}, MsgFlagUnsequenced | MsgFlagToDefault, 2), port);
  ASSERT_TRUE(TransportWaitUntil([&] { return Count(_seen._channelData) == 1 && Count(_seen._defaultData) == 3; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::lock_guard<std::mutex> lock(_seen._mutex);
  EXPECT_EQ(_seen._foreign, (std::vector<uint32_t>{23, 26}));
  EXPECT_EQ(_seen._defaultData, (std::vector<uint32_t>{0, 2024, 2}));
  EXPECT_EQ(_seen._channelData, std::vector<uint32_t>{1});
  // The hook took both: nothing was logged about them, nor about the bad checksum.
  EXPECT_TRUE(TransportLogCapture::With(":err-l(").empty());
}

TEST_F(NetPeerUDPTest, UnclaimedForeignDatagramIsLogged)
{
  _seen._hookAnswer = false;
  NetPeer *peer = Create(FreeUdpPort(), 1);
  ASSERT_TRUE(peer);
  RawTransportClient client;
  client.SendBytes(std::vector<uint8_t>(5, 0), peer->GetPort());
  EXPECT_TRUE(TransportWaitUntil([] { return TransportLogCapture::With(":err-l(").size() == 1; }));
}

TEST_F(NetPeerUDPTest, CloseEndsTheThreadWithinACycle)
{
  NetPeer *peer = Create(FreeUdpPort(), 1);
  ASSERT_TRUE(peer);
  ASSERT_TRUE(TransportWaitUntil([] { return !TransportLogCapture::With(":list(").empty(); }));
  auto start = std::chrono::steady_clock::now();
  peer->Close();
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::milliseconds(100));
  EXPECT_FALSE(static_cast<NetPeerUDP *>(peer)->IsRunning());
  EXPECT_EQ(peer->GetSocket(), -1);
  EXPECT_EQ(TransportLogCapture::With(":stopl(").size(), 1u);
}

} // namespace NetPeerUDPTestFile
