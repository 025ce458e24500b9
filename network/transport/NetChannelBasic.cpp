#include "network/transport/NetChannelBasic.h"

#include "network/transport/NetLogger.h"
#include "network/transport/NetAddress.h"
#include "network/transport/NetMessagePool.h"
#include "network/transport/TransportClock.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace NetChannelBasicFile
{
// Serials above this cannot enter the serial sets; such datagrams are dropped.
constexpr uint32_t MaxSerial = uint32_t(BitMask::MaxIndex);
// Queue totals of a peer above which the guaranteed and normal queues wait.
constexpr uint32_t UrgentBacklog = 65;
constexpr uint32_t GuaranteedBacklog = 25;

inline uint32_t WireBytes(const NetMessage *message) { return message->_length + DatagramOverhead; }
inline int64_t Since(uint64_t now, uint64_t then) { return int64_t(now - then); }
inline double Seconds(uint64_t now, uint64_t then) { return double(Since(now, then)) * 0.000001; }
} // namespace NetChannelBasicFile


// ---------------------------------------------------------------------------------------
// Queue

void NetMessageQueue::Append(NetMessage *message)
{
  message->_next.Free();
  if (_tail)
    _tail->_next = message;
  else
    _head = message;
  _tail = message;
  _count++;
  _bytes += NetChannelBasicFile::WireBytes(message);
}

Ref<NetMessage> NetMessageQueue::PopFront()
{
  Ref<NetMessage> head = static_cast<Ref<NetMessage> &&>(_head);
  if (!head)
    return head;
  _head = static_cast<Ref<NetMessage> &&>(head->_next);
  if (!_head)
    _tail = nullptr;
  _count--;
  _bytes -= NetChannelBasicFile::WireBytes(head.GetRef());
  return head;
}

void NetMessageQueue::InsertByAllocation(NetMessage *message)
{
  if (!_head || message->_allocationNumber < _head->_allocationNumber)
  {
    message->_next = _head;
    _head = message;
    if (!_tail)
      _tail = message;
    _count++;
    _bytes += NetChannelBasicFile::WireBytes(message);
    return;
  }
  NetMessage *before = _head.GetRef();
  while (before->_next && before->_next->_allocationNumber < message->_allocationNumber)
    before = before->_next.GetRef();
  message->_next = before->_next;
  before->_next = message;
  if (_tail == before)
    _tail = message;
  _count++;
  _bytes += NetChannelBasicFile::WireBytes(message);
}

Ref<NetMessage> NetMessageQueue::TakeAll()
{
  Ref<NetMessage> head = static_cast<Ref<NetMessage> &&>(_head);
  _tail = nullptr;
  _count = 0;
  _bytes = 0;
  return head;
}

// ---------------------------------------------------------------------------------------
// Life cycle

NetChannelBasic::NetChannelBasic(bool defaultChannel) : _defaultChannel(defaultChannel)
{
  _address.sin_family = 0;
  _address.sin_port = 0;
  _address.sin_addr.s_addr = 0xffffffffu;
  _waiting.Reserve(5);
  _sent.Reserve(80);
  std::memset(_ackRing, 0xff, sizeof(_ackRing));
  std::memset(_arrivalRing, 0, sizeof(_arrivalRing));
  std::memset(_explicitAcks, 0, sizeof(_explicitAcks));
  ResetState(TransportTimeMicroseconds());
  _timeout = _heartbeatInterval = 1000000;
}

NetChannelBasic::~NetChannelBasic()
{
  NetLogLine("Ch(%u):~(%d,%u,%d,%d,%u)", _id, int(_open), _parkedCount, int(!_guaranteed.IsEmpty()),
             int(!_normal.IsEmpty()), _sent.Count());
  Close();
  _urgent.TakeAll();
  _guaranteed.TakeAll();
  _normal.TakeAll();
  _sent.Clear();
  _waiting.Clear();
}

void NetChannelBasic::ResetState(uint64_t now)
{
  Ref<const NetTransportParamsShared> shared = GetTransportParams();
  const NetTransportParams &p = shared->_values;
  _nextSerial = 1;
  _lastSentSerial = 0xffffffffu;
  _inputMax = _ringLowest = _duplicateBase = 1;
  _explicitRead = _explicitWrite = 0;
  std::memset(_ackRing, 0xff, sizeof(_ackRing));
  _outputBase = _outputNext = 0;
  _recentVIMs = 0;
  _starvation = false;
  _lastMsgArrival = now;
  _lastMsgDeparture = now - _heartbeatInterval;
  _lastPingArrival = now - 6000000;
  _lastPingDeparture = now - 3000000;
  // Timing
  _smoothedLatency = uint64_t(p._initLatency);
  _actualLatency = 0;
  _minimalLatency = 800000;
  _minLatencyChange = now - uint64_t(p._minLatencyUpdate);
  _goodAckBandwidth = _sendBandwidth = uint32_t(p._initBandwidth);
  _remoteRate = _receiveRate = 0;
  _pairGap = _pairBytes = 0;
  _latencyClass = _lossClass = 2;
  _growClass = 3;
  _nextRateReport = now;
  _lastAdaptation = _lastLossCheck = now;
  _output.Reset(now);
  _bucket.Reset(now);
  _acks.Reset(now, p._initBandwidth, p._ackWindow);
  _sentDatagrams = _sentGuaranteed = _receivedDatagrams = _receivedGuaranteed = 0;
  _sentBytes = _receivedBytes = 0;
  _countStart = now;
}

int32_t NetChannelBasic::Open(NetPeer *peer, const sockaddr_in &address)
{
  if (_open || !peer)
    return 0;
  // The peer registers the channel before the channel takes its own lock (peer lock first).
  if (!_defaultChannel && !peer->AddChannel(address, this))
    return 2;
  ScopeLock<Mutex> lock(_lock);
  _peer = peer;
  _address = address;
  char text[64];
  NetLogLine("Ch(%u):open(%s)", _id, GetAddressText(text, sizeof(text)));
  ResetState(TransportTimeMicroseconds());
  _open = true;
  return 1;
}

int32_t NetChannelBasic::SetAddress(const sockaddr_in &address)
{
  Ref<NetPeer> peer;
  {
    ScopeLock<Mutex> lock(_lock);
    if (!_open || !_peer)
      return 0;
    peer = _peer;
  }
  if (!_defaultChannel)
    peer->RemoveChannel(this);
  {
    ScopeLock<Mutex> lock(_lock);
    _address = address;
  }
  if (_defaultChannel)
    return 1;
  return peer->AddChannel(address, this) ? 1 : 2;
}

