// The server component: answers the registry's formats for every type and sends them to
// each new player, who decodes everything after that with them.
// It runs the transport server on the session's port, numbers its players and knows its
// own in-process client as player 2.
// Stand-in: a player record is its id, name, client state and addresses only; no message
// handlers yet, decoded messages go to OnReceived; the config load only checks the file;
// matchmaking runs on the null kit.
#pragma once

#include "network/NetworkComponent.h"

class NetTranspServer;
class ParamEntry;

class NetworkServer : public NetworkComponent
{
public:
  NetworkServer() = default;
  // Creates the transport server (through the transport factory) on port with the session
  // name, password and player limit; sets the session's folder to "Tmp%d" with the port
  // the transport took. Without a bound port the server has no transport.
  NetworkServer(NetworkManager *manager, const RefString &sessionName, const RefString &password, int32_t maxPlayers,
                int32_t port);
  ~NetworkServer() override;

  // The transport server, null when its port could not be bound or it was lost.
  NetTranspServer *GetTransportServer() const { return _transport; }
  // The transport is gone (its socket failed): deletes it; the manager then closes the
  // session.
  void LoseTransport();
  // The transport's address text into buffer; false without one.
  virtual bool GetTransportAddress(char *buffer, size_t size);
  // Loads the server config file; false when the server cannot use it. Stand-in: the
  // server's own keys come later, so every config loads (the creation reports a file it
  // cannot read).
  virtual bool LoadConfig(const RefString &configName);
  // The player-number counter: the next number, then counts on.
  int32_t TakePlayerNumber() { return _nextPlayerNumber++; }
  // A player joined: name, whether it claims a private slot, its address text.
  void OnPlayerConnected(int32_t player, const char *name, bool privateSlot, const char *address);
  // Sets the public and private address and the voice port of player's record.
  void SetPlayerAddresses(int32_t player, uint32_t address, int32_t voicePort);
  // The number of player records.
  int32_t GetPlayerCount() const { return _players.Size(); }
  // The id of the player record at index.
  int32_t GetPlayerId(int32_t index) const { return _players[index].id; }
  // Starts reporting to the matchmaking service (the null kit: only remembered).
  void InitMatchmaking(bool notPublic);
  bool IsMatchmakingStarted() const { return _matchmakingStarted; }
  // Lets the matchmaking kit work between frames.
  void PumpMatchmaking();
  // The per-frame step: player changes, received messages and send results of the
  // transport, then the messages of the in-process client.
  virtual void OnSimulate();

  // Who makes the transport server (tests replace it); null: the UDP transport.
  using TransportFactory = NetTranspServer *(*)(const ParamEntry &settings);
  static void SetTransportFactory(TransportFactory factory);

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
    uint32_t publicAddress = 0, privateAddress = 0; // IPv4, network order
    int32_t voicePort = 0;
  };
  const PlayerRecord *FindPlayer(int32_t player) const;

  AutoArray<PlayerRecord> _players;
  NetTranspServer *_transport = nullptr; // owned
  int32_t _nextPlayerNumber = 1;         // the next player's number
  bool _matchmakingStarted = false;
  int32_t _unresolvedObjects = 0; // GetObject calls answered with none
};
