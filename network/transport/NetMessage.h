// NetMessage: one unit of transport traffic, a buffer holding a whole datagram (the 24-byte
// header and the data) with the bookkeeping of its queues, transmissions and acknowledgement,
// and the callback through which its owner hears what happened to it.
#pragma once

#include "core/RefCountSafe.h"
#include "network/transport/DatagramHeader.h"

#include <netinet/in.h>

#include <cstdint>

class NetChannel;
class NetMessage;

// Message status values; callback events use the same numbers.
enum NetMessageStatus : int32_t
{
  MsgStatusSendFailed = 0,
  MsgStatusIdle = 3,
  MsgStatusReceived = 5,
  MsgStatusSending = 8,     // first transmission under way
  MsgStatusSent = 9,
  MsgStatusExpired = 10,    // expired in the normal queue
  MsgStatusSentAgain = 11,
  MsgStatusAcknowledged = 12,
  MsgStatusCancelled = 13,
};
// A callback state that receives no cancellation event.
constexpr int32_t MsgCallbackIgnoreCancel = 14;

// Called with the message, an event (a status value) and the user data; answers the new
// callback state, which selects the later events the callback receives.
using NetMessageCallback = int32_t (*)(NetMessage *message, int32_t event, void *userData);

class NetMessage : public RefCountSafe
{
public:
  // A reset message whose buffer holds size bytes (at least the header).
  explicit NetMessage(uint32_t size);
  // Resets and frees the buffer; the chain behind the message is released without recursion.
  ~NetMessage() override;
  NetMessage(const NetMessage &) = delete;
  NetMessage &operator=(const NetMessage &) = delete;

  // Stores the channel (not counted).
  virtual void SetChannel(NetChannel *channel) { _channel = channel; }
  // Copies the datagram (its length field says how much; the caller guarantees the room);
  // time stamp and queued time become now.
  virtual void SetDatagram(const uint8_t *datagram);
  // Copies the header state of other (flags without the split bits); data and length stay.
  virtual void CopyHeader(const NetMessage &other);
  // Copies n bytes of data after the header (cut to the capacity with a report); answers the
  // header's length field.
  virtual uint32_t SetData(const void *data, uint32_t n);
  // Sets the data length to n (at most the capacity); answers the header's length field.
  virtual uint32_t SetDataLength(uint32_t n);
  // flags = (flags & (keep | channel bits)) | (set & caller bits).
  virtual void SetFlags(uint16_t keep, uint16_t set);
  // With yes on a message never resent: sets PairSecond and answers true; else clears it.
  virtual bool MarkPair(bool yes);
  // Makes predecessor (guaranteed) the message delivered before this one; null drops it.
  virtual void SetPredecessor(NetMessage *predecessor);
  // Links the message behind the last guaranteed message of its channel's chain.
  virtual void LinkToChain();
  // Time-to-live in the normal queue, µs (0: none).
  virtual void SetTimeToLive(uint64_t timeToLive) { _timeToLive = timeToLive; }
  // Stores callback, state and user data; the state becomes 3 without a callback. Answers it.
  virtual int32_t SetCallback(NetMessageCallback callback, int32_t state, void *userData);
  // Hands the message to its channel's Send; nothing without a channel.
  virtual void Send(bool urgent);
  virtual uint8_t *GetDatagram() const { return _datagram; }
  virtual uint16_t GetFlags() const { return ReadLE16(_datagram + DatagramFlagsOffset); }
  virtual uint32_t GetDataLength() const { return _length - DatagramHeaderSize; }
  virtual uint8_t *GetData() const { return _datagram ? _datagram + DatagramHeaderSize : nullptr; }
  virtual void GetAddress(sockaddr_in &address) const { address = _address; }
  virtual void SetAddress(const sockaddr_in &address) { _address = address; }
  virtual uint32_t GetSerial() const { return ReadLE32(_datagram + DatagramSerialOffset); }
  virtual NetChannel *GetChannel() const { return _channel; }
  virtual uint64_t GetTime() const { return _time; }
  virtual int32_t GetStatus() const { return _status; }
  // Whether the message has been sent (status 9, 11 or 12).
  virtual bool IsDone() const;
  // Status 13; the callback hears event 13 unless its state is 14.
  virtual void Cancel();
  // Gives the message back to the global message pool. (Not named Release: that name
  // drops a reference of the counted base.)
  virtual void ReturnToPool();

  // The state of a fresh message; the user data stays.
  void Reset();

  // Header fields, read and written little-endian in the buffer.
  uint16_t GetHeaderLength() const { return ReadLE16(_datagram + DatagramLengthOffset); }
  uint32_t GetAckSerial() const { return ReadLE32(_datagram + DatagramAckSerialOffset); }
  uint32_t GetAckMask() const { return ReadLE32(_datagram + DatagramAckMaskOffset); }
  uint32_t GetExtra() const { return ReadLE32(_datagram + DatagramExtraOffset); }
  void SetSerial(uint32_t serial) { WriteLE32(_datagram + DatagramSerialOffset, serial); }
  void SetAckSerial(uint32_t serial) { WriteLE32(_datagram + DatagramAckSerialOffset, serial); }
  void SetAckMask(uint32_t mask) { WriteLE32(_datagram + DatagramAckMaskOffset, mask); }
  void SetExtra(uint32_t extra) { WriteLE32(_datagram + DatagramExtraOffset, extra); }
  // Sets or clears flag bits without the caller mask (for the channel).
  void SetRawFlags(uint16_t flags) { WriteLE16(_datagram + DatagramFlagsOffset, flags); }
  void AddRawFlags(uint16_t flags) { SetRawFlags(uint16_t(GetFlags() | flags)); }
  // Buffer size in bytes and data capacity (buffer less header).
  uint32_t GetCapacity() const { return _capacity; }
  uint32_t GetDataCapacity() const { return _capacity - DatagramHeaderSize; }
  // Whether the callback takes event now, by the callback state.
  bool WantsEvent(int32_t event) const;
  // Calls the callback with event when it wants it and stores its answer as the state. The
  // caller holds no channel lock.
  void Notify(int32_t event);

  NetChannel *_channel = nullptr;   // sends or received the message; not counted
  sockaddr_in _address{};           // destination (default channel) or sender
  int32_t _status = MsgStatusIdle;
  uint8_t *_datagram = nullptr;     // header at 0, data at 24
  uint32_t _capacity = 0;           // buffer bytes, at least 24
  uint32_t _length = 0;             // datagram bytes, header included
  uint64_t _time = 0;               // last departure; arrival; queue time of a message with a time-to-live (µs)
  uint64_t _queuedTime = 0;         // handed to Send or received (µs)
  uint64_t _resendTimeout = 0;      // µs after the last departure before a resend
  uint64_t _timeToLive = 0;         // µs in the normal queue; 0: none
  uint8_t _expectsAnswer = 0;       // sent with an instant request not yet answered
  uint8_t _pairEligible = 1;        // never resent
  NetMessageCallback _callback = nullptr;
  void *_userData = nullptr;        // opaque to the transport
  int32_t _callbackState = MsgStatusIdle;
  uint32_t _answeredSerial = 0;     // an instant answer: the request's serial
  uint64_t _requestArrival = 0;     // an instant answer: the request's arrival (µs)
  Ref<NetMessage> _predecessor;     // its serial goes into extra once known
  uint32_t _allocationNumber = 0;   // order of hand-out by the pool; orders resends
  Ref<NetMessage> _next;            // queue, waiting chain or free chain link
};
