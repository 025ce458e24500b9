// The server component: answers the registry's formats for every type and sends them to
// each new player, who decodes everything after that with them.
// It runs the transport server on the session's port, numbers its players and knows its
// own in-process client as player 2.
// Stand-in: a player record is its id, name, client state and addresses only; no message
// handlers yet, decoded messages go to OnReceived; the config load only checks the file;
// matchmaking runs on the null kit.
#pragma once

#include "network/NetworkComponent.h"
#include "network/formats/MissionMessages.h"

class NetTranspServer;
class ParamArchive;
class ParamEntry;
class Person;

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

  // --- Session, mission and save state that the network manager reads and writes ---
  // Server states 0 "NONE" to 9 "MISSION ABORTED".
  static constexpr int32_t ServerStateSendingMission = 4;
  static constexpr int32_t ServerStateLoadingGame = 5;
  int32_t GetServerState() const { return _serverState; }
  void SetServerState(int32_t state) { _serverState = state; }
  // The player limit; SetPlayerLimit also announces it through the transport.
  int32_t GetMaxPlayers() const { return _maxPlayers; }
  void SetPlayerLimit(int32_t count);
  // The current mission: SetMission stores the name and, for an empty name, unloads the
  // banks of the current multiplayer mission ("mpmissions\__cur_mp."); SetMissionName
  // replaces the name only.
  const RefString &GetMissionName() const { return _missionName; }
  void SetMission(const RefString &mission, const RefString &world);
  void SetMissionName(const RefString &mission) { _missionName = mission; }
  // The mission's header, roles and parameters from its description. Least form: keeps
  // the mission name; the description is read once the mission preparation exists.
  virtual void InitMission(int32_t difficulty, const RefString &mission, bool noCopy, bool userMission,
                           const RefString &campaign, bool loadFromSave);
  // The mission header the server announces (respawn mode, disabled AI, ...).
  NetworkMessageMissionHeader &GetMissionHeader() { return _missionHeader; }
  // Up to SENDING MISSION empties the roles; in LOADING GAME rewinds the role cursor to 0;
  // later states keep both.
  void ClearRoles();
  int32_t GetRoleCursor() const { return _roleCursor; }
  // A playable person of the mission becomes a role; its index, -1 when none is made.
  // Least form: no roles from persons yet.
  virtual int32_t AddRole(Person *person);
  // The save kind whose roles and messages are loaded (-1 none) and the load-from-save flag.
  int32_t GetSaveToLoad() const { return _saveToLoad; }
  void SetSaveToLoad(int32_t kind) { _saveToLoad = kind; }
  bool IsLoadFromSave() const { return _loadFromSave; }
  void SetLoadFromSave(bool load) { _loadFromSave = load; }
  // Disconnects player with a transport reason code and an optional text.
  virtual void KickOff(int32_t player, int32_t reason, const char *text);
  // Every player but the server's own client is kicked with reason 7: the saved game
  // they joined is gone.
  void KickAllAfterSaveLoad();
  // Every role goes to nobody (the AI plays it, flags 2, none with disabled AI), alive;
  // then the roles are sent.
  void ResetRolesAndSend();
  // Sends every role to every player. Least form: the roles go out with the mission
  // transfer, which is built later.
  virtual void SendRoles() {}
  // The roles of the saved game to load, and the saved roles given back to returning
  // players. Least form: no roles file is read yet.
  virtual void LoadRolesFromSave() {}
  virtual void AssignRoles() {}
  // Sets the life state of the role at index and sends it (PlayerRoleUpdate, guaranteed)
  // to every player past CREATED; only in respawn modes NONE, BIRD, GROUP and SIDE.
  void SetRoleLifeState(int32_t index, int32_t lifeState);
  // Does nothing.
  void NoOp() {}
  // The server's part of a saved session: the messages every joining client gets
  // ("initMessages"). Loading keeps only the messages that load; 0 or the archive's error.
  int32_t Serialize(ParamArchive &archive);
  AutoArray<Ref<NetworkMessage>> &GetInitMessages() { return _initMessages; }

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
  int32_t _serverState = 0;       // 0 "NONE" to 9
  int32_t _maxPlayers = 0;        // the player limit
  RefString _missionName;         // the current mission
  NetworkMessageMissionHeader _missionHeader;
  int32_t _roleCursor = 0;        // the next role the loading game fills
  int32_t _saveToLoad = -1;       // the save kind to load, -1 none
  bool _loadFromSave = false;     // the mission loads from a save
  AutoArray<Ref<NetworkMessage>> _initMessages; // sent to every joining client
};
