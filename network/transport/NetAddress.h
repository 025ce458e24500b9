// The transport's addresses: 16-byte IPv4 socket addresses (port and address in network
// byte order), their 64-bit table key and their text.
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

// Key of a channel in the tables of peers and pools: remote port << 32 | IPv4 address,
// both in host byte order.
inline uint64_t NetAddressKey(const sockaddr_in &address)
{
  return (uint64_t(ntohs(address.sin_port)) << 32) | uint64_t(ntohl(address.sin_addr.s_addr));
}

// An IPv4 socket address of host (host byte order) and port.
inline sockaddr_in MakeNetAddress(uint32_t host, uint16_t port)
{
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(host);
  return address;
}

// Writes "%u.%u.%u.%u:%u" (address bytes in network order, port in host order) into
// buffer; answers buffer.
char *FormatNetAddress(char *buffer, size_t size, const sockaddr_in &address);
