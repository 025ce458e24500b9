// Test helpers of the transport server and peer suites: a capture of the transport log that
// leaves the clock alone (real threads run), a bare UDP socket on a loopback address that
// speaks the datagram format by hand, and the control messages a client sends.
#pragma once

#include "network/transport/NetLogger.h"
#include "network/transport/DatagramHeader.h"
#include "network/transport/NetServer.h"
#include "tests/network/transport/TransportLogCapture.h"
#include "tests/support/UdpPorts.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Polls done() every millisecond for at most ms milliseconds.
inline bool TransportWaitUntil(const std::function<bool()> &done, int ms = 5000)
{
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end)
  {
    if (done())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

// One received datagram.
struct RawDatagram
{
  std::vector<uint8_t> _bytes;
  uint16_t Flags() const { return ReadLE16(_bytes.data() + DatagramFlagsOffset); }
  uint32_t Serial() const { return ReadLE32(_bytes.data() + DatagramSerialOffset); }
  const uint8_t *Data() const { return _bytes.data() + DatagramHeaderSize; }
  uint32_t DataSize() const { return uint32_t(_bytes.size()) - DatagramHeaderSize; }
  uint32_t Word(uint32_t offset) const { return offset + 4 <= DataSize() ? ReadLE32(Data() + offset) : 0; }
};

// A bare UDP socket on a loopback address (ip, host byte order) that builds and reads
// transport datagrams itself.
class RawTransportClient
{
public:
  explicit RawTransportClient(uint32_t ip = INADDR_LOOPBACK, uint16_t port = 0)
  {
    _socket = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(ip);
    address.sin_port = htons(port);
    bind(_socket, reinterpret_cast<sockaddr *>(&address), sizeof(address));
    socklen_t length = sizeof(_address);
    getsockname(_socket, reinterpret_cast<sockaddr *>(&_address), &length);
  }
  ~RawTransportClient() { close(_socket); }
  RawTransportClient(const RawTransportClient &) = delete;
  RawTransportClient &operator=(const RawTransportClient &) = delete;

  uint16_t Port() const { return ntohs(_address.sin_port); }
  const sockaddr_in &Address() const { return _address; }

  // Sends raw bytes to port of 127.0.0.1.
  void SendBytes(const std::vector<uint8_t> &bytes, uint16_t port)
  {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    sendto(_socket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&to), sizeof(to));
  }
  // A datagram with header flags and serial around data; the CRC is written unless broken.
  static std::vector<uint8_t> Datagram(const std::vector<uint8_t> &data, uint16_t flags, uint32_t serial,
                                       bool brokenCrc = false)
  {
    std::vector<uint8_t> bytes(DatagramHeaderSize + data.size());
    WriteLE16(bytes.data(), uint16_t(bytes.size()));
    WriteLE16(bytes.data() + DatagramFlagsOffset, flags);
    WriteLE32(bytes.data() + DatagramSerialOffset, serial);
    WriteLE32(bytes.data() + DatagramAckSerialOffset, 1);
    if (!data.empty())
      std::memcpy(bytes.data() + DatagramHeaderSize, data.data(), data.size());
    StampDatagramCrc(bytes.data());
    if (brokenCrc)
      bytes[DatagramCrcOffset] ^= 0x5a;
    return bytes;
  }
  // Sends data in a datagram to the server's port.
  void Send(const std::vector<uint8_t> &data, uint16_t flags, uint16_t port)
  {
    SendBytes(Datagram(data, flags, _nextSerial++), port);
  }
  // The next received datagram whose data passes accept (null: any), waiting at most ms.
  bool Receive(RawDatagram &out, const std::function<bool(const RawDatagram &)> &accept, int ms = 3000)
  {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;)
    {
      int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
      if (left < 0)
        return false;
      pollfd wait{_socket, POLLIN, 0};
      if (poll(&wait, 1, left) != 1)
        return false;
      uint8_t buffer[4096];
      long n = recv(_socket, buffer, sizeof(buffer), 0);
      if (n < long(DatagramHeaderSize))
        continue;
      out._bytes.assign(buffer, buffer + n);
      if (!accept || accept(out))
        return true;
    }
  }
  // The next control message of data starting with magic.
  bool ReceiveControl(RawDatagram &out, uint32_t magic, int ms = 3000)
  {
    return Receive(out, [magic](const RawDatagram &d) { return d.DataSize() >= 4 && d.Word(0) == magic; }, ms);
  }
  // Sends a connection request (of program version, actual and required) and answers the
  // result and id of the answer (-1: none).
  int32_t Connect(uint16_t port, int32_t proposed, const char *name = "Player", const char *password = "",
                  int32_t *id = nullptr, int ms = 3000, int32_t version = 0)
  {
    Send(ConnectRequest(proposed, name, password, "", version, version), MsgFlagControl | MsgFlagToDefault, port);
    RawDatagram answer;
    if (!ReceiveControl(answer, MagicConnectAnswer, ms))
      return -1;
    if (id)
      *id = int32_t(answer.Word(8));
    return int32_t(answer.Word(4));
  }

  // A connection request (182 bytes); text fields are copied as given, at most their size.
  static std::vector<uint8_t> ConnectRequest(int32_t proposed, const std::string &name, const std::string &password,
                                             const std::string &mods = "", int32_t actual = 0, int32_t required = 0,
                                             uint16_t flags = 0, uint32_t application = NetApplicationMagic)
  {
    std::vector<uint8_t> data(ConnectRequestSize, 0);
    WriteLE32(data.data(), MagicConnectRequest);
    WriteLE32(data.data() + 4, application);
    std::memcpy(data.data() + ConnectNameOffset, name.data(), std::min<size_t>(name.size(), 40));
    std::memcpy(data.data() + ConnectPasswordOffset, password.data(), std::min<size_t>(password.size(), 40));
    std::memcpy(data.data() + ConnectModsOffset, mods.data(), std::min<size_t>(mods.size(), 80));
    WriteLE32(data.data() + ConnectActualOffset, uint32_t(actual));
    WriteLE32(data.data() + ConnectRequiredOffset, uint32_t(required));
    WriteLE16(data.data() + ConnectFlagsOffset, flags);
    WriteLE32(data.data() + ConnectProposedIdOffset, uint32_t(proposed));
    return data;
  }
  // Two words: magic and a value.
  static std::vector<uint8_t> Words(uint32_t magic, uint32_t value)
  {
    std::vector<uint8_t> data(8);
    WriteLE32(data.data(), magic);
    WriteLE32(data.data() + 4, value);
    return data;
  }

  uint32_t _nextSerial = 1; // serial of the next datagram sent with Send

private:
  int _socket = -1;
  sockaddr_in _address{};
};
