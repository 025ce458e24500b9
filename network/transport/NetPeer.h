// NetPeer: one local UDP endpoint of the transport, shared by any number of channels, each
// a logical connection to one remote address; the UDP peer implements it.
#pragma once

#include "core/Mutex.h"
#include "core/RefCountSafe.h"

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

class NetChannel;
class NetPool;
struct SendQueueStatistics;

class NetPeer : public RefCountSafe
{
public:
  // Takes the next peer number; port 0, no default channel.
  explicit NetPeer(NetPool *pool);
  // Releases the default channel.
  ~NetPeer() override;
  NetPeer(const NetPeer &) = delete;
  NetPeer &operator=(const NetPeer &) = delete;

  // The pool of peers and channels that made the peer.
  virtual NetPool *GetPool() const { return _pool; }
  // The local UDP port.
  virtual uint16_t GetPort() const { return _port; }
  // The local socket address.
  virtual void GetLocalAddress(sockaddr_in &address) const = 0;
  // "%u.%u.%u.%u:%u" of the local address, written into buffer; answers buffer.
  virtual char *GetAddressText(char *buffer, size_t size) const;
  // The peer number ("Pe(%u)" in the transport log).
  virtual uint32_t GetId() const { return _id; }
  // The socket handle.
  virtual int GetSocket() const = 0;
  // The channel of connectionless traffic (may be null).
  virtual NetChannel *GetDefaultChannel() const { return _defaultChannel.GetRef(); }
  // Registers channel under its remote address; false when the address is taken.
  virtual bool AddChannel(const sockaddr_in &address, NetChannel *channel) = 0;
  virtual void RemoveChannel(NetChannel *channel) = 0;
  virtual NetChannel *FindChannel(const sockaddr_in &address) = 0;
  // Largest data size of one message.
  virtual uint32_t GetMaxPayload() const { return 1438; }
  virtual void Close() = 0;
  // Hook called for every accepted datagram.
  virtual void OnDatagramReceived(const uint8_t *datagram, const sockaddr_in &from) = 0;
  // Sends one datagram (length from its header), writing its crc field; true when sent.
  virtual bool SendDatagram(uint8_t *datagram, const sockaddr_in &to) = 0;
  // Cancels the queued messages of every channel.
  virtual void CancelAllMessages() = 0;
  // Writes the size (24) and five zeros into record when given; answers 24.
  virtual uint32_t ResetSendStatistics(SendQueueStatistics *record) = 0;

protected:
  Mutex _lock;                     // the peer lock (recursive)
  NetPool *_pool;                  // the owning pool; not counted
  uint16_t _port = 0;              // local UDP port
  Ref<NetChannel> _defaultChannel; // none until the UDP peer opens it
  uint32_t _id;                    // from the process-wide peer counter
};
