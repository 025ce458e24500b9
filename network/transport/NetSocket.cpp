#include "network/transport/NetSocket.h"

#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

bool NetSocket::Create(int32_t kind)
{
  Close();
  _socket = kind == KindStream ? socket(AF_INET, SOCK_STREAM, IPPROTO_TCP) : socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  return _socket >= 0;
}

void NetSocket::Close()
{
  if (_socket >= 0)
    close(_socket);
  _socket = -1;
}

bool NetSocket::Bind(const sockaddr_in &address)
{
  return _socket >= 0 && bind(_socket, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
}

bool NetSocket::SetNonBlocking()
{
  int on = 1;
  return _socket >= 0 && ioctl(_socket, FIONBIO, &on) == 0;
}

long NetSocket::SendTo(const void *bytes, size_t length, const sockaddr_in &address)
{
  if (_socket < 0)
    return -1;
  return long(sendto(_socket, bytes, length, 0, reinterpret_cast<const sockaddr *>(&address), sizeof(address)));
}

long NetSocket::ReceiveFrom(void *buffer, size_t size, sockaddr_in &from)
{
  if (_socket < 0)
    return -1;
  socklen_t length = sizeof(from);
  std::memset(&from, 0, sizeof(from));
  return long(recvfrom(_socket, buffer, size, 0, reinterpret_cast<sockaddr *>(&from), &length));
}

void NetSocket::Adopt(int descriptor)
{
  Close();
  _socket = descriptor;
}

int NetSocket::Detach()
{
  int descriptor = _socket;
  _socket = -1;
  return descriptor;
}

namespace NetSocketFile
{
// The first IPv4 address the resolver finds for name (host byte order untouched: network
// order as stored in the address); false when none.
bool LookUp(const char *name, in_addr &found)
{
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo *list = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &list) != 0 || !list)
    return false;
  bool ok = false;
  for (addrinfo *i = list; i; i = i->ai_next)
    if (i->ai_family == AF_INET && i->ai_addrlen >= sizeof(sockaddr_in))
    {
      found = reinterpret_cast<const sockaddr_in *>(i->ai_addr)->sin_addr;
      ok = true;
      break;
    }
  freeaddrinfo(list);
  return ok;
}
} // namespace NetSocketFile

bool ResolveAddress(sockaddr_in &address, const char *host, int32_t port)
{
  std::memset(&address, 0, sizeof(address));
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  if (!host || !*host)
  {
    address.sin_addr.s_addr = INADDR_BROADCAST;
    return true;
  }
  if (inet_pton(AF_INET, host, &address.sin_addr) == 1)
    return true;
  return NetSocketFile::LookUp(host, address.sin_addr);
}

bool GetLocalHostAddress(sockaddr_in &address, int32_t port)
{
  std::memset(&address, 0, sizeof(address));
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  char name[256];
  if (gethostname(name, sizeof(name)) != 0)
    return false;
  name[sizeof(name) - 1] = 0;
  if (NetSocketFile::LookUp(name, address.sin_addr))
    return true;
  return inet_pton(AF_INET, name, &address.sin_addr) == 1;
}

bool GetLocalHostName(char *buffer, size_t length)
{
  if (!buffer || length == 0)
    return false;
  char name[256];
  if (gethostname(name, sizeof(name)) != 0)
    return false;
  name[sizeof(name) - 1] = 0;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_flags = AI_CANONNAME;
  addrinfo *list = nullptr;
  const char *chosen = name;
  if (getaddrinfo(name, nullptr, &hints, &list) == 0 && list && list->ai_canonname)
    chosen = list->ai_canonname;
  size_t n = std::strlen(chosen);
  if (n > length - 1)
    n = length - 1;
  std::memcpy(buffer, chosen, n);
  buffer[n] = 0;
  if (list)
    freeaddrinfo(list);
  return true;
}