void NetChannelBasic::Close()
{
  {
    ScopeLock<Mutex> lock(_lock);
    if (!_open)
      return;
    _open = false;
  }
  CancelAllMessages();
  Ref<NetPeer> peer;
  {
    ScopeLock<Mutex> lock(_lock);
    peer = static_cast<Ref<NetPeer> &&>(_peer);
  }
  if (peer && !_defaultChannel)
    peer->RemoveChannel(this);
  NetMessagePool *pool = GetNetMessagePool();
  {
    ScopeLock<Mutex> lock(_lock);
    _handlers.Clear();
    _defaultCallback = nullptr;
    uint32_t position = 0;
    while (Ref<NetMessage> chain = _waiting.Next(position))
    {
      _waiting.Remove(chain->GetExtra());
      while (chain)
      {
        Ref<NetMessage> m = static_cast<Ref<NetMessage> &&>(chain);
        chain = static_cast<Ref<NetMessage> &&>(m->_next);
        pool->ReleaseMessage(m.GetRef());
      }
    }
    _parkedCount = 0;
    position = 0;
    while (Ref<NetMessage> m = _sent.Next(position))
    {
      _sent.Remove(m->GetSerial());
      pool->ReleaseMessage(m.GetRef());
    }
    NetLogLine("Ch(%u):close", _id);
  }
  peer.Free();
  pool->ReclaimUnused();
}

// ---------------------------------------------------------------------------------------
// Information

uint32_t NetChannelBasic::GetMaxPayload() const
{
  Ref<NetPeer> peer;
  {
    ScopeLock<Mutex> lock(_lock);
    peer = _peer;
  }
  return peer ? peer->GetMaxPayload() : 1438;
}

char *NetChannelBasic::GetAddressText(char *buffer, size_t size) const
{
  sockaddr_in local{};
  if (_peer)
    _peer->GetLocalAddress(local);
  char a[24], b[24];
  std::snprintf(buffer, size, "%s <-> %s", FormatNetAddress(a, sizeof(a), local),
                FormatNetAddress(b, sizeof(b), _address));
  return buffer;
}

char *NetChannelBasic::GetStatusText(char *buffer, size_t size) const
{
  ScopeLock<Mutex> lock(_lock);
  uint64_t now = TransportTimeMicroseconds();
  char addresses[64];
  std::snprintf(buffer, size,
                "NetChannelBasic: %s,timeout=%ums,ctrl=%d,serial=%u,inputMax=%u,starvation=%d,recentVIMs=%u\n"
                "now=%" PRId64 ",lastMsgArrival=%" PRId64 ",lastMsgDeparture=%" PRId64 ",lastPingArrival=%" PRId64
                ",lastPingDeparture=%" PRId64 ",actLatency=%.2fms,goodAckBandwidth=%ukb",
                GetAddressText(addresses, sizeof(addresses)), unsigned(_timeout / 1000), int(_defaultChannel),
                _nextSerial, _inputMax, int(_starvation), _recentVIMs, int64_t(now), int64_t(_lastMsgArrival),
                int64_t(_lastMsgDeparture), int64_t(_lastPingArrival), int64_t(_lastPingDeparture),
                double(_actualLatency) * 0.001, _goodAckBandwidth >> 7);
  return buffer;
}

void NetChannelBasic::SetParameters(const NetTransportParams &params) { InstallTransportParams(params); }

uint64_t NetChannelBasic::GetLatency(uint64_t *actual, uint64_t *minimal) const
{
  if (actual)
    *actual = _actualLatency;
  if (minimal)
    *minimal = _minimalLatency;
  return _smoothedLatency;
}

uint32_t NetChannelBasic::GetBandwidthInfo(ChannelBandwidthInfo *info)
{
  ScopeLock<Mutex> lock(_lock);
  if (info)
  {
    Ref<const NetTransportParamsShared> shared = GetTransportParams();
    const NetTransportParams &p = shared->_values;
    info->_goodAckRate = uint32_t(_acks.Rate(p._ackWindow));
    info->_goodAckBandwidth = _goodAckBandwidth;
    info->_outputRate = uint32_t(_output.Rate(p._outWindow, TransportTimeMicroseconds()));
    info->_remoteRate = _remoteRate;
    info->_receiveRate = _receiveRate;
    info->_growClass = _growClass;
    info->_lossClass = _lossClass;
    info->_latencyClass = _latencyClass;
  }
  return _sendBandwidth;
}

uint32_t NetChannelBasic::GetAckWaitInfo(AckWaitInfo *info)
{
  ScopeLock<Mutex> lock(_lock);
  uint64_t now = TransportTimeMicroseconds();
  uint32_t count = 0;
  uint64_t sum = 0, longest = 0;
  uint32_t position = 0;
  while (Ref<NetMessage> m = _sent.Next(position))
  {
    if (!(m->GetFlags() & MsgFlagGuaranteed) || m->_status == MsgStatusAcknowledged)
      continue;
    uint64_t wait = now - m->_time;
    count++;
    sum += wait;
    if (wait > longest)
      longest = wait;
  }
  if (info)
  {
    info->_unacknowledged = count;
    info->_meanWait = count ? uint32_t(sum / count) : 0;
    info->_maxWait = uint32_t(longest);
    info->_outputWindow = _outputNext - _outputBase;
    info->_lost = uint32_t(_lost.CountSetBits());
  }
  return count;
}

uint64_t NetChannelBasic::GetLastArrivalTime()
{
  ScopeLock<Mutex> lock(_lock);
  return _lastMsgArrival;
}

void NetChannelBasic::GetQueueSizes(uint32_t &normalCount, uint32_t &normalBytes, uint32_t &guaranteedCount,
                                    uint32_t &guaranteedBytes)
{
  ScopeLock<Mutex> lock(_lock);
  normalCount = _normal._count;
  normalBytes = uint32_t(_normal._bytes);
  guaranteedCount = _guaranteed._count + _urgent._count;
  guaranteedBytes = uint32_t(_guaranteed._bytes + _urgent._bytes);
}

uint64_t NetChannelBasic::GetSendTime(uint32_t serial)
{
  Ref<NetMessage> m = _sent.Find(serial);
  return m ? m->_time : 0;
}

