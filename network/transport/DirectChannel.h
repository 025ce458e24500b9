// DirectChannel: a channel between two ends in one process. A message sent on one end is
// handed at once, as a copy from the message pool, to the receive handlers of the other
// end; nothing is queued, resent or timed. It carries the voice loop of a process that
// runs both a voice server and a voice client.
#pragma once

#include "network/transport/NetChannel.h"

class DirectChannel : public NetChannel
{
public:
  DirectChannel() = default;
  ~DirectChannel() override;

  // Two ends joined to each other.
  static void MakePair(Ref<DirectChannel> &first, Ref<DirectChannel> &second);

  int32_t Open(NetPeer *, const sockaddr_in &) override { return 1; }
  int32_t SetAddress(const sockaddr_in &) override { return 1; }
  void GetAddress(sockaddr_in &address) const override;
  char *GetStatusText(char *buffer, size_t size) const override;
  uint64_t GetLatency(uint64_t *actual, uint64_t *minimal) const override;
  uint32_t GetBandwidthInfo(ChannelBandwidthInfo *) override { return 0; }
  uint64_t GetLastArrivalTime() override { return _lastArrival.load(); }
  void GetQueueSizes(uint32_t &normalCount, uint32_t &normalBytes, uint32_t &guaranteedCount,
                     uint32_t &guaranteedBytes) override;
  void ProcessDatagram(const uint8_t *, uint32_t, const sockaddr_in &) override {}
  // Hands a copy of message to the other end; a message over the payload limit or without
  // another end fails.
  void Send(NetMessage *message, bool urgent) override;
  Ref<NetMessage> GetLastGuaranteed(bool) override { return Ref<NetMessage>(); }
  void AddSendStatistics(SendQueueStatistics &) override {}
  bool IsReadyToSend(const SendQueueStatistics *) override { return false; }
  uint64_t PrepareSend(uint64_t) override { return 0; }
  void AfterSend() override {}
  uint64_t GetSendTime(uint32_t) override { return 0; }
  void CancelAllMessages() override {}
  void Tick(uint64_t) override {}
  bool IsDropped() override { return false; }
  void Update() override {}
  // Parts the two ends.
  void Close() override;

  // Messages handed over to this end.
  uint32_t GetReceivedCount() const { return _received.load(); }

private:
  void Receive(NetMessage *original);

  Ref<DirectChannel> _other; // under _lock
  std::atomic<uint64_t> _lastArrival{0};
  std::atomic<uint32_t> _received{0};
};
