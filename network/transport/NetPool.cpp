#include "network/transport/NetPool.h"

#include "network/transport/NetLogger.h"
#include "network/transport/NetChannelBasic.h"
#include "network/transport/NetTransportParams.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

NetPeer *PeerChannelFactoryUDP::CreatePeer(NetPool *pool, const BitMask *mask, ForeignDatagramHook hook)
{
  if (!mask && pool)
    mask = pool->GetPortMask();
  if (!mask)
    return nullptr;
  int32_t port = mask->FirstSetBit();
  if (port < 0 || port > 65535)
    return nullptr;
  int socket = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (socket < 0)
  {
    NetLogLine("Fac:cp: socket() failed!");
    return nullptr;
  }
  int on = 1;
  if (setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) != 0)
  {
    NetLogLine("Fac:cp: setsockopt(SO_BROADCAST) failed!");
    close(socket);
    return nullptr;
  }
  int receiveSize = GetTransportParams()->_values._rcvBufSize;
  setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &receiveSize, sizeof(receiveSize));
  int receiveRead = 0, sendRead = 0;
  socklen_t length = sizeof(receiveRead);
  if (getsockopt(socket, SOL_SOCKET, SO_RCVBUF, &receiveRead, &length) != 0)
  {
    NetLogLine("Fac:cp: getsockopt(SO_RCVBUF) failed!");
    receiveRead = 0;
  }
  length = sizeof(sendRead);
  if (getsockopt(socket, SOL_SOCKET, SO_SNDBUF, &sendRead, &length) != 0)
  {
    NetLogLine("Fac:cp: getsockopt(SO_SNDBUF) failed!");
    sendRead = 0;
  }
  for (; port >= 0 && port <= 65535; port = mask->NextSetBit(port))
  {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0)
      continue;
    NetLogLine("Fac:cp(%d,%u,%d,%d)", port, 0u, receiveRead, sendRead);
    NetPeerUDP *peer = new NetPeerUDP(socket, uint16_t(port), pool, hook);
    if (!peer->IsRunning())
    {
      NetLogLine("Fac:cp: the network thread of port %d did not start!", port);
      Ref<NetPeerUDP> dropped = peer;
      dropped->Close(); // closes the socket; the peer goes with the last reference
      return nullptr;
    }
    return peer;
  }
  close(socket);
  NetLogLine("Fac:cp: no free ports are available!");
  return nullptr;
}

NetChannel *PeerChannelFactoryUDP::CreateChannel(NetPool *, bool defaultChannel)
{
  return new NetChannelBasic(defaultChannel);
}

NetPool::NetPool(PeerChannelFactory *factory, const BitMask *mask) : _factory(factory)
{
  if (mask)
  {
    _mask = new PortMask;
    _mask->_bits.Copy(*mask);
  }
}

const BitMask *NetPool::GetPortMask() const { return _mask ? &_mask->_bits : nullptr; }

NetPool::~NetPool()
{
  _channelSet.Clear();
  _peers.Clear();
  _mask.Free();
  _factory.Free();
}

NetPeer *NetPool::CreatePeer(const BitMask *mask, ForeignDatagramHook hook)
{
  if (!_factory)
    return nullptr;
  NetPeer *peer = _factory->CreatePeer(this, mask, hook);
  if (peer)
    _peers.Insert(peer);
  return peer;
}

NetPeer *NetPool::FindPeer(uint16_t port) { return _peers.Find(port).GetRef(); }

void NetPool::RemovePeer(NetPeer *peer)
{
  if (!peer)
    return;
  Ref<NetPeer> keep = peer;
  peer->Close();
  Ref<NetPeer> found = _peers.Find(peer->GetPort());
  if (found.GetRef() == peer)
    _peers.Remove(peer->GetPort());
}

Ref<NetPeer> NetPool::FirstPeer()
{
  uint32_t position = 0;
  return _peers.Next(position);
}

NetChannel *NetPool::CreateChannel(const sockaddr_in &address, NetPeer *peer)
{
  Ref<NetPeer> chosen = peer ? Ref<NetPeer>(peer) : FirstPeer();
  if (!chosen || !_factory)
    return nullptr;
  Ref<NetChannel> channel = _factory->CreateChannel(this, false);
  if (!channel)
    return nullptr;
  if (channel->Open(chosen.GetRef(), address) != 1)
    return nullptr;
  _channelSet.Insert(channel.GetRef());
  return channel.GetRef();
}

NetChannel *NetPool::FindChannel(const sockaddr_in &address)
{
  uint64_t key = NetAddressKey(address);
  uint32_t position = 0;
  while (Ref<NetChannel> channel = _channelSet.Next(position))
    if (NetChannelAddressKey::GetKey(*channel) == key)
      return channel.GetRef();
  return nullptr;
}

NetChannel *NetPool::GetDefaultChannel()
{
  Ref<NetPeer> peer = FirstPeer();
  return peer ? peer->GetDefaultChannel() : nullptr;
}

void NetPool::RemoveChannel(NetChannel *channel)
{
  if (!channel)
    return;
  Ref<NetChannel> keep = channel;
  channel->Close();
  Ref<NetChannel> found = _channelSet.Find(channel->GetId());
  if (found.GetRef() == channel)
    _channelSet.Remove(channel->GetId());
}

void MakePortComb(BitMask &mask, int32_t first, int32_t count, int32_t step)
{
  mask.Clear();
  for (int32_t i = 0; i < count; i++)
    if (first + i * step >= 0 && first + i * step <= 65535)
      mask.SetBit(first + i * step);
}
