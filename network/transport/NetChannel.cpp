#include "network/transport/NetChannel.h"

#include "network/transport/NetPeer.h"

#include <atomic>
#include <cstdio>

namespace NetChannelFile
{
std::atomic<uint32_t> NextChannelId{0};
std::atomic<uint32_t> NextPeerId{0};
const char *LocalText = "local channel (DirectChannel)";
} // namespace NetChannelFile

NetPeer::NetPeer(NetPool *pool) : _pool(pool), _id(NetChannelFile::NextPeerId.fetch_add(1)) {}

NetPeer::~NetPeer() { _defaultChannel.Free(); }

char *NetPeer::GetAddressText(char *buffer, size_t size) const
{
  sockaddr_in address;
  GetLocalAddress(address);
  const uint8_t *b = reinterpret_cast<const uint8_t *>(&address.sin_addr.s_addr);
  std::snprintf(buffer, size, "%u.%u.%u.%u:%u", b[0], b[1], b[2], b[3], unsigned(ntohs(address.sin_port)));
  return buffer;
}

NetChannel::NetChannel() : _id(NetChannelFile::NextChannelId.fetch_add(1)) {}

NetChannel::~NetChannel()
{
  _current.Free();
  _handlers.Clear();
}

char *NetChannel::GetAddressText(char *buffer, size_t size) const
{
  std::snprintf(buffer, size, "%s", NetChannelFile::LocalText);
  return buffer;
}

char *NetChannel::GetStatusText(char *buffer, size_t size) const
{
  std::snprintf(buffer, size, "%s", NetChannelFile::LocalText);
  return buffer;
}

void NetChannel::SetDefaultHandler(NetMessageCallback callback, void *userData)
{
  // The network thread reads the handler under the lock while it delivers.
  ScopeLock<Mutex> lock(_lock);
  _defaultCallback = callback;
  _defaultUserData = userData;
}

void NetChannel::AddHandler(const MessageHandler &handler)
{
  ScopeLock<Mutex> lock(_lock);
  for (int32_t i = 0; i < _handlers.Size(); i++)
    if (_handlers[i]._mask == handler._mask && _handlers[i]._value == handler._value)
    {
      _handlers.Delete(i);
      break;
    }
  _handlers.Add(handler);
}

bool NetChannel::RemoveHandler(const MessageHandler &handler)
{
  ScopeLock<Mutex> lock(_lock);
  for (int32_t i = 0; i < _handlers.Size(); i++)
    if (_handlers[i]._mask == handler._mask && _handlers[i]._value == handler._value)
    {
      _handlers.Delete(i);
      return true;
    }
  return false;
}

void NetChannel::FindHandler(uint16_t flags, NetMessageCallback &callback, void *&userData) const
{
  callback = _defaultCallback;
  userData = _defaultUserData;
  for (int32_t i = 0; i < _handlers.Size(); i++)
    if ((flags & _handlers[i]._mask) == _handlers[i]._value)
    {
      callback = _handlers[i]._callback;
      userData = _handlers[i]._userData;
      return;
    }
}
