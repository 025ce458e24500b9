// NetChannelBasic: the channel over UDP datagrams. Guaranteed messages are resent until
// acknowledged and delivered once in chain order, normal messages may expire in the queue,
// urgent ones overtake both; acknowledgements ride on every datagram, heartbeats and pings
// fill silence, and the channel estimates latency and bandwidth and paces its sending.
// The channel never touches a socket: its peer hands it datagrams and sends what it stamps.
#pragma once

#include "core/BitMask.h"
#include "network/transport/ChannelTiming.h"
#include "network/transport/NetChannel.h"
#include "network/transport/NetPeer.h"
#include "network/transport/RefHashSet.h"

// Key rule of the sent table (the serial) and of the waiting table (the predecessor's serial).
struct NetMessageSerialKey
{
  static uint64_t GetKey(const NetMessage &message) { return message.GetSerial(); }
};
struct NetMessagePredecessorKey
{
  static uint64_t GetKey(const NetMessage &message) { return message.GetExtra(); }
};

// A queue of messages linked through their next links.
struct NetMessageQueue
{
  Ref<NetMessage> _head;
  NetMessage *_tail = nullptr;
  uint32_t _count = 0;
  uint64_t _bytes = 0; // datagram lengths plus 28 per message

  bool IsEmpty() const { return _head.IsNull(); }
  void Append(NetMessage *message);
  Ref<NetMessage> PopFront();
  // Inserts before the first message from the second on whose allocation number is not
  // smaller (at the front when smaller than the head's).
  void InsertByAllocation(NetMessage *message);
  // Hands the whole queue to the caller as a chain and leaves it empty.
  Ref<NetMessage> TakeAll();
};

class NetChannelBasic : public NetChannel
{
public:
  // Serials acknowledged by the ring of repeat counters.
  static constexpr uint32_t RingSize = 1024;
  // Slots of the explicit acknowledgement queue (one always stays free).
  static constexpr uint32_t ExplicitAckSlots = 8;
  // Messages parked for a missing predecessor before further ones are refused (the sender
  // resends them).
  static constexpr uint32_t MaxParkedMessages = 1024;
  // Longest resend timeout, µs.
  static constexpr uint64_t MaxResendTimeout = 7000000;

  // A closed channel; defaultChannel makes it the peer's channel for connectionless traffic.
  explicit NetChannelBasic(bool defaultChannel);
  // Logs the counts, closes and releases everything.
  ~NetChannelBasic() override;

  int32_t Open(NetPeer *peer, const sockaddr_in &address) override;
  int32_t SetAddress(const sockaddr_in &address) override;
  uint32_t GetMaxPayload() const override;
  void GetAddress(sockaddr_in &address) const override { address = _address; }
  char *GetAddressText(char *buffer, size_t size) const override;
  char *GetStatusText(char *buffer, size_t size) const override;
  bool IsDefaultChannel() const override { return _defaultChannel; }
  void SetParameters(const NetTransportParams &params) override;
  uint64_t GetLatency(uint64_t *actual, uint64_t *minimal) const override;
  uint32_t GetBandwidthInfo(ChannelBandwidthInfo *info) override;
  uint32_t GetAckWaitInfo(AckWaitInfo *info) override;
  uint64_t GetLastArrivalTime() override;
  void GetQueueSizes(uint32_t &normalCount, uint32_t &normalBytes, uint32_t &guaranteedCount,
                     uint32_t &guaranteedBytes) override;
  void ProcessDatagram(const uint8_t *datagram, uint32_t size, const sockaddr_in &from) override;
  void AddSentBytes(uint32_t bytes) override;
  void Send(NetMessage *message, bool urgent) override;
  Ref<NetMessage> GetLastGuaranteed(bool urgent) override;
  void AddSendStatistics(SendQueueStatistics &record) override;
  bool IsReadyToSend(const SendQueueStatistics *record) override;
  uint64_t PrepareSend(uint64_t burstStart) override;
  void AfterSend() override;
  uint64_t GetSendTime(uint32_t serial) override;
  void CancelAllMessages() override;
  void Tick(uint64_t time) override;
  bool IsDropped() override;
  void Update() override;
  void Close() override;
  // Counts bytes sent at time t in the output history.
  void RecordSentBytes(uint32_t bytes, uint64_t t);

  // Whether the channel is open.
  bool IsOpen() const { return _open; }
  // Messages waiting for a predecessor.
  uint32_t GetParkedCount() const { return _parkedCount; }
  // Messages kept in the sent table.
  uint32_t GetSentTableCount() const { return _sent.Count(); }

private:
  // Messages whose callbacks run once the channel lock is released, each list in order.
  struct PendingEvents
  {
    NetMessageQueue _delivered; // event 5
    NetMessageQueue _acknowledged; // event 12
    NetMessageQueue _expired;   // event 10
  };