Ref<NetMessage> NetChannelBasic::GetLastGuaranteed(bool urgent)
{
  ScopeLock<Mutex> lock(_lock);
  return urgent ? _lastGuaranteedUrgent : _lastGuaranteedNormal;
}

// ---------------------------------------------------------------------------------------
// Sending

void NetChannelBasic::Send(NetMessage *message, bool urgent)
{
  if (!message)
    return;
  {
    ScopeLock<Mutex> lock(_lock);
    if (!_open)
      return;
    // A message already waiting here is left where it is: queueing it twice would cut the
    // queue behind it.
    if (message->_next || message == _urgent._tail || message == _guaranteed._tail || message == _normal._tail ||
        message == _current.GetRef())
    {
      NetLogLine("Ch(%u):twice(%u)", _id, message->_allocationNumber);
      return;
    }
    uint32_t limit = GetMaxPayload();
    if (message->GetDataLength() <= limit)
    {
      uint64_t now = TransportTimeMicroseconds();
      uint16_t flags = message->GetFlags();
      bool guaranteed = (flags & MsgFlagGuaranteed) != 0;
      if (guaranteed)
      {
        message->_timeToLive = 0;
        message->_queuedTime = now;
        ((flags & MsgFlagUrgent) ? _lastGuaranteedUrgent : _lastGuaranteedNormal) = message;
      }
      else if (message->_timeToLive)
        message->_queuedTime = message->_time = now;
      if (urgent || (flags & MsgFlagUrgent))
        _urgent.Append(message);
      else if (guaranteed)
        _guaranteed.Append(message);
      else
        _normal.Append(message);
      return;
    }
    // Too large for one datagram: the layers above split or refuse such messages, so this
    // is their fault; the message is refused rather than sent cut.
    NetLogLine("Ch(%u):big(%u>%u)", _id, message->GetDataLength(), limit);
    message->_status = MsgStatusSendFailed;
  }
  message->Notify(MsgStatusSendFailed);
}

void NetChannelBasic::AddSendStatistics(SendQueueStatistics &record)
{
  if (record._size < sizeof(SendQueueStatistics))
    return;
  record._channels++;
  ScopeLock<Mutex> lock(_lock);
  if (!_urgent.IsEmpty())
  {
    record._urgentChannels++;
    record._urgentMessages += _urgent._count;
  }
  if (!_guaranteed.IsEmpty())
  {
    record._guaranteedChannels++;
    record._guaranteedMessages += _guaranteed._count;
  }
}

bool NetChannelBasic::IsReadyToSend(const SendQueueStatistics *record)
{
  PendingEvents events;
  bool ready = false;
  {
    ScopeLock<Mutex> lock(_lock);
    if (!_open)
      return false;
    Ref<const NetTransportParamsShared> shared = GetTransportParams();
    const NetTransportParams &p = shared->_values;
    uint64_t now = TransportTimeMicroseconds();
    if (!_defaultChannel && record)
    {
      _lossClass = ChannelLossClass(_outputNext - _outputBase, uint32_t(_lost.CountSetBits()), p);
      if (_lossClass == -2)
      {
        float floor = float(_goodAckBandwidth > uint32_t(p._minBandwidth) ? _goodAckBandwidth : uint32_t(p._minBandwidth));
        float cap = p._safeMaxBandOverGood * floor;
        if (float(_sendBandwidth) > cap)
          _sendBandwidth = uint32_t(cap);
      }
      _bucket.Drain(now, _sendBandwidth);
      if (!_bucket.Allows(_sendBandwidth))
        return false;
    }
    Ref<NetMessage> message;
    bool urgentRoom = !record || record->_urgentMessages < NetChannelBasicFile::UrgentBacklog;
    bool normalRoom = urgentRoom && (!record || record->_guaranteedMessages < NetChannelBasicFile::GuaranteedBacklog);
    if (!_urgent.IsEmpty())
      message = _urgent.PopFront();
    else if (urgentRoom && !_guaranteed.IsEmpty())
      message = _guaranteed.PopFront();
    else if (normalRoom)
    {
      while (_normal._head && _normal._head->_timeToLive &&
             NetChannelBasicFile::Since(now, _normal._head->_time) > int64_t(_normal._head->_timeToLive))
      {
        Ref<NetMessage> expired = _normal.PopFront();
        expired->_status = MsgStatusExpired;
        events._expired.Append(expired.GetRef());
      }
      if (!_normal.IsEmpty())
        message = _normal.PopFront();
    }
    if (message)
    {
      PrepareDatagram(message.GetRef(), now, p);
      _current = message;
      ready = true;
    }
  }
  RunEvents(events);
  return ready;
}

void NetChannelBasic::PrepareDatagram(NetMessage *m, uint64_t now, const NetTransportParams &)
{
  int32_t status = m->_status;
  if (status == MsgStatusSent || status == MsgStatusSentAgain || status == MsgStatusSendFailed)
  {
    m->_resendTimeout += _timeout;
    if (m->_resendTimeout > MaxResendTimeout)
      m->_resendTimeout = MaxResendTimeout;
    m->_pairEligible = 0;
  }
  else
  {
    m->SetSerial(_nextSerial);
    if (++_nextSerial == 0)
      _nextSerial = 1;
    m->_status = MsgStatusSending;
    m->_resendTimeout = _timeout;
  }
  if (m->GetFlags() & MsgFlagInstantRequest)
    m->_expectsAnswer = 1;
  if (_pairGap != 0 && !(m->GetFlags() & MsgFlagsExtraUsed) && now > _nextRateReport)
  {
    uint32_t rate = TakeMeasuredRate();
    m->AddRawFlags(MsgFlagRateReport);
    m->SetExtra(rate);
    _nextRateReport = now + 600000;
  }
  uint16_t flags = m->GetFlags();
  uint32_t width = (flags & MsgFlagsExtraUsed) ? 31 : 63;
  uint32_t ack = ChooseAckSerial(m, width);
  if (ack >= _ringLowest && ack <= _inputMax)
  {
    uint32_t low = ack >= _ringLowest + width ? ack - width : _ringLowest;
    for (uint32_t s = ack;; s--)
    {
      uint8_t &counter = _ackRing[s % RingSize];
      if (counter >= 1 && counter <= 254)
        counter--;
      if (s == low)
        break;
    }
  }
  uint64_t mask = 0;
  uint32_t from = ack >= width ? ack - width : 0;
  for (uint32_t s = from;; s++)
  {
    if (s <= NetChannelBasicFile::MaxSerial && _received.Contains(int32_t(s)))
      mask |= uint64_t(1) << (ack - s);
    if (s == ack)
      break;
  }
  _recentVIMs = 0;
  m->SetAckSerial(ack);
  m->SetAckMask(uint32_t(mask));
  if (!(flags & MsgFlagsExtraUsed))
    m->SetExtra(uint32_t(mask >> 32));
  if ((flags & MsgFlagHasPredecessor) && m->_predecessor && m->_predecessor->GetSerial() != 0)
  {
    m->SetExtra(m->_predecessor->GetSerial());
    m->_predecessor.Free();
  }
}

