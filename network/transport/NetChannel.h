// NetChannel: one logical connection through a peer to one remote address, with its message
// handlers, the record through which a peer shares sending among its channels, and the
// figures a channel reports about its timing.
#pragma once

#include "core/AutoArray.h"
#include "core/Mutex.h"
#include "core/RefCountSafe.h"
#include "network/transport/NetMessage.h"

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

class NetPeer;
struct NetTransportParams;

// Routes received messages: a message whose flags satisfy (flags & mask) == value goes to
// the callback; the first matching record wins.
struct MessageHandler
{
  uint16_t _mask = 0;
  uint16_t _value = 0;
  NetMessageCallback _callback = nullptr;
  void *_userData = nullptr;
};

// Sums of the queued messages of a peer's channels, refilled before every send.
struct SendQueueStatistics
{
  uint32_t _size = 24;             // bytes of the record
  uint32_t _channels = 0;          // channels counted
  uint32_t _urgentChannels = 0;    // channels with urgent messages queued
  uint32_t _urgentMessages = 0;    // urgent messages queued
  uint32_t _guaranteedChannels = 0; // channels with guaranteed messages queued
  uint32_t _guaranteedMessages = 0; // guaranteed messages queued
};

// Bandwidth figures of a channel, bytes per second.
struct ChannelBandwidthInfo
{
  uint32_t _goodAckRate = 0;      // acknowledged over the acknowledgement window
  uint32_t _goodAckBandwidth = 0; // the smoothed acknowledged bandwidth
  uint32_t _outputRate = 0;       // sent over the output window
  uint32_t _remoteRate = 0;       // what the remote side reports receiving
  uint32_t _receiveRate = 0;      // what this side measures receiving
  int32_t _growClass = 0;
  int32_t _lossClass = 0;
  int32_t _latencyClass = 0;
};

// Acknowledgement waits of a channel.
struct AckWaitInfo
{
  uint32_t _unacknowledged = 0; // guaranteed messages sent and not acknowledged
  uint32_t _meanWait = 0;       // their mean time since sending, µs
  uint32_t _maxWait = 0;        // the longest, µs
  uint32_t _outputWindow = 0;   // serials counted by the loss statistics
  uint32_t _lost = 0;           // serials judged lost
};

class NetChannel : public RefCountSafe
{
public:
  // Takes the next channel number; no handlers, no default callback, no current message.
  NetChannel();
  // Releases the current message and the handlers.
  ~NetChannel() override;
  NetChannel(const NetChannel &) = delete;
  NetChannel &operator=(const NetChannel &) = delete;

  // Opens towards address on peer: 0 refused, 1 opened, 2 address taken.
  virtual int32_t Open(NetPeer *peer, const sockaddr_in &address) = 0;
  // Moves an open channel to address: 0 not open, 1 done, 2 address taken.
  virtual int32_t SetAddress(const sockaddr_in &address) = 0;
  // Largest data size of one message.
  virtual uint32_t GetMaxPayload() const { return 1438; }
  virtual void GetAddress(sockaddr_in &address) const = 0;
  // Texts written into the caller's buffer; each answers buffer.
  virtual char *GetAddressText(char *buffer, size_t size) const;
  virtual char *GetStatusText(char *buffer, size_t size) const;
  virtual bool IsDefaultChannel() const { return false; }
  // Publishes params as the process-wide transport parameters.
  virtual void SetParameters(const NetTransportParams &) {}
  // Smoothed latency in µs; actual and minimal latency when asked.
  virtual uint64_t GetLatency(uint64_t *actual, uint64_t *minimal) const = 0;
  // Send bandwidth; the other figures into info when given.
  virtual uint32_t GetBandwidthInfo(ChannelBandwidthInfo *info) = 0;
  virtual uint32_t GetAckWaitInfo(AckWaitInfo *) { return 0; }
  virtual uint64_t GetLastArrivalTime() = 0;
  virtual void GetQueueSizes(uint32_t &normalCount, uint32_t &normalBytes, uint32_t &guaranteedCount,
                             uint32_t &guaranteedBytes) = 0;
  // Takes one received datagram of size bytes from address from.
  virtual void ProcessDatagram(const uint8_t *datagram, uint32_t size, const sockaddr_in &from) = 0;
  // Sets the callback of messages that no handler takes.
  virtual void SetDefaultHandler(NetMessageCallback callback, void *userData);
  virtual void AddSentBytes(uint32_t) {}
  // Adds a handler, replacing one with the same mask and value.
  virtual void AddHandler(const MessageHandler &handler);
  // Removes the first handler with the same mask and value; false when there is none.
  virtual bool RemoveHandler(const MessageHandler &handler);
  // Queues message (urgent: in the urgent queue).
  virtual void Send(NetMessage *message, bool urgent) = 0;
  // The last guaranteed message of the urgent or the normal chain.
  virtual Ref<NetMessage> GetLastGuaranteed(bool urgent) = 0;
  // Adds the channel's queued messages to record.
  virtual void AddSendStatistics(SendQueueStatistics &record) = 0;
  // Chooses the next message to send (GetCurrentMessage); false when there is none.
  virtual bool IsReadyToSend(const SendQueueStatistics *record) = 0;
  // Stamps the current message right before it leaves; answers the send time.
  virtual uint64_t PrepareSend(uint64_t burstStart) = 0;
  // Files the current message after the peer sent it and set its status.
  virtual void AfterSend() = 0;
  // Send time of the sent message with serial (0 when none).
  virtual uint64_t GetSendTime(uint32_t serial) = 0;
  virtual void CancelAllMessages() = 0;
  // The periodic heartbeat check at time (now when 0).
  virtual void Tick(uint64_t time) = 0;
  // Whether the remote side has been silent too long.
  virtual bool IsDropped() = 0;
  // The periodic loss, resend, bandwidth and statistics work.
  virtual void Update() = 0;
  virtual void Close() = 0;

  // The channel number ("Ch(%u)" in the transport log).
  uint32_t GetId() const { return _id; }
  // The message chosen by IsReadyToSend, until AfterSend.
  NetMessage *GetCurrentMessage() const { return _current.GetRef(); }
  // The channel lock, under which the sending thread numbers the chain's messages; a new
  // message reads its predecessor's number under it too.
  Mutex &GetLock() const { return _lock; }

protected:
  // The callback and user data of a received message with flags: the first matching
  // handler, else the default; under the channel lock.
  void FindHandler(uint16_t flags, NetMessageCallback &callback, void *&userData) const;

  mutable Mutex _lock;                     // the channel lock (recursive)
  NetMessageCallback _defaultCallback = nullptr;
  void *_defaultUserData = nullptr;
  AutoArray<MessageHandler> _handlers;
  uint32_t _id;                            // from the process-wide channel counter
  Ref<NetMessage> _current;                // the message being sent now
};