  void ResetState(uint64_t now);
  // Runs the callbacks collected in events; without the channel lock.
  void RunEvents(PendingEvents &events);
  // Stamps serial and acknowledgements into the message chosen to be sent.
  void PrepareDatagram(NetMessage *message, uint64_t now, const NetTransportParams &params);
  // Acknowledgement serial and mask for a datagram of width w.
  uint32_t ChooseAckSerial(NetMessage *message, uint32_t width);
  // Whether serial lies in the ring of repeat counters.
  bool InRing(uint32_t serial) const { return serial >= _ringLowest && serial <= _inputMax; }
  // Records a duplicate datagram.
  void OnDuplicate(uint32_t serial, bool guaranteed, uint64_t arrival, const NetTransportParams &params);
  // Header processing of a sequenced datagram; false when it was refused unread.
  void ProcessHeader(NetMessage *message, uint64_t arrival, PendingEvents &events, const NetTransportParams &params);
  // Acknowledges serial; counts into the datagram's acknowledged messages and bytes.
  void Acknowledge(uint32_t serial, PendingEvents &events);
  // Reads an extended acknowledgement; answers the gap serial or 0.
  void ProcessExtendedAck(NetMessage *message, PendingEvents &events, bool &gap, uint32_t &gapSerial);
  // Moves the duplicate base up; parked messages below it are delivered.
  void MoveDuplicateBase(uint32_t base, PendingEvents &events);
  // Delivers a guaranteed message and everything parked behind it, in chain order.
  void Deliver(Ref<NetMessage> message, PendingEvents &events);
  // Parks a message under its predecessor; false when the cap is reached.
  bool Park(NetMessage *message);
  // Puts an instant answer to request into the urgent queue.
  void AnswerInstant(NetMessage *request);
  // The heartbeat check at time t.
  void HeartbeatCheck(uint64_t t);
  // Latency sample from an instant answer.
  void LatencySample(NetMessage *answer, const NetTransportParams &params);
  // Packet-pair sample from a datagram flagged PairSecond.
  void PairSample(uint32_t serial, uint32_t bytes);
  // The receive rate from the packet-pair sums (0 when none), resetting them.
  uint32_t TakeMeasuredRate();
  // Takes a reported receive rate of the remote side.
  void TakeRemoteRate(uint32_t rate);
  // Loss bookkeeping and resends.
  void LossBookkeeping(uint64_t now, const NetTransportParams &params);
  // Once a second: the bandwidth adaptation.
  void AdaptBandwidth(uint64_t now, const NetTransportParams &params);
  // The statistics line of the transport log.
  void StatisticsLine(uint64_t now, const NetTransportParams &params);
  // Clears both sets below base and drops their storage there.
  static void TrimBelow(BitMask &mask, uint32_t base);

  // Identity
  Ref<NetPeer> _peer;
  sockaddr_in _address{};
  bool _defaultChannel;
  bool _open = false;

  // Sending side
  uint32_t _nextSerial = 1;
  uint32_t _lastSentSerial = 0xffffffffu;
  NetMessageQueue _urgent, _guaranteed, _normal;
  Ref<NetMessage> _lastGuaranteedNormal, _lastGuaranteedUrgent;
  RefHashSet<NetMessage, NetMessageSerialKey> _sent{0.75f};
  BitMaskMTS _unacked, _lost;
  uint32_t _outputNext = 0, _outputBase = 0;

  // Receiving side
  BitMaskMTS _received, _delivered;
  uint32_t _duplicateBase = 1;
  uint32_t _inputMax = 1;
  uint32_t _ringLowest = 1;
  uint8_t _ackRing[RingSize];
  uint32_t _arrivalRing[RingSize];
  uint32_t _explicitAcks[ExplicitAckSlots];
  uint32_t _explicitRead = 0, _explicitWrite = 0;
  RefHashSet<NetMessage, NetMessagePredecessorKey> _waiting;
  uint32_t _parkedCount = 0;
  // The acknowledgements of the datagram being processed.
  uint32_t _ackedMessages = 0, _ackedBytes = 0;

  // Heartbeats
  bool _starvation = false;
  uint32_t _recentVIMs = 0;
  uint64_t _lastMsgArrival = 0, _lastMsgDeparture = 0, _lastPingArrival = 0, _lastPingDeparture = 0;
  uint64_t _heartbeatInterval = 1000000; // µs
  uint64_t _timeout = 1000000;           // base of resend timeouts, µs

  // Timing
  uint64_t _smoothedLatency = 0, _actualLatency = 0, _minimalLatency = 800000; // µs
  uint64_t _minLatencyChange = 0;
  int32_t _latencyClass = 2, _lossClass = 2, _growClass = 3;
  uint32_t _sendBandwidth = 32000, _goodAckBandwidth = 32000; // bytes per second
  uint32_t _remoteRate = 0, _receiveRate = 0;
  uint64_t _pairGap = 0, _pairBytes = 0;
  uint64_t _nextRateReport = 0;
  OutputHistory _output;
  SendBucket _bucket;
  AckHistory _acks;
  uint64_t _lastLossCheck = 0, _lastAdaptation = 0;
  // Statistics since _countStart
  uint32_t _sentDatagrams = 0, _sentGuaranteed = 0, _receivedDatagrams = 0, _receivedGuaranteed = 0;
  uint64_t _sentBytes = 0, _receivedBytes = 0, _countStart = 0;
};
