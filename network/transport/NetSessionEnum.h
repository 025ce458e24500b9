// NetSessionEnum: finds hosted sessions by sending enumeration requests from the
// client-side peer to a comb of 15 ports of the broadcast address, the own machine and
// given hosts, and keeps the answers of at most 16 servers with smoothed round-trip times.
#pragma once

#include "core/Mutex.h"
#include "network/transport/NetServer.h"
#include "network/transport/NetTranspSessionEnum.h"

#include <netinet/in.h>

#include <atomic>
#include <cstdint>

class NetMessage;
class ParamEntry;

class NetSessionEnum : public NetTranspSessionEnum
{
public:
  static constexpr int32_t MaxSessions = 16;
  static constexpr int32_t PortsPerHost = 15;
  static constexpr int32_t PortStep = 12;
  // A server that answered this recently (ms) is not asked again.
  static constexpr uint32_t ReaskInterval = 4000;
  // Sessions whose last answer is older (ms) leave the list.
  static constexpr uint32_t SessionLife = 15000;

  // Becomes the current enumeration.
  NetSessionEnum();
  ~NetSessionEnum() override;

  bool Init(uint32_t applicationMagic) override;
  bool IsSearching() override { return _searching.load(); }
  bool StartSearch(const RefString &host, int32_t port, const AutoArray<SessionSearchHost> *hosts) override;
  void StopSearch() override { _searching = false; }
  int32_t GetSessionCount() override;
  void GetSessions(AutoArray<SessionInfo> &sessions) override;
  RefString MakeAddressText(const RefString &host, int32_t port) override;
  void ClearSessions() override;

  // Takes an enumeration answer; false when the message is none.
  bool HandleAnswer(NetMessage *message);

protected:
  // Sends one enumeration request to address.
  virtual void SendRequest(const sockaddr_in &address);

private:
  // One server found: the answer's fields at their offsets, then the address.
  struct Entry
  {
    uint8_t _fields[SessionDescriptionSize] = {};
    char _addressText[32] = {};
    uint32_t _address = 0; // network order
    uint32_t _lastAnswer = 0;
    uint32_t _roundTrip = 0;
  };
  // Asks address (port: the comb's base) unless a server there answered lately; true when
  // asked.
  bool Query(uint32_t address, int32_t port);
  // Resolves host text ("host" or "host:port") with base port; false when it cannot be.
  bool QueryHost(const char *host, int32_t port);

  Entry _sessions[MaxSessions];
  int32_t _count = 0;
  Mutex _mutex;
  std::atomic<bool> _searching{false};
  uint32_t _applicationMagic = 0;
};

// Loads the "sockets" parameters of settings, installs them and makes an enumeration.
NetSessionEnum *CreateNetSessionEnum(const ParamEntry &settings);
// The control handler of the client-side peer: hands enumeration answers to the current
// enumeration.
int32_t SessionEnumControlReceive(NetMessage *message, int32_t event, void *userData);
