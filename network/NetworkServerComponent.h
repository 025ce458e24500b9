// The server component: answers the registry's formats for every type and sends them to
// each new player, who decodes everything after that with them.
// Stand-in: a player record is its id, name and client state only; no message handlers
// yet, decoded messages go to OnReceived.
#pragma once

#include "network/NetworkComponent.h"

class NetworkServer : public NetworkComponent
{
public:
  NetworkServer() = default;

  // Sends the formats of types 4 to 241 to player as guaranteed format messages; false when
  // one could not be sent or queued.
  // A known player's client state reaches 2 once its formats are sent.
  bool SendFormats(int32_t player);

  // The players the server knows: a new one starts in client state 0.
  void AddPlayer(int32_t player, const char *name);
  void RemovePlayer(int32_t player);
  // The client state of player; -1 when the player is not known.
  int32_t GetClientState(int32_t player) const;
  void SetClientState(int32_t player, int32_t state);
  const char *FindIdentityName(int32_t player) const override;
  // Player 2 is the server's own, in-process client.
  bool IsLocalPlayer(int32_t player) const override { return player == PlayerLocalClientId; }
  const char *GetDebugName() const override { return "Server"; }

  // Refuses unknown players, and messages of types above 3 to a player whose formats are
  // not registered yet (client state below 2), each with a log line and -1.
  int32_t SendMsg(int32_t to, NetworkSimpleObject *object, int32_t flags) override;
  // The server resolves no ids: the first call logs "Server: GetObject is not implemented",
  // later ones are only counted (received references would flood the console).
  NetworkObject *GetObject(const NetworkId &id) override;
  int32_t GetUnresolvedObjectCount() const { return _unresolvedObjects; }

  void OnMessage(int32_t from, NetworkMessage *message, int32_t type) override;
  // A decoded message; the stand-in drops it.
  virtual void OnReceived(int32_t from, NetworkMessage *message, int32_t type);

  // The client state from which a player's formats are registered.
  static constexpr int32_t ClientStateFormatsRegistered = 2;

private:
  struct PlayerRecord
  {
    using RelocatableTag = void;
    int32_t id = 0;
    RefString name;
    int32_t clientState = 0;
  };
  const PlayerRecord *FindPlayer(int32_t player) const;

  AutoArray<PlayerRecord> _players;
  int32_t _unresolvedObjects = 0; // GetObject calls answered with none
};
