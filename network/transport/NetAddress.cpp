#include "network/transport/NetAddress.h"

#include <cstdio>

char *FormatNetAddress(char *buffer, size_t size, const sockaddr_in &address)
{
  const uint8_t *b = reinterpret_cast<const uint8_t *>(&address.sin_addr.s_addr);
  std::snprintf(buffer, size, "%u.%u.%u.%u:%u", b[0], b[1], b[2], b[3], unsigned(ntohs(address.sin_port)));
  return buffer;
}
