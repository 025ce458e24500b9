// NetPeerUDP: the transport's peer over one bound UDP socket. Its network thread receives,
// checks (length, CRC-32) and routes datagrams to the channel of their sender or to the
// default channel, sends for every channel of the peer a few datagrams per cycle (the
// default channel first, the others in turn), and runs the channels' periodic work.
#pragma once

#include "network/transport/NetAddress.h"
#include "network/transport/NetChannel.h"
#include "network/transport/NetPeer.h"
#include "network/transport/RefHashSet.h"

#include <atomic>
#include <cstdint>
#include <pthread.h>

// Key rule of channel tables: the remote address of the channel.
struct NetChannelAddressKey
{
  static uint64_t GetKey(const NetChannel &channel)
  {
    sockaddr_in address;
    channel.GetAddress(address);
    return NetAddressKey(address);
  }
};
// A channel of a peer's table under the address it was registered with (a channel registers
// before it stores its address, and moves by removing and registering again).
class NetChannelEntry : public RefCountSafe
{
public:
  NetChannelEntry(uint64_t key, NetChannel *channel) : _key(key), _channel(channel) {}
  uint64_t _key;
  Ref<NetChannel> _channel;
};
struct NetChannelEntryKey
{
  static uint64_t GetKey(const NetChannelEntry &entry) { return entry._key; }
};
using NetChannelTable = RefHashSet<NetChannelEntry, NetChannelEntryKey>;

// Offered every datagram that fails the length check: the raw bytes, their number and the
// sender; answers true when it consumed them.
using ForeignDatagramHook = bool (*)(const uint8_t *bytes, uint32_t length, const sockaddr_in &from);

// Starts the network thread of a peer (StartThread by default); replaceable so tests can
// make the start fail.
using NetPeerThreadStarter = bool (*)(pthread_t *handle, uint32_t stackSize, void *(*function)(void *), void *argument);

class NetPeerUDP : public NetPeer
{
public:
  // Datagrams read and sent per cycle at most.
  static constexpr int32_t DatagramsPerCycle = 3;
  // Wait for datagrams when the previous cycle had nothing to send, ms.
  static constexpr int32_t IdleWaitMs = 5;
  // Cycles between two update passes, and between two heartbeat passes.
  static constexpr int32_t UpdateCycles = 200000 / 5000;
  static constexpr int32_t TickCycles = 400;

  // Takes over the bound socket (may be -1: no thread then), opens the default channel
  // through the pool's factory and starts the network thread.
  NetPeerUDP(int socket, uint16_t port, NetPool *pool, ForeignDatagramHook hook);
  // Logs, closes and releases the table.
  ~NetPeerUDP() override;

  void GetLocalAddress(sockaddr_in &address) const override;
  int GetSocket() const override { return _socket.load(); }
  bool AddChannel(const sockaddr_in &address, NetChannel *channel) override;
  void RemoveChannel(NetChannel *channel) override;
  NetChannel *FindChannel(const sockaddr_in &address) override;
  uint32_t GetMaxPayload() const override;
  // Stops the thread (it leaves at the end of its cycle), closes every channel and the
  // socket.
  void Close() override;
  void OnDatagramReceived(const uint8_t *, const sockaddr_in &) override {}
  bool SendDatagram(uint8_t *datagram, const sockaddr_in &to) override;
  void CancelAllMessages() override;
  uint32_t ResetSendStatistics(SendQueueStatistics *record) override;

  // Whether the network thread runs.
  bool IsRunning() const { return _running.load(); }
  // Channels registered for routing.
  uint32_t GetChannelCount() const { return _channels.Count(); }

  // Replaces the thread starter (null restores StartThread); answers the one before.
  static NetPeerThreadStarter SetThreadStarter(NetPeerThreadStarter starter);

private:
  static void *UdpReceiveThread(void *argument);
  void RunThread();
  // Receive phase of one cycle; answers whether the next cycle may skip the wait.
  void ReceivePhase(bool &fast, int32_t &waitCounter);
  // Checks one received datagram and routes it.
  void TakeDatagram(uint8_t *datagram, long size, const sockaddr_in &from);
  // Send phase: up to three datagrams of ready channels.
  void SendPhase(SendQueueStatistics &record, bool &fast, int32_t &waitCounter, uint64_t &burst);
  // The first channel of the table, from the saved position round, that is ready to send.
  Ref<NetChannel> ChooseTableChannel(const SendQueueStatistics &record);
  // The pending socket error, read and cleared.
  int PendingError() const;

  NetChannelTable _channels;           // channels by remote address
  sockaddr_in _localAddress{};         // the machine's address and the port, resolved once
  std::atomic<int> _socket{-1};        // bound UDP socket
  pthread_t _thread{};                 // the network thread
  bool _threadStarted = false;         // whether _thread must be joined
  std::atomic<bool> _running{false};   // the network thread is meant to run
  ForeignDatagramHook _hook;           // datagrams that are no transport datagrams
  uint32_t _sendPosition = 0;          // table index after the channel chosen last
  int32_t _updateCounter = UpdateCycles;
  int32_t _tickCounter = TickCycles;
};