uint32_t NetChannelBasic::ChooseAckSerial(NetMessage *m, uint32_t width)
{
  if (m->GetFlags() & MsgFlagInstantAnswer)
    return m->_answeredSerial;
  if (_ackRing[_inputMax % RingSize] == 0xff)
    return _inputMax;
  if (_explicitRead == _explicitWrite)
  {
    uint32_t start = _inputMax >= RingSize - 1 ? _inputMax - (RingSize - 1) : 0;
    if (start < _ringLowest)
      start = _ringLowest;
    for (uint32_t s = start; s <= _inputMax; s++)
    {
      uint8_t counter = _ackRing[s % RingSize];
      if (counter >= 1 && counter <= 254)
      {
        uint64_t top = uint64_t(s) + width;
        return top < _inputMax ? uint32_t(top) : _inputMax;
      }
    }
    return _inputMax;
  }
  uint32_t serial = _explicitAcks[_explicitRead];
  _explicitRead = (_explicitRead + 1) % ExplicitAckSlots;
  return serial;
}

uint64_t NetChannelBasic::PrepareSend(uint64_t burstStart)
{
  ScopeLock<Mutex> lock(_lock);
  uint64_t now = TransportTimeMicroseconds();
  uint64_t previous = _lastMsgDeparture;
  _lastMsgDeparture = now;
  NetMessage *m = _current.GetRef();
  if (!_open || !m)
    return now;
  m->_time = now;
  uint16_t flags = m->GetFlags();
  if (flags & MsgFlagInstantAnswer)
    m->SetExtra(uint32_t(now - m->_requestArrival));
  if (flags & MsgFlagInstantRequest)
    _lastPingDeparture = now;
  uint32_t serial = m->GetSerial();
  bool pair = serial == _lastSentSerial + 1 && burstStart != 0 && burstStart <= previous &&
              NetChannelBasicFile::Since(now, previous) <= 50000;
  m->MarkPair(pair);
  _lastSentSerial = serial;
  if (m->_status == MsgStatusSending)
  {
    if (serial >= _outputBase && serial <= NetChannelBasicFile::MaxSerial)
      _unacked.SetBit(int32_t(serial));
    if (serial + 1 > _outputNext)
      _outputNext = serial + 1;
  }
  _sentDatagrams++;
  if (flags & MsgFlagGuaranteed)
    _sentGuaranteed++;
  _sentBytes += NetChannelBasicFile::WireBytes(m);
  return now;
}

void NetChannelBasic::AfterSend()
{
  Ref<NetMessage> m;
  int32_t event = -1;
  {
    ScopeLock<Mutex> lock(_lock);
    m = static_cast<Ref<NetMessage> &&>(_current);
    if (!_open || !m)
      return;
    _sent.Insert(m.GetRef());
    uint32_t bytes = NetChannelBasicFile::WireBytes(m.GetRef());
    RecordSentBytes(bytes, m->_time);
    _bucket.Drain(TransportTimeMicroseconds(), _sendBandwidth);
    _bucket.Add(bytes);
    if (m->WantsEvent(m->_status))
      event = m->_status;
  }
  if (event >= 0)
    m->Notify(event);
}

void NetChannelBasic::RecordSentBytes(uint32_t bytes, uint64_t t)
{
  Ref<const NetTransportParamsShared> shared = GetTransportParams();
  _output.Record(bytes, t, shared->_values._outWindow);
}

void NetChannelBasic::AddSentBytes(uint32_t bytes)
{
  ScopeLock<Mutex> lock(_lock);
  uint64_t now = TransportTimeMicroseconds();
  RecordSentBytes(bytes, now);
  _acks.Record(_ackedBytes, now);
}

void NetChannelBasic::CancelAllMessages()
{
  Ref<NetMessage> chains[3];
  {
    ScopeLock<Mutex> lock(_lock);
    _lastGuaranteedUrgent.Free();
    chains[0] = _urgent.TakeAll();
    _lastGuaranteedNormal.Free();
    chains[1] = _guaranteed.TakeAll();
    chains[2] = _normal.TakeAll();
  }
  // The callbacks run without the channel lock: they may call back into the transport.
  NetMessagePool *pool = GetNetMessagePool();
  for (Ref<NetMessage> &chain : chains)
    while (chain)
    {
      Ref<NetMessage> m = static_cast<Ref<NetMessage> &&>(chain);
      chain = static_cast<Ref<NetMessage> &&>(m->_next);
      m->Cancel();
      pool->ReleaseMessage(m.GetRef());
    }
}

void NetChannelBasic::RunEvents(PendingEvents &events)
{
  NetMessagePool *pool = GetNetMessagePool();
  while (Ref<NetMessage> m = events._delivered.PopFront())
  {
    m->Notify(MsgStatusReceived);
    pool->ReleaseMessage(m.GetRef());
  }
  while (Ref<NetMessage> m = events._acknowledged.PopFront())
    m->Notify(MsgStatusAcknowledged);
  while (Ref<NetMessage> m = events._expired.PopFront())
  {
    m->Notify(MsgStatusExpired);
    pool->ReleaseMessage(m.GetRef());
  }
}

// ---------------------------------------------------------------------------------------
// Receiving

