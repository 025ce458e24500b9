// The matchmaking kit as the transport sees it: NAT negotiation on a client socket, and the
// receivers of the kit's NAT-negotiation and query datagrams that arrive on the game port.
// No kit is installed on this machine: the null kit fails every negotiation and counts and
// drops the datagrams handed to it.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstdint>

// The end of a NAT negotiation: result 0 when it succeeded, else the kit's failure; address
// is the negotiated remote end when the kit gives one, else null.
using NatNegotiationDone = void (*)(int32_t result, const sockaddr_in *address, void *context);

class IMatchmakingKit
{
public:
  virtual ~IMatchmakingKit() = default;
  // Whether bytes (length > 5) begin with the kit's NAT-negotiation magic.
  virtual bool IsNatNegotiationPacket(const uint8_t *bytes, uint32_t length) const = 0;
  // The kit's receiver of NAT-negotiation datagrams (called under the kit mutex).
  virtual void ReceiveNatPacket(const uint8_t *bytes, uint32_t length, const sockaddr_in &from) = 0;
  // The kit's handler of query datagrams.
  virtual void ReceiveQueryPacket(const uint8_t *bytes, uint32_t length, const sockaddr_in &from) = 0;
  // Starts a NAT negotiation with cookie on socket (client index 0); 0 when started, else
  // the kit's error. done is called once, from Think or a received datagram (under the kit
  // mutex), unless the negotiation is cancelled first.
  virtual int32_t BeginNegotiation(int socket, int32_t cookie, NatNegotiationDone done, void *context) = 0;
  // Lets the kit work on its negotiations (called under the kit mutex).
  virtual void Think() = 0;
  // Cancels the negotiation with cookie; its done is not called afterwards (under the kit mutex).
  virtual void CancelNegotiation(int32_t cookie) = 0;
};

// The kit without a kit behind it.
class NullMatchmakingKit : public IMatchmakingKit
{
public:
  bool IsNatNegotiationPacket(const uint8_t *bytes, uint32_t length) const override;
  void ReceiveNatPacket(const uint8_t *, uint32_t, const sockaddr_in &) override { _natPackets++; }
  void ReceiveQueryPacket(const uint8_t *, uint32_t, const sockaddr_in &) override { _queryPackets++; }
  // Always fails: there is no service to negotiate with.
  int32_t BeginNegotiation(int, int32_t, NatNegotiationDone, void *) override
  {
    return NegotiationUnavailable;
  }
  void Think() override {}
  void CancelNegotiation(int32_t) override {}

  // The error of BeginNegotiation.
  static constexpr int32_t NegotiationUnavailable = 1;
  std::atomic<uint32_t> _natPackets{0};   // NAT-negotiation datagrams dropped
  std::atomic<uint32_t> _queryPackets{0}; // query datagrams dropped
};

// The six bytes that begin every NAT-negotiation datagram of the kit.
extern const uint8_t NatNegotiationMagic[6];

// The installed kit (the null kit unless replaced).
IMatchmakingKit &GetMatchmakingKit();
// Installs kit (null restores the null kit); answers the kit before. Not while datagrams
// may arrive.
IMatchmakingKit *SetMatchmakingKit(IMatchmakingKit *kit);
