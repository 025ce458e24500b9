// NetPool: the registry through which the transport creates and finds its peers (by local
// port) and channels (by remote address), and PeerChannelFactory, through which the pool
// and the peers make them; PeerChannelFactoryUDP binds UDP sockets on the first free port
// of a port mask and builds NetPeerUDP peers and NetChannelBasic channels.
#pragma once

#include "core/BitMask.h"
#include "core/RefCountSafe.h"
#include "network/transport/NetPeerUDP.h"

#include <cstdint>

class NetPool;

class PeerChannelFactory : public RefCountSafe
{
public:
  // A new peer on the first free port of mask (the pool's mask when null), not counted; null
  // on failure.
  virtual NetPeer *CreatePeer(NetPool *pool, const BitMask *mask, ForeignDatagramHook hook) = 0;
  // A new closed channel, not counted; defaultChannel for a peer's connectionless channel.
  virtual NetChannel *CreateChannel(NetPool *pool, bool defaultChannel) = 0;
};

class PeerChannelFactoryUDP : public PeerChannelFactory
{
public:
  // Binds a UDP socket (broadcast allowed, receive buffer from the transport parameters) to
  // the first port of mask that is free and builds a peer on it. A peer whose network
  // thread does not start is no use to anyone: creation then fails too.
  NetPeer *CreatePeer(NetPool *pool, const BitMask *mask, ForeignDatagramHook hook) override;
  NetChannel *CreateChannel(NetPool *pool, bool defaultChannel) override;
};

// Key rule of the pool's peer set: the local port.
struct NetPeerPortKey
{
  static uint64_t GetKey(const NetPeer &peer) { return peer.GetPort(); }
};

// Key rule of the pool's channel set: the channel number, which stays when a reconnection
// moves the channel to another address (look-ups by address go through the set).
struct NetChannelIdKey
{
  static uint64_t GetKey(const NetChannel &channel) { return channel.GetId(); }
};

class NetPool : public RefCountSafe
{
public:
  // Keeps the factory and a copy of the mask (when given).
  NetPool(PeerChannelFactory *factory, const BitMask *mask);
  ~NetPool() override;

  virtual const BitMask *GetPortMask() const;
  virtual PeerChannelFactory *GetFactory() const { return _factory.GetRef(); }
  // A new peer through the factory, registered under its port; not counted for the caller.
  virtual NetPeer *CreatePeer(const BitMask *mask, ForeignDatagramHook hook);
  virtual NetPeer *FindPeer(uint16_t port);
  // Closes the peer and forgets it.
  virtual void RemovePeer(NetPeer *peer);
  // A new channel opened on peer (the first peer when null) towards address, registered
  // under the address; null when it cannot be made or opened.
  virtual NetChannel *CreateChannel(const sockaddr_in &address, NetPeer *peer);
  virtual NetChannel *FindChannel(const sockaddr_in &address);
  // The default channel of the first peer.
  virtual NetChannel *GetDefaultChannel();
  // Closes the channel and forgets it.
  virtual void RemoveChannel(NetChannel *channel);

  // Peers and channels registered (for diagnostics and tests).
  uint32_t GetPeerCount() const { return _peers.Count(); }
  uint32_t GetChannelCount() const { return _channelSet.Count(); }

private:
  // The port mask kept by the pool.
  class PortMask : public RefCountSafe
  {
  public:
    BitMask _bits;
  };
  // The first peer in bucket order (null when none).
  Ref<NetPeer> FirstPeer();

  Ref<PeerChannelFactory> _factory;
  Ref<PortMask> _mask;
  RefHashSet<NetPeer, NetPeerPortKey> _peers;
  RefHashSet<NetChannel, NetChannelIdKey> _channelSet;
};

// A port mask of count ports from first in steps of step.
void MakePortComb(BitMask &mask, int32_t first, int32_t count, int32_t step);