void NetChannelBasic::ProcessDatagram(const uint8_t *datagram, uint32_t size, const sockaddr_in &from)
{
  if (!datagram || size < DatagramHeaderSize || size > DatagramMaxSize ||
      ReadLE16(datagram + DatagramLengthOffset) != size)
    return;
  NetMessagePool *pool = GetNetMessagePool();
  Ref<NetMessage> message = pool->newMessage(size - DatagramHeaderSize, this);
  if (!message)
    return;
  message->SetDatagram(datagram);
  uint64_t arrival = message->_time;
  PendingEvents events;
  {
    ScopeLock<Mutex> lock(_lock);
    Ref<const NetTransportParamsShared> shared = GetTransportParams();
    const NetTransportParams &p = shared->_values;
    if (!_open)
    {
      pool->ReleaseMessage(message.GetRef());
      return;
    }
    uint16_t flags = message->GetFlags();
    uint32_t serial = message->GetSerial();
    bool sequenced = !_defaultChannel && !(flags & MsgFlagUnsequenced);
    if (!_defaultChannel)
    {
      if (serial < _duplicateBase || serial > NetChannelBasicFile::MaxSerial || _received.Contains(int32_t(serial)))
      {
        if (serial >= _duplicateBase && serial <= NetChannelBasicFile::MaxSerial && sequenced)
          OnDuplicate(serial, (flags & MsgFlagGuaranteed) != 0, arrival, p);
        pool->ReleaseMessage(message.GetRef());
        return;
      }
      // A serial far beyond everything received is not believed: it would make the
      // sender's later, genuine serials look like duplicates.
      if (sequenced && serial > _inputMax && serial - _inputMax > uint32_t(p._maxChannelBitMask))
      {
        pool->ReleaseMessage(message.GetRef());
        return;
      }
    }
    FindHandler(flags, message->_callback, message->_userData);
    message->_address = from;
    message->_status = MsgStatusReceived;
    message->_callbackState = MsgStatusReceived;
    if (!sequenced)
      events._delivered.Append(message.GetRef());
    else
    {
      ProcessHeader(message.GetRef(), arrival, events, p);
      if (flags & MsgFlagInstantRequest)
        AnswerInstant(message.GetRef());
      if (flags & MsgFlagAckOnly)
        pool->ReleaseMessage(message.GetRef());
      else if (!(flags & MsgFlagGuaranteed))
        events._delivered.Append(message.GetRef());
      else
      {
        uint32_t predecessor = message->GetExtra();
        bool waits = (flags & MsgFlagHasPredecessor) && predecessor >= _duplicateBase &&
                     !(predecessor <= NetChannelBasicFile::MaxSerial && _delivered.Contains(int32_t(predecessor)));
        if (!waits)
          Deliver(message, events);
        else if (!Park(message.GetRef()))
        {
          // Refused: forget the datagram entirely, so that it is not acknowledged and
          // the sender sends it again.
          _received.ClearBit(int32_t(serial));
          if (InRing(serial))
            _ackRing[serial % RingSize] = 0xff;
          pool->ReleaseMessage(message.GetRef());
        }
      }
    }
  }
  RunEvents(events);
}

void NetChannelBasic::OnDuplicate(uint32_t serial, bool guaranteed, uint64_t arrival, const NetTransportParams &p)
{
  if (serial < _ringLowest)
  {
    uint32_t next = (_explicitWrite + 1) % ExplicitAckSlots;
    if (next != _explicitRead)
    {
      _explicitAcks[_explicitWrite] = serial;
      _explicitWrite = next;
    }
    return;
  }
  if (serial > _inputMax)
    return;
  _arrivalRing[serial % RingSize] = uint32_t(arrival);
  if (guaranteed)
    _ackRing[serial % RingSize] = uint8_t(p._ackRedundancy);
}

void NetChannelBasic::ProcessHeader(NetMessage *m, uint64_t arrival, PendingEvents &events, const NetTransportParams &p)
{
  uint16_t flags = m->GetFlags();
  uint32_t serial = m->GetSerial();
  _received.SetBit(int32_t(serial));
  if (flags & MsgFlagGuaranteed)
    _recentVIMs++;
  if (serial > _inputMax)
  {
    if (serial - _inputMax >= RingSize)
      std::memset(_ackRing, 0xff, sizeof(_ackRing));
    else
      for (uint32_t s = _inputMax + 1; s <= serial; s++)
        _ackRing[s % RingSize] = 0xff;
    _inputMax = serial;
    if (_inputMax - _ringLowest >= RingSize)
      _ringLowest = _inputMax - (RingSize - 1);
  }
  if (_inputMax - _duplicateBase > uint32_t(p._maxChannelBitMask))
    MoveDuplicateBase(_inputMax + 4096 - uint32_t(p._maxChannelBitMask), events);
  if (InRing(serial))
  {
    _ackRing[serial % RingSize] = uint8_t(p._ackRedundancy);
    _arrivalRing[serial % RingSize] = uint32_t(arrival);
  }
  // Starvation: acknowledgements are owed far back and nothing is queued to carry them.
  if (_urgent.IsEmpty() && _guaranteed.IsEmpty() && _normal.IsEmpty() && _inputMax - _ringLowest >= 32)
    for (uint32_t s = _ringLowest; s + 32 <= _inputMax; s++)
    {
      uint8_t counter = _ackRing[s % RingSize];
      if (counter >= 1 && counter <= 254)
      {
        _starvation = true;
        break;
      }
    }
  _lastMsgArrival = arrival;
  if (flags & MsgFlagInstantAnswer)
  {
    _lastPingArrival = arrival;
    LatencySample(m, p);
  }
  if (flags & MsgFlagRateReport)
    TakeRemoteRate(m->GetExtra());
  if (flags & MsgFlagPairSecond)
    PairSample(serial, NetChannelBasicFile::WireBytes(m));
  _receivedDatagrams++;
  if (flags & MsgFlagGuaranteed)
    _receivedGuaranteed++;
  _receivedBytes += NetChannelBasicFile::WireBytes(m);

  // The header's acknowledgement: bit k stands for ackSerial - k.
  _ackedMessages = _ackedBytes = 0;
  uint32_t ack = m->GetAckSerial();
  uint32_t width = (flags & MsgFlagsExtraUsed) ? 32 : 64;
  uint64_t mask = m->GetAckMask();
  if (width == 64)
    mask |= uint64_t(m->GetExtra()) << 32;
  bool gap = false;
  uint32_t gapSerial = 0;
  if (mask)
  {
    uint32_t highest = 63 - uint32_t(__builtin_clzll(mask));
    uint32_t last = highest < width - 1 ? highest : width - 1;
    if (last > ack)
      last = ack;
    for (uint32_t k = 0; k <= last; k++)
    {
      if ((mask >> k) & 1)
        Acknowledge(ack - k, events);
      else if (!gap)
      {
        gap = true;
        gapSerial = ack - k;
      }
    }
  }
  if ((flags & MsgFlagAckOnly) && m->GetDataLength() >= 20 && ReadLE32(m->GetData()) == ExtendedAckMagic)
    ProcessExtendedAck(m, events, gap, gapSerial);
  if (gap)
    for (int32_t s = _unacked.FirstSetBit(); s != BitMask::NoIndex && uint32_t(s) <= gapSerial;
         s = _unacked.NextSetBit(s))
    {
      _unacked.ClearBit(s);
      if (uint32_t(s) >= _outputBase)
        _lost.SetBit(s);
    }
  if (_ackedMessages > 0)
    _acks.Record(_ackedBytes, arrival);
  HeartbeatCheck(arrival);
}

