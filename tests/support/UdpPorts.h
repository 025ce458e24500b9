// UDP ports for tests and benchmarks that run servers and peers side by side on one machine.
#pragma once

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A UDP port of this machine that is free now on every address (the system's pick).
inline int32_t FreeUdpPort()
{
  int s = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  bind(s, reinterpret_cast<sockaddr *>(&address), sizeof(address));
  socklen_t length = sizeof(address);
  getsockname(s, reinterpret_cast<sockaddr *>(&address), &length);
  close(s);
  return ntohs(address.sin_port);
}

// A UDP socket holding port on every address, so that whoever comes next finds it taken;
// -1 when it is taken already.
inline int HoldUdpPort(int32_t port)
{
  int s = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  if (bind(s, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0)
  {
    close(s);
    return -1;
  }
  return s;
}
