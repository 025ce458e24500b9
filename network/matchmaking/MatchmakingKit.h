// The matchmaking kit as the program sees it: NAT negotiation on a game socket, the
// receivers of the kit's NAT-negotiation and query datagrams that arrive on the game port,
// and the query and reporting through which a server announces itself and answers the
// service's questions about its keys and players with callbacks.
// No kit is installed on this machine: the null kit fails every negotiation and the
// reporting's initialisation, contacts nobody, and counts and drops the datagrams handed
// to it.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstdint>

// The end of a NAT negotiation: result 0 when it succeeded, else the kit's failure; address
// is the negotiated remote end when the kit gives one, else null.
using NatNegotiationDone = void (*)(int32_t result, const sockaddr_in *address, void *context);

// Key types of the query and reporting callbacks.
enum MatchmakingKeyType : int32_t
{
  MatchmakingServerKey = 0,
  MatchmakingPlayerKey = 1,
  MatchmakingTeamKey = 2,
};

// The kit's buffer of one key's value: the callback writes exactly one value.
class IMatchmakingValueBuffer
{
public:
  virtual ~IMatchmakingValueBuffer() = default;
  virtual void AddString(const char *text) = 0;
  virtual void AddInt(int32_t value) = 0;
};

// The kit's buffer of key ids, filled by the key-list callback.
class IMatchmakingKeyBuffer
{
public:
  virtual ~IMatchmakingKeyBuffer() = default;
  virtual void AddKey(int32_t key) = 0;
};

// The callbacks of query and reporting; user is the data given at initialisation.
struct MatchmakingReportCallbacks
{
  void (*serverKey)(int32_t key, IMatchmakingValueBuffer &buffer, void *user) = nullptr;
  void (*playerKey)(int32_t key, int32_t index, IMatchmakingValueBuffer &buffer, void *user) = nullptr;
  void (*teamKey)(int32_t key, int32_t index, IMatchmakingValueBuffer &buffer, void *user) = nullptr;
  void (*keyList)(int32_t keyType, IMatchmakingKeyBuffer &buffer, void *user) = nullptr;
  int32_t (*count)(int32_t keyType, void *user) = nullptr;
  // The kit's error: its code and its own text (data, never a format).
  void (*error)(int32_t code, const char *message, void *user) = nullptr;
};

// What the kit calls when the service asks the server to NAT-negotiate with a client
// (cookie), and when the master server tells the server its public address (IPv4 and port,
// network order).
using MatchmakingNatRequest = void (*)(int32_t cookie, void *user);
using MatchmakingPublicAddress = void (*)(uint32_t ip, uint16_t port, void *user);

// What the server gives the kit when it starts query and reporting.
struct MatchmakingReportSetup
{
  int socket = -1;                 // the game's UDP socket; -1 without one
  uint16_t port = 0;               // the game port; 0 without a transport
  const char *gameName = nullptr;  // the game's name towards the service
  const char *secretKey = nullptr; // the game's secret key
  bool isPublic = false;           // announce the server to the master server
  bool natNegotiate = false;       // accept NAT negotiations
  MatchmakingReportCallbacks callbacks;
  void *user = nullptr;            // passed to every callback
};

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
  // Starts a NAT negotiation with cookie on socket as clientIndex (0 the side that asked, 1
  // the other); 0 when started, else the kit's error. done is called once, from Think or a
  // received datagram (under the kit mutex), unless the negotiation is cancelled first.
  virtual int32_t BeginNegotiation(int socket, int32_t cookie, int32_t clientIndex, NatNegotiationDone done,
                                   void *context) = 0;
  // Lets the kit work on its negotiations (called under the kit mutex).
  virtual void Think() = 0;
  // Cancels the negotiation with cookie; its done is not called afterwards (under the kit mutex).
  virtual void CancelNegotiation(int32_t cookie) = 0;

  // --- Query and reporting of a server ---
  // Registers a key id with its name (before InitReporting).
  virtual void RegisterKey(int32_t key, const char *name) = 0;
  // The master server's host name (at most 63 characters are kept); before InitReporting.
  virtual void SetMasterServer(const char *host) = 0;
  // Starts query and reporting; 0 when it runs, else the kit's error.
  virtual int32_t InitReporting(const MatchmakingReportSetup &setup) = 0;
  // The callbacks of NAT-negotiation requests and of the public address (after a
  // successful InitReporting).
  virtual void SetNatRequestCallback(MatchmakingNatRequest callback, void *user) = 0;
  virtual void SetPublicAddressCallback(MatchmakingPublicAddress callback, void *user) = 0;
  // Lets the reporting do its pending work (answer queries, send heartbeats).
  virtual void ThinkReporting() = 0;
  // Tells the master server that the server's state changed.
  virtual void SendStateChanged() = 0;
  // Ends query and reporting.
  virtual void ShutdownReporting() = 0;
};

// The kit without a kit behind it.
class NullMatchmakingKit : public IMatchmakingKit
{
public:
  bool IsNatNegotiationPacket(const uint8_t *bytes, uint32_t length) const override;
  void ReceiveNatPacket(const uint8_t *, uint32_t, const sockaddr_in &) override { _natPackets++; }
  void ReceiveQueryPacket(const uint8_t *, uint32_t, const sockaddr_in &) override { _queryPackets++; }
  // Always fails: there is no service to negotiate with.
  int32_t BeginNegotiation(int, int32_t, int32_t, NatNegotiationDone, void *) override
  {
    return NegotiationUnavailable;
  }
  void Think() override {}
  void CancelNegotiation(int32_t) override {}
  void RegisterKey(int32_t, const char *) override {}
  void SetMasterServer(const char *) override {}
  // Always fails: there is no service to report to.
  int32_t InitReporting(const MatchmakingReportSetup &) override { return ReportingUnavailable; }
  void SetNatRequestCallback(MatchmakingNatRequest, void *) override {}
  void SetPublicAddressCallback(MatchmakingPublicAddress, void *) override {}
  void ThinkReporting() override {}
  void SendStateChanged() override {}
  void ShutdownReporting() override {}

  // The error of BeginNegotiation.
  static constexpr int32_t NegotiationUnavailable = 1;
  // The error of InitReporting.
  static constexpr int32_t ReportingUnavailable = 1;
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