void NetChannelBasic::Acknowledge(uint32_t serial, PendingEvents &events)
{
  if (serial > NetChannelBasicFile::MaxSerial)
    return;
  _lost.ClearBit(int32_t(serial));
  _unacked.ClearBit(int32_t(serial));
  Ref<NetMessage> m = _sent.Find(serial);
  if (!m || m->_status == MsgStatusAcknowledged)
    return;
  m->_status = MsgStatusAcknowledged;
  _ackedMessages++;
  _ackedBytes += NetChannelBasicFile::WireBytes(m.GetRef());
  if (m->WantsEvent(MsgStatusAcknowledged))
    events._acknowledged.Append(m.GetRef());
}

void NetChannelBasic::ProcessExtendedAck(NetMessage *m, PendingEvents &events, bool &gap, uint32_t &gapSerial)
{
  const uint8_t *data = m->GetData();
  uint32_t length = m->GetDataLength();
  uint32_t rate = ReadLE32(data + 4);
  if (rate)
    TakeRemoteRate(rate);
  uint64_t top = ReadLE32(data + 8);
  uint64_t low = ReadLE32(data + 12);
  uint32_t words = (length - ExtendedAckHeadSize) / 4;
  for (uint32_t i = 0; i < words && low + 31 <= top; i++, low += 32)
  {
    // Only serials this channel has sent and still counts can be acknowledged.
    if (low + 31 < _outputBase || low >= _outputNext)
      continue;
    uint32_t word = ReadLE32(data + ExtendedAckHeadSize + 4 * i);
    for (uint32_t j = 0; j < 32; j++)
    {
      uint64_t serial = low + j;
      if (serial < _outputBase || serial >= _outputNext)
        continue;
      if ((word >> j) & 1)
      {
        Acknowledge(uint32_t(serial), events);
        if (serial > gapSerial)
          gapSerial = uint32_t(serial);
      }
      else
        gap = true;
    }
  }
}

void NetChannelBasic::TrimBelow(BitMask &mask, uint32_t base)
{
  int32_t first, end;
  mask.GetWindow(first, end);
  int64_t limit = int64_t(base) < int64_t(end) ? int64_t(base) : int64_t(end);
  if (limit <= first)
    return;
  mask.SetRange(first, int32_t(limit - first), false);
  mask.Compact();
}

void NetChannelBasic::MoveDuplicateBase(uint32_t base, PendingEvents &events)
{
  if (base <= _duplicateBase)
    return;
  TrimBelow(_received, base);
  TrimBelow(_delivered, base);
  _duplicateBase = base;
  // Messages parked under a predecessor below the base would wait for ever: they go now.
  uint32_t position = 0;
  while (Ref<NetMessage> chain = _waiting.Next(position))
    if (chain->GetExtra() < base)
    {
      _waiting.Remove(chain->GetExtra());
      for (NetMessage *m = chain.GetRef(); m; m = m->_next.GetRef())
        _parkedCount--;
      Deliver(chain, events);
    }
}

bool NetChannelBasic::Park(NetMessage *m)
{
  if (_parkedCount >= MaxParkedMessages)
    return false;
  Ref<NetMessage> before = _waiting.Take(m->GetExtra());
  m->_next = before;
  _waiting.Insert(m);
  _parkedCount++;
  return true;
}

void NetChannelBasic::Deliver(Ref<NetMessage> chain, PendingEvents &events)
{
  // Depth first, without recursion: the stack of messages to deliver is linked through
  // their next links, so a long chain of parked messages needs no memory.
  Ref<NetMessage> stack = static_cast<Ref<NetMessage> &&>(chain);
  NetMessagePool *pool = GetNetMessagePool();
  while (stack)
  {
    Ref<NetMessage> m = static_cast<Ref<NetMessage> &&>(stack);
    stack = static_cast<Ref<NetMessage> &&>(m->_next);
    uint32_t serial = m->GetSerial();
    Ref<NetMessage> waiting = _waiting.Take(serial);
    if (waiting)
    {
      NetMessage *tail = waiting.GetRef();
      _parkedCount--;
      while (tail->_next)
      {
        tail = tail->_next.GetRef();
        _parkedCount--;
      }
      tail->_next = stack;
      stack = static_cast<Ref<NetMessage> &&>(waiting);
    }
    if (serial >= _duplicateBase)
    {
      if (serial <= NetChannelBasicFile::MaxSerial)
        _delivered.SetBit(int32_t(serial));
      events._delivered.Append(m.GetRef());
    }
    else
      pool->ReleaseMessage(m.GetRef());
  }
}

void NetChannelBasic::AnswerInstant(NetMessage *request)
{
  NetMessage *carrier = nullptr;
  for (NetMessage *m = _urgent._head.GetRef(); m; m = m->_next.GetRef())
    if (!(m->GetFlags() & MsgFlagsExtraUsed))
    {
      carrier = m;
      break;
    }
  if (!carrier)
  {
    Ref<NetMessage> fresh;
    if (!_normal.IsEmpty())
      fresh = _normal.PopFront();
    else
    {
      // An answer of its own carries nothing to deliver: the receiver only reads its header.
      fresh = GetNetMessagePool()->newMessage(0, this);
      if (!fresh)
        return;
      fresh->AddRawFlags(MsgFlagAckOnly);
    }
    _urgent.Append(fresh.GetRef());
    carrier = fresh.GetRef();
  }
  carrier->AddRawFlags(MsgFlagInstantAnswer);
  carrier->_answeredSerial = request->GetSerial();
  carrier->_requestArrival = request->_time;
}

