// PlayerIdentity: what the session knows about one connected player (its transport id, the
// identity its client sends at login, its squad, client state and connection statistics),
// travelling as the Login (type 7) and PlayerUpdate (type 120) messages. LocalPlayerInfoList
// holds the client's local player records, which never travel inside a Login.
#pragma once

#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "network/SquadIdentity.h"
#include "network/formats/NetworkMessage.h"

#include <cstdint>

// One local player of a client on an outside online service.
struct LocalPlayerInfo
{
  int64_t _xuid = 0;          // user id with the outside service
  int32_t _xuidFlags = 0;     // flags of that id
  bool _signedToLive = false; // signed in to that service
};

class LocalPlayerInfoList : public NetworkSimpleObject
{
public:
  using RelocatableTag = void; // one array handle; nothing points at the object
  // Type 230 for every message class.
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  // Moves nothing; 0.
  int32_t TransferMsg(NetworkMessageContext &context) override;

  AutoArray<LocalPlayerInfo> _players;
};

// The player id of the server's own in-process client.
constexpr int32_t PlayerIdentityLocalClient = 2;

class PlayerIdentity : public NetworkSimpleObject
{
public:
  // Strings, arrays and counted references are handles and nothing points into an
  // identity, so a list may move its identities by copying their bytes.
  using RelocatableTag = void;

  // Class -1 (creation): 7 (Login); class 1: 120 (PlayerUpdate); any other class: -1.
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  // Class 1 moves the eight statistics only; any other class the Login members (the
  // address item always 0), and receiving one sets numericId from the leading digits of
  // id. -1 when the context's data is of another class, else 0.
  int32_t TransferMsg(NetworkMessageContext &context) override;
  // name, or "name [nick]" when the player has a squad.
  RefString GetNameWithSquad() const;

  int32_t _dpnid = 0;             // transport id; 2 is the server's own client
  int32_t _playerid = 0;          // number of the player in the session
  uint64_t _numericId = 0;        // leading decimal digits of _id (modulo 2^64); 0 without
  LocalPlayerInfoList _localPlayers;
  uint8_t _voiceAddress[16] = {}; // IPv4 socket address for direct voice; never transferred
  RefString _id;                  // unique id string (decimal digits)
  RefString _name;
  RefString _face;                // face class, or "custom"
  RefString _glasses;
  RefString _speaker;
  float _pitch = 0;               // voice pitch
  Ref<SquadIdentity> _squad;      // verified squad, null when none
  RefString _squadURL;            // squad page address as the client sent it
  RefString _fullname;
  RefString _email;
  RefString _icq;
  RefString _remark;
  int32_t _filesCount = 0;        // files the client reported at login
  bool _kicked = false;           // a kick has started
  int32_t _kickTime = 0;          // global tick (ms) at which a kicked player is dropped
  int32_t _clientState = 0;       // client state by number
  int32_t _version = 0;           // version of the player's program
  int32_t _minPing = 0, _avgPing = 0, _maxPing = 0;                // round-trip times, ms
  int32_t _minBandwidth = 0, _avgBandwidth = 0, _maxBandwidth = 0; // bandwidth estimates
  // The connection figures a new identity starts with until measured: pings 10/100/1000 ms,
  // bandwidths 14/28/33.
  void SetStartingConnectionFigures()
  {
    _minPing = 10, _avgPing = 100, _maxPing = 1000;
    _minBandwidth = 14, _avgBandwidth = 28, _maxBandwidth = 33;
  }
  int32_t _desync = 0;            // desynchronisation, 0 to 100000
  int32_t _rights = 0;            // rights bits (2 or 4: administrator)
  int32_t _voiceConnection = 0;   // 0 not set, 1 direct, 2 through NAT negotiation; never transferred
};

// The value of the decimal digits at the start of id (modulo 2^64); 0 when id does not
// begin with a digit.
uint64_t PlayerIdentityNumericId(const char *id);
