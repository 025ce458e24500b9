// The small socket handle of the transport (one descriptor, closed on destruction) and the
// address functions that peers, clients and session enumeration share.
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

// One socket descriptor (-1 when closed).
class NetSocket
{
public:
  NetSocket() = default;
  ~NetSocket() { Close(); }
  NetSocket(const NetSocket &) = delete;
  NetSocket &operator=(const NetSocket &) = delete;

  // Kind of socket for Create.
  static constexpr int32_t KindStream = 1;
  static constexpr int32_t KindDatagram = 0;

  // Closes any socket held, then creates a TCP stream socket (KindStream) or a UDP datagram
  // socket (any other kind); true on success.
  bool Create(int32_t kind);
  // Closes the socket when one is open.
  void Close();
  // Binds to the IPv4 address; true on success.
  bool Bind(const sockaddr_in &address);
  // Makes every later call return at once.
  bool SetNonBlocking();
  // One sendto with flags 0; answers its result.
  long SendTo(const void *bytes, size_t length, const sockaddr_in &address);
  // One recvfrom with flags 0 into buffer; answers its result (-1 on error or nothing).
  long ReceiveFrom(void *buffer, size_t size, sockaddr_in &from);
  // The descriptor (-1 when closed).
  int Descriptor() const { return _socket; }
  // Takes over descriptor (closing any held before).
  void Adopt(int descriptor);
  // Hands the descriptor to the caller; the handle is closed afterwards.
  int Detach();

private:
  int _socket = -1;
};

// address = the IPv4 address of host (dotted, else looked up by name) and port; a null or
// empty host gives 255.255.255.255. False only when the name cannot be resolved.
bool ResolveAddress(sockaddr_in &address, const char *host, int32_t port);
// address = the machine's IPv4 address (the first found for its own host name, else the
// host name read as a dotted address) and port. False when neither gives an address.
bool GetLocalHostAddress(sockaddr_in &address, int32_t port);
// The machine's host name (its official name when the resolver knows it), at most length - 1
// characters, terminated. False for a null buffer or when the name cannot be read.
bool GetLocalHostName(char *buffer, size_t length);