void NetChannelBasic::HeartbeatCheck(uint64_t t)
{
  if (_defaultChannel || !_open)
    return;
  bool due = _starvation || (_recentVIMs > 0 && t >= _lastMsgDeparture + _heartbeatInterval / 2) ||
             (t >= _lastPingArrival + 6000000 && t >= _lastPingDeparture + 3000000) ||
             t >= _lastMsgDeparture + _heartbeatInterval;
  if (!due)
    return;
  NetMessage *carrier = _urgent._head.GetRef();
  if (!carrier)
  {
    Ref<NetMessage> fresh = GetNetMessagePool()->newMessage(0, this);
    if (!fresh)
      return;
    fresh->AddRawFlags(MsgFlagAckOnly);
    _urgent.Append(fresh.GetRef());
    carrier = fresh.GetRef();
  }
  double a = NetChannelBasicFile::Seconds(t, _lastPingDeparture), b = NetChannelBasicFile::Seconds(t, _lastPingArrival);
  double c = NetChannelBasicFile::Seconds(t, _lastMsgDeparture), d = NetChannelBasicFile::Seconds(t, _lastMsgArrival);
  if (t < _lastPingDeparture + 3000000)
    NetLogLine("Ch(%u):%s(%.2f,%.2f,%.2f,%.2f,%u)", _id, _starvation ? "sStar" : "sHB", a, b, c, d,
               carrier->GetDataLength());
  else
  {
    NetLogLine("Ch(%u):sInst(%.2f,%.2f,%.2f,%.2f,%u)", _id, a, b, c, d, carrier->GetDataLength());
    carrier->AddRawFlags(MsgFlagInstantRequest);
    _lastPingDeparture = t;
  }
  _starvation = false;
  _lastMsgDeparture = t;
}

void NetChannelBasic::Tick(uint64_t time)
{
  ScopeLock<Mutex> lock(_lock);
  if (_open)
    HeartbeatCheck(time ? time : TransportTimeMicroseconds());
}

bool NetChannelBasic::IsDropped()
{
  ScopeLock<Mutex> lock(_lock);
  Ref<const NetTransportParamsShared> shared = GetTransportParams();
  uint64_t now = TransportTimeMicroseconds();
  int64_t sincePing = NetChannelBasicFile::Since(now, _lastPingArrival);
  int64_t sinceMessage = NetChannelBasicFile::Since(now, _lastMsgArrival);
  if (sincePing <= 12000000 || sinceMessage <= int64_t(shared->_values._dropGap) * 1000000)
    return false;
  NetLogLine("Ch(%u):drop(%.3f,%.3f)", _id, double(sincePing) * 0.000001, double(sinceMessage) * 0.000001);
  return true;
}

// ---------------------------------------------------------------------------------------
// Timing

void NetChannelBasic::LatencySample(NetMessage *answer, const NetTransportParams &p)
{
  Ref<NetMessage> request = _sent.Find(answer->GetAckSerial());
  // Only a request still waiting gives a sample: a stale answer carried again by a resend
  // would measure the resend delay.
  if (!request || !request->_expectsAnswer)
    return;
  uint64_t now = answer->_time;
  uint32_t rtt = uint32_t(now - request->_time);
  uint32_t hold = answer->GetExtra();
  if (hold > rtt)
    return;
  _actualLatency = rtt - hold;
  if (_actualLatency > _minimalLatency)
  {
    if (NetChannelBasicFile::Since(now, _minLatencyChange) > int64_t(p._minLatencyUpdate))
    {
      _minimalLatency = uint64_t(double(_minimalLatency) * double(p._minLatencyMul) + double(p._minLatencyAdd));
      double good = _acks.Rate(p._ackWindow);
      if (good < double(_goodAckBandwidth))
      {
        double faded = double(_goodAckBandwidth) * double(p._goodAckBandFade);
        double least = double(p._minBandwidth) / double(p._safeMaxBandOverGood);
        _goodAckBandwidth = uint32_t(faded > least ? faded : least);
      }
      _minLatencyChange = now;
    }
  }
  else
  {
    _minimalLatency = _actualLatency;
    _minLatencyChange = now;
  }
  if (_smoothedLatency == uint64_t(p._initLatency))
    _smoothedLatency = _actualLatency;
  else
    _smoothedLatency = uint64_t(0.7 * double(_smoothedLatency) + 0.3 * double(_actualLatency));
  _latencyClass = ChannelLatencyClass(float(_actualLatency), float(_minimalLatency), p);
  ChannelTimeouts(_smoothedLatency, p, _timeout, _heartbeatInterval);
  NetLogLine("Ch(%u):uRTT(%.2f,%d,%u,%u,%u,%.2f)", _id, double(_smoothedLatency) * 0.001, _latencyClass,
             answer->GetAckSerial(), rtt, hold, double(_actualLatency) * 0.001);
  request->_expectsAnswer = 0;
}

void NetChannelBasic::PairSample(uint32_t serial, uint32_t bytes)
{
  uint32_t previous = serial - 1;
  bool previousSeen = previous < _duplicateBase || (previous <= NetChannelBasicFile::MaxSerial && _received.Contains(int32_t(previous)));
  if (!previousSeen || !InRing(serial) || previous < _ringLowest)
    return;
  uint64_t gap = uint32_t(_arrivalRing[serial % RingSize] - _arrivalRing[previous % RingSize]);
  uint64_t rate = _receiveRate;
  if (rate / 4 != 0)
  {
    uint64_t limit = uint64_t(bytes) * 500000;
    if ((rate / 4) * gap > limit)
      gap = limit / (rate / 4);
    if (gap * rate < limit)
      gap = limit / rate;
  }
  _pairGap += gap;
  _pairBytes += bytes;
}

uint32_t NetChannelBasic::TakeMeasuredRate()
{
  if (_pairGap == 0)
    return 0;
  uint64_t rate = _pairBytes * 1000000 / _pairGap;
  if (rate > 0xffffffffu)
    rate = 0xffffffffu;
  _receiveRate = _receiveRate == 0 ? uint32_t(rate) : uint32_t(0.25 * double(rate) + 0.75 * double(_receiveRate));
  _pairGap = _pairBytes = 0;
  return uint32_t(rate);
}

void NetChannelBasic::TakeRemoteRate(uint32_t rate)
{
  _remoteRate = _remoteRate == 0 ? rate : uint32_t(0.15 * double(rate) + 0.85 * double(_remoteRate));
}

