// NetTranspSessionEnum: session enumeration as the network manager sees it: searches on
// hosts and ports, and the list of sessions found with their round-trip times.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"

#include <cstdint>

// One session as the network manager receives it.
struct SessionInfo
{
  using RelocatableTag = void; // handles and numbers

  RefString _address; // "%s:%u" of the server's address and port
  RefString _name;
  int32_t _lastAnswer = 0; // ms of the transport clock
  int32_t _actualVersion = 0;
  int32_t _requiredVersion = 0;
  bool _password = false;
  bool _flag1 = false;
  bool _flag2 = false;
  bool _flag3 = false;
  RefString _text8;
  RefString _localizedText; // in the reader's language
  RefString _text16;
  int32_t _value1 = 0;
  int32_t _roundTrip = 0; // ms
  int32_t _playerCount = 0;
  int32_t _maxPlayers = 0;
  int32_t _value4 = 0;
  RefString _separator;
  RefString _mods;
  bool _equalMods = false;
  bool _modsDiffer = false; // equal mods required and the mod lists differ (set by the manager)
  int32_t _value2 = 0;
  int32_t _value3 = 0;
  RefString _text;
  int32_t _value = 0;
  bool _versionTooOld = false; // the session runs a version before this program's
  bool _versionTooNew = false; // the session requires a version after this program's

  // Sets the two version flags from the session's version numbers.
  void CheckVersion();
};

// One further host to search: host text ("host" or "host:port") and base port.
struct SessionSearchHost
{
  using RelocatableTag = void;
  RefString _host;
  int32_t _port = 0;
};

class NetTranspSessionEnum
{
public:
  virtual ~NetTranspSessionEnum() = default;
  virtual bool Init(uint32_t applicationMagic) = 0;
  virtual bool IsSearching() = 0;
  // Asks host (empty: the broadcast and the own address) on port's comb, then every host of
  // hosts; true when at least one address was asked.
  virtual bool StartSearch(const RefString &host, int32_t port,
                           const AutoArray<SessionSearchHost> *hosts) = 0;
  virtual void StopSearch() = 0;
  virtual int32_t GetSessionCount() = 0;
  // The sessions that answered in the last 15 s.
  virtual void GetSessions(AutoArray<SessionInfo> &sessions) = 0;
  virtual RefString MakeAddressText(const RefString &host, int32_t port) = 0;
  virtual void ClearSessions() = 0;
};
