#include "network/transport/NetMessage.h"

#include "core/AppFrameFunctions.h"
#include "core/MemFunctions.h"
#include "network/transport/NetChannel.h"
#include "network/transport/NetMessagePool.h"
#include "network/transport/TransportClock.h"

#include <cstring>

NetMessage::NetMessage(uint32_t size)
{
  _capacity = size < DatagramHeaderSize ? DatagramHeaderSize : size;
  _datagram = static_cast<uint8_t *>(GSafeMemFunctions->New(_capacity));
  if (!_datagram)
  {
    // Out of memory: a message with a header only, which every caller can still handle.
    static_assert(DatagramHeaderSize > 0);
    _capacity = DatagramHeaderSize;
    _datagram = static_cast<uint8_t *>(MemAllocChecked(_capacity));
  }
  Reset();
}

NetMessage::~NetMessage()
{
  Reset();
  GSafeMemFunctions->Delete(_datagram);
  _datagram = nullptr;
}

void NetMessage::Reset()
{
  _status = MsgStatusIdle;
  _callback = nullptr;
  _callbackState = MsgStatusIdle;
  // A long chain behind the message is released link by link instead of recursively.
  Ref<NetMessage> next = static_cast<Ref<NetMessage> &&>(_next);
  while (next && next->RefCounter() == 1)
  {
    Ref<NetMessage> after = static_cast<Ref<NetMessage> &&>(next->_next);
    next = static_cast<Ref<NetMessage> &&>(after);
  }
  next.Free();
  _predecessor.Free();
  _channel = nullptr;
  std::memset(_datagram, 0, _capacity);
  WriteLE16(_datagram + DatagramLengthOffset, DatagramHeaderSize);
  SetAckSerial(1);
  _length = DatagramHeaderSize;
  _address = sockaddr_in{};
  _expectsAnswer = 0;
  _pairEligible = 1;
  _resendTimeout = 0;
  _timeToLive = 0;
  _queuedTime = 0;
  _time = 0;
  _answeredSerial = 0;
  _requestArrival = 0;
}

void NetMessage::SetDatagram(const uint8_t *datagram)
{
  uint32_t length = ReadLE16(datagram + DatagramLengthOffset);
  if (length > _capacity)
    length = _capacity;
  std::memcpy(_datagram, datagram, length);
  _length = length;
  _time = _queuedTime = TransportTimeMicroseconds();
}

void NetMessage::CopyHeader(const NetMessage &other)
{
  _channel = other._channel;
  _address = other._address;
  _status = other._status;
  SetRawFlags(uint16_t(other.GetFlags() & ~(MsgFlagSplitLast | MsgFlagSplit)));
  SetSerial(other.GetSerial());
  SetAckSerial(other.GetAckSerial());
  SetAckMask(other.GetAckMask());
  SetExtra(other.GetExtra());
  _time = other._time;
  _queuedTime = other._queuedTime;
  _resendTimeout = other._resendTimeout;
  _timeToLive = other._timeToLive;
  _expectsAnswer = other._expectsAnswer;
  _pairEligible = other._pairEligible;
  _callback = other._callback;
  _userData = other._userData;
  _callbackState = other._callbackState;
  _answeredSerial = other._answeredSerial;
  _requestArrival = other._requestArrival;
  _predecessor = other._predecessor;
  _next.Free();
}

uint32_t NetMessage::SetData(const void *data, uint32_t n)
{
  uint32_t room = _capacity - DatagramHeaderSize;
  if (n > room)
  {
    ReportLine("setData length %d>%d", int(n), int(room));
    LogLine("Message data buffer overflow");
    n = room;
  }
  if (n > 0 && data)
    std::memmove(_datagram + DatagramHeaderSize, data, n);
  return SetDataLength(n);
}

uint32_t NetMessage::SetDataLength(uint32_t n)
{
  uint64_t length = uint64_t(n) + DatagramHeaderSize;
  _length = length > _capacity ? _capacity : uint32_t(length);
  uint16_t field = _length > 0xffff ? 0xffff : uint16_t(_length);
  WriteLE16(_datagram + DatagramLengthOffset, field);
  return field;
}

void NetMessage::SetFlags(uint16_t keep, uint16_t set)
{
  SetRawFlags(uint16_t((GetFlags() & (keep | MsgFlagsChannelMask)) | (set & MsgFlagsCallerMask)));
}

bool NetMessage::MarkPair(bool yes)
{
  if (yes && _pairEligible)
  {
    AddRawFlags(MsgFlagPairSecond);
    return true;
  }
  SetRawFlags(uint16_t(GetFlags() & ~MsgFlagPairSecond));
  return false;
}

void NetMessage::SetPredecessor(NetMessage *predecessor)
{
  if (!predecessor)
  {
    SetRawFlags(uint16_t(GetFlags() & ~MsgFlagHasPredecessor));
    _predecessor.Free();
    return;
  }
  if (!(predecessor->GetFlags() & MsgFlagGuaranteed))
    return;
  AddRawFlags(MsgFlagGuaranteed | MsgFlagHasPredecessor);
  uint32_t serial = predecessor->GetSerial();
  if (serial != 0)
  {
    SetExtra(serial);
    _predecessor.Free();
  }
  else
    _predecessor = predecessor;
}

void NetMessage::LinkToChain()
{
  if (!_channel)
    return;
  ScopeLock<Mutex> lock(_channel->GetLock());
  Ref<NetMessage> last = _channel->GetLastGuaranteed((GetFlags() & MsgFlagUrgent) != 0);
  if (!last || last.GetRef() == this)
  {
    SetRawFlags(uint16_t(GetFlags() & ~MsgFlagHasPredecessor));
    _predecessor.Free();
    return;
  }
  AddRawFlags(MsgFlagGuaranteed | MsgFlagHasPredecessor);
  if (last->GetFlags() & MsgFlagUrgent)
    AddRawFlags(MsgFlagUrgent);
  SetPredecessor(last.GetRef());
}

int32_t NetMessage::SetCallback(NetMessageCallback callback, int32_t state, void *userData)
{
  _callback = callback;
  _userData = userData;
  _callbackState = callback ? state : MsgStatusIdle;
  return _callbackState;
}

void NetMessage::Send(bool urgent)
{
  if (_channel)
    _channel->Send(this, urgent);
}

bool NetMessage::IsDone() const
{
  return _status == MsgStatusSent || _status == MsgStatusSentAgain || _status == MsgStatusAcknowledged;
}

void NetMessage::Cancel()
{
  _status = MsgStatusCancelled;
  Notify(MsgStatusCancelled);
}

void NetMessage::ReturnToPool() { GetNetMessagePool()->ReleaseMessage(this); }

bool NetMessage::WantsEvent(int32_t event) const
{
  if (!_callback)
    return false;
  int32_t state = _callbackState;
  switch (event)
  {
  case MsgStatusReceived:
    return true;
  case MsgStatusSent:
  case MsgStatusSentAgain:
  case MsgStatusSendFailed:
  case MsgStatusExpired:
    return state == MsgStatusSent || state == MsgStatusExpired || state == MsgStatusSentAgain;
  case MsgStatusAcknowledged:
    return state == MsgStatusSentAgain || state == MsgStatusAcknowledged;
  case MsgStatusCancelled:
    return state != MsgCallbackIgnoreCancel;
  default:
    return false;
  }
}

void NetMessage::Notify(int32_t event)
{
  if (WantsEvent(event))
    _callbackState = _callback(this, event, _userData);
}