void NetChannelBasic::Update()
{
  ScopeLock<Mutex> lock(_lock);
  if (!_open)
    return;
  Ref<const NetTransportParamsShared> shared = GetTransportParams();
  const NetTransportParams &p = shared->_values;
  uint64_t now = TransportTimeMicroseconds();
  if (NetChannelBasicFile::Since(now, _lastLossCheck) > 50000)
  {
    LossBookkeeping(now, p);
    _lastLossCheck = now;
  }
  if (NetChannelBasicFile::Since(now, _lastAdaptation) > 1000000)
  {
    if (!_defaultChannel)
      AdaptBandwidth(now, p);
    _lastAdaptation = now;
  }
  if (NetChannelBasicFile::Since(now, _countStart) > (_defaultChannel ? 16000000 : 4000000))
  {
    StatisticsLine(now, p);
    _sentDatagrams = _sentGuaranteed = _receivedDatagrams = _receivedGuaranteed = 0;
    _sentBytes = _receivedBytes = 0;
    _countStart = now;
  }
}

void NetChannelBasic::LossBookkeeping(uint64_t now, const NetTransportParams &p)
{
  int64_t lostBefore = int64_t(now) - int64_t(double(_smoothedLatency) * double(p._lostLatencyMul) + double(p._lostLatencyAdd));
  uint32_t position = 0;
  while (Ref<NetMessage> m = _sent.Next(position))
  {
    uint32_t serial = m->GetSerial();
    if (int64_t(m->_time) < lostBefore && serial <= NetChannelBasicFile::MaxSerial && _unacked.Contains(int32_t(serial)))
    {
      _unacked.ClearBit(int32_t(serial));
      if (serial >= _outputBase)
        _lost.SetBit(int32_t(serial));
    }
  }
  // Serials whose message is gone or too old stop counting.
  BitMask *sets[2] = {&_lost, &_unacked};
  for (BitMask *set : sets)
    for (int32_t s = set->FirstSetBit(); s != BitMask::NoIndex; s = set->NextSetBit(s))
    {
      Ref<NetMessage> m = _sent.Find(uint32_t(s));
      if (!m || NetChannelBasicFile::Since(now, m->_time) > int64_t(p._outWindow))
      {
        _lost.ClearBit(s);
        _unacked.ClearBit(s);
      }
    }
  uint32_t base = _outputBase;
  for (uint32_t s = _outputBase; s < _outputNext; s++)
  {
    Ref<NetMessage> m = _sent.Find(s);
    if (!m || NetChannelBasicFile::Since(now, m->_time) > int64_t(p._outWindow))
      base = s + 1;
  }
  if (_outputNext > uint32_t(p._maxOutputAckMask) && base < _outputNext - uint32_t(p._maxOutputAckMask))
    base = _outputNext - uint32_t(p._maxOutputAckMask);
  if (base != _outputBase)
  {
    _outputBase = base;
    TrimBelow(_lost, base);
    TrimBelow(_unacked, base);
  }
  // Resends go to the urgent queue in the order the messages were made.
  NetMessagePool *pool = GetNetMessagePool();
  position = 0;
  while (Ref<NetMessage> m = _sent.Next(position))
  {
    int64_t age = NetChannelBasicFile::Since(now, m->_time);
    if ((m->GetFlags() & MsgFlagGuaranteed) && m->_status != MsgStatusAcknowledged)
    {
      if (age > int64_t(m->_resendTimeout))
      {
        _sent.Remove(m->GetSerial());
        _urgent.InsertByAllocation(m.GetRef());
      }
    }
    else
    {
      uint64_t keep = m->_resendTimeout * (m->_expectsAnswer ? 4 : 2);
      if (age > int64_t(keep) && age >= int64_t(p._outWindow))
      {
        _sent.Remove(m->GetSerial());
        pool->ReleaseMessage(m.GetRef());
      }
    }
  }
}

void NetChannelBasic::AdaptBandwidth(uint64_t now, const NetTransportParams &p)
{
  int32_t k = _latencyClass < _lossClass ? _latencyClass : _lossClass;
  if (_growClass < 3)
  {
    _growClass = k;
    if (k > 0 && _output.Rate(p._outWindow, now) < double(p._minActivity))
      _growClass = 0;
  }
  else if (k < 2)
    _growClass = k;
  _sendBandwidth = ChannelGrowBandwidth(_sendBandwidth, _growClass, p);
  double good = _acks.Rate(p._ackWindow);
  if (good > double(_goodAckBandwidth) && _growClass > 0)
  {
    double cap = double(_sendBandwidth) / double(p._safeMaxBandOverGood);
    _goodAckBandwidth = uint32_t(good < cap ? good : cap);
  }
  uint32_t floor = _goodAckBandwidth > uint32_t(p._minBandwidth) ? _goodAckBandwidth : uint32_t(p._minBandwidth);
  double cap = double(p._maxBandOverGood) * double(floor);
  if (double(_sendBandwidth) > cap)
    _sendBandwidth = uint32_t(cap);
}

void NetChannelBasic::StatisticsLine(uint64_t now, const NetTransportParams &p)
{
  auto kb = [](double value) { return unsigned((uint64_t(value) + 64) / 128); };
  uint32_t elapsed = uint32_t(now - _countStart);
  double span = elapsed ? double(elapsed) : 1.0;
  double sinceDeparture = _defaultChannel ? -1.0 : NetChannelBasicFile::Seconds(now, _lastMsgDeparture);
  double sinceArrival = _defaultChannel ? -1.0 : NetChannelBasicFile::Seconds(now, _lastMsgArrival);
  NetLogLine("Ch(%u):st(%u,%u,%u,%u,%u,%u,%u,%d,%u/%u,%.0f,%.2f,%u/%u,%.0f,%.2f,%u,%u)", _id, kb(_goodAckBandwidth),
             kb(_sendBandwidth), kb(_remoteRate), kb(_sendBandwidth), kb(_acks.Rate(p._ackWindow)),
             kb(_output.Rate(p._outWindow, now)), kb(_receiveRate), _growClass, _sentDatagrams - _sentGuaranteed,
             _sentGuaranteed, double(_sentBytes) * 1000000.0 / 127.0 / span, sinceDeparture,
             _receivedDatagrams - _receivedGuaranteed, _receivedGuaranteed, double(_receivedBytes) * 7812.5 / span,
             sinceArrival, _sent.Count(), _parkedCount);
}
