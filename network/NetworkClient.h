// The client component: the player's side of a session. Two kinds exist: the in-process
// client of the dedicated server (player 2, which reaches the server only through the local
// queues) and the remote client, which connects to a server over the transport client. It
// follows the client-state machine on the server's orders, decodes with the formats its
// server sent (types 4 to 241) and the fixed ones (0 to 3), and handles the messages a
// joining client needs (network/client/NetworkClientMessages.cpp).
// Stand-in: no object updates, respawn queue, voice or signature answers yet; messages of
// those kinds are accepted without effect.
#pragma once

#include "network/NetworkClientCommands.h"
#include "network/NetworkComponent.h"
#include "network/NetworkManagerMessages.h"
#include "network/formats/MissionMessages.h"
#include "sound/AbstractWave.h"

class AICenter;
class NetTranspClient;
class NetworkServer;
class ParamArchive;
class ParamEntry;

// One entry of the client's player list: the player's id and name with squad.
struct NetworkPlayerListEntry
{
  using RelocatableTag = void; // a number and a string handle
  int32_t _id = 0;
  RefString _name;
};

class NetworkClient : public NetworkComponent
{
public:
  // A bare component (tests and fuzz targets): no link to a server, server state 1, and
  // the temporary folder left alone.
  NetworkClient() = default;
  // The in-process client of server (InitLocal); client state CREATED.
  NetworkClient(NetworkManager *manager, NetworkServer *server);
  // The remote client: connects to the server at address ("host:port") with password,
  // as playerName (empty: the "name=" option). Whether it connected: HasTransport; the
  // transport's code: GetConnectResult.
  NetworkClient(NetworkManager *manager, const RefString &address, const RefString &password,
                const RefString &playerName = RefString());
  // Closes the connection and deletes the temporary folder "tmp".
  ~NetworkClient() override;

  // Becomes the in-process client: own id 2, the player name of the "name=" option, the
  // session folder of the "port=" option; it never connects over the network.
  void InitLocal(NetworkServer *server);
  // Makes the transport client and connects it; false (and no transport client) when none
  // can be made (GetConnectResult 3) or the connection is refused (the transport's code).
  bool InitRemote(const RefString &address, const RefString &password);
  // 0 after a successful connect, 3 when no transport client could be made, else the
  // transport's code.
  int32_t GetConnectResult() const { return _connectResult; }
  // Who makes the transport client of remote clients (tests replace it); null: the UDP one.
  using TransportClientFactory = NetTranspClient *(*)(const ParamEntry &settings);
  static void SetTransportClientFactory(TransportClientFactory factory);
  // The transport client of a remote client; null for the in-process one and after Close.
  NetTranspClient *GetTransportClient() const { return _client; }
  // Whether the client has its link to a server (the in-process one counts).
  virtual bool HasTransport() const { return _local || _client != nullptr; }
  // Whether this is the host's in-process client.
  bool IsInProcess() const { return _local; }
  // The own player id (2 for the in-process client, 0 before).
  int32_t GetPlayerId() const { return _playerId; }
  const RefString &GetPlayerName() const { return _playerName; }
  // The creator half of the NetworkIds of objects this client creates.
  void SetCreatorNumber(int32_t number) { _creatorNumber = number; }
  int32_t GetCreatorNumber() const { return _creatorNumber; }
  // The local IPv4 address of the client's transport and its voice port; false without a
  // network transport (the in-process client).
  virtual bool GetLocalAddress(uint32_t &address, int32_t &voicePort) const
  {
    return (void)address, (void)voicePort, false;
  }
  // The connection is over or nothing was heard from the server for more than 10 s; never
  // for the in-process client, whatever its transport says.
  bool IsConnectionLost() const { return !_local && (_serverSilent || _connectionLost); }
  // The per-frame step: the session check, the messages the in-process server delivered
  // and those the transport received (decoded as from player 1), the queued sends and the
  // server time estimate.
  virtual void OnSimulate();
  // Reports the end of a remote connection once (client state NONE, server state 0, a
  // chat line chosen by the transport's reason) and closes it; the in-process client never
  // loses its connection.
  void CheckSession();
  // Deletes the transport client.
  void Close();
  // The transport's send of encoded bytes to the server.
  bool SendRawData(int32_t to, const uint8_t *data, int32_t size, int32_t &messageId, int32_t flags) override;
  // The quick poll between frames (nothing to do).
  void FastUpdate() {}

  // Registry formats for 0 to 3, the server's for 4 to 241 (none until it arrived).
  NetworkMessageFormatBase *GetFormat(int32_t type) override;
  const char *GetDebugName() const override { return "Client"; }
  // Fills the bound members with the defaults of the client's own format of type.
  void PresetDefaults(NetworkMessage &message, int32_t type) override;
  // The message handler (network/client/NetworkClientMessages.cpp): nothing while the
  // server state is 0; a type without a format is reported; each handled type changes the
  // client's state by its row; a type without a row is reported as unhandled.
  void OnMessage(int32_t from, NetworkMessage *message, int32_t type) override;
  // Told after the handling of every message other than a format that passed the format
  // check; does nothing (observers such as the test peer watch the traffic through it).
  virtual void OnReceived(int32_t from, NetworkMessage *message, int32_t type);

  // Rebuilds the format of the message's index from a format message (type 1).
  void ReceiveFormat(const NetworkMessageMsgFormat &message);
  // The number of received format entries (types 4 up to the highest received).
  int32_t GetReceivedFormatCount() const { return _receivedCount; }

  // The server state the client last received (7: "PLAYING"); a change resets the server
  // time-out to 2147483647.
  void SetServerState(int32_t state)
  {
    if (state != _serverState)
      _serverTimeout = ServerTimeoutNone;
    _serverState = state;
  }
  int32_t GetServerState() const { return _serverState; }
  // Send flags of chat messages: 0 while the server state is "PLAYING", else SendUrgent;
  // callers add SendGuaranteed.
  int32_t GetChatSendFlags() const { return _serverState == 7 ? 0 : SendUrgent; }
  // Whether object is not null and one of the entries of list.
  template <class List> static bool IsObjectInList(const NetworkObject *object, const List &list)
  {
    if (!object)
      return false;
    for (const auto &entry : list)
      if (entry == object)
        return true;
    return false;
  }
  // Orderings for the client's sort routine: by a float key ascending (1, -1 or 0), and by
  // a 32-bit integer key ascending (the difference).
  static int32_t CompareFloatKeys(float a, float b) { return a > b ? 1 : (a < b ? -1 : 0); }
  static int32_t CompareIntKeys(int32_t a, int32_t b)
  {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
  }

  // --- What the network manager reads and writes ---
  // Client states 0 "NONE", 1 "CREATED" ... 12 "DEBRIEFING READ".
  int32_t GetClientState() const { return _clientState; }
  // Records the state (also in the own identity); states above "CREATED" are reported to
  // the server (ClientState, guaranteed).
  void SetClientState(int32_t state);
  // The state the server set (ClientState message): recorded without a report; entering
  // MISSION RECEIVED prepares the game (on the host: only the public-variable handlers go),
  // logged when the previous state was not ROLE ASSIGNED.
  void OnClientStateChanged(int32_t state);
  // The server state the server announced: recorded (the time-out reset) and the client
  // state moved to match it.
  void OnServerStateChanged(int32_t state);
  // Ends the connection with text: shown in the chat list and as a warning, the transport
  // closed, client state and server state 0 without a report.
  void DisconnectWithMessage(const RefString &text);
  // A folder name of the server: a leading "$" and the character after it are dropped (the
  // rest is relative to the working folder); other names stay.
  static RefString ResolveFolder(const RefString &folder);
  // The folder of cached multiplayer missions.
  static const char *GetMissionCacheFolder() { return "MPMissionsCache\\"; }
  // Whether the bank path + ".pbo" is the mission the header describes (its size and CRC).
  // Stand-in: true when the file exists with the header's size and CRC; game preparation
  // fills the rest.
  bool CheckMissionBank(const RefString &path);
  // Prepares the world for the received mission. Stand-in: does nothing yet.
  void PrepareGame() {}
  // Whether the client holds a mission file that matches the header.
  bool IsMissionFileValid() const { return _missionFileValid; }
  // The signature check level the server asked for ("sigVerRequired").
  int32_t GetSignatureLevel() const { return _signatureLevel; }
  // The own player's profile id as the server confirmed it at login.
  int32_t GetProfilePlayerId() const { return _profilePlayerId; }
  // The players muted by others (RemoteMuteList) and the mission vote (VotingMissionProgress).
  const RemoteMuteListMessage &GetRemoteMuteList() const { return _remoteMuteList; }
  const VotingMissionProgressMessage &GetVotingProgress() const { return _votingProgress; }
  // The administrator flag and the game-master value of the last ServerAdmin message.
  bool IsServerAdmin() const { return _serverAdmin; }
  int32_t GetGameMasterValue() const { return _gameMasterValue; }
  // The highest role index a PlayerRole message may name: the roles table is grown to it.
  static constexpr int32_t MaxRoleIndex = 4096;

  // --- Session operations of the network manager (NetworkClientSession.cpp) ---
  // The value of the last server time-out message (seconds); ServerTimeoutNone when none
  // came since the server state last changed.
  static constexpr int32_t ServerTimeoutNone = 2147483647;
  int32_t GetServerTimeout() const { return _serverTimeout; }
  void SetServerTimeout(int32_t seconds) { _serverTimeout = seconds; }
  // Seconds until the local player's own queued respawn and until the respawn of its
  // unit's vehicle; -1 when none is queued. The respawn queues set them.
  float GetRespawnTimeLeft() const { return _respawnTimeLeft; }
  float GetVehicleRespawnTimeLeft() const { return _vehicleRespawnTimeLeft; }
  void SetRespawnTimesLeft(float player, float vehicle)
  {
    _respawnTimeLeft = player;
    _vehicleRespawnTimeLeft = vehicle;
  }
  // Sends a chat line (Chat, guaranteed) on channel with the given sender name; units
  // names the recipients (null: everybody on the channel). False when it was not sent.
  bool ChatFromName(int32_t channel, const RefString &sender, const AutoArray<NetworkId> *units,
                    const RefString &text);
  // The same for a localized line (LocalizedChat, guaranteed): the first text is the
  // string-table key of the format, the others its arguments.
  bool LocalizedChatFromName(int32_t channel, const RefString &sender, const AutoArray<NetworkId> *units,
                             const AutoArray<LocalizedString> &message);
  // Voice goes through the transport client's voice system. The in-process client has no
  // transport client, so each answers the value of "no voice system": not talking, empty
  // texts, not recording, switches ignored.
  virtual bool IsPlayerTalking(int32_t player) const { return (void)player, false; }
  virtual bool GetVoiceStatusText(int32_t player, RefString &first, RefString &second) const
  {
    (void)player;
    first = second = RefString("");
    return false;
  }
  virtual void GetVoiceChannelText(int32_t player, RefString &first, RefString &second) const
  {
    (void)player;
    first = second = RefString("");
  }
  virtual bool IsVoiceRecording() const { return false; }
  virtual void SetVoicePlayback(bool on) { (void)on; }
  virtual void SetVoiceToAll(bool on) { (void)on; }
  virtual void SetVoiceTransmission(bool on) { (void)on; }
  // The two values of the server's last network command of kind 24 (1 and 0 after a reset).
  void ResetServerCommandValues()
  {
    _commandValue1 = 1;
    _commandValue2 = 0;
  }
  void GetServerCommandValues(int32_t &first, int32_t &second) const
  {
    first = _commandValue1;
    second = _commandValue2;
  }
  void SetServerCommandValues(int32_t first, int32_t second)
  {
    _commandValue1 = first;
    _commandValue2 = second;
  }
  // The server time in ms: the current tick less the clock offset to the server; stored.
  int32_t GetServerTime();
  void SetServerTimeOffset(int32_t offset) { _serverTimeOffset = offset; }
  // The estimated end of the mission in server time (ms), as the server sent it.
  int32_t GetEstimatedEndServerTime() const { return _estimatedEndServerTime; }
  void SetEstimatedEndServerTime(int32_t time) { _estimatedEndServerTime = time; }
  // Empties list and appends every identity of the client: id and name with squad. The
  // client keeps no identities yet, so the list stays empty.
  void GetPlayerList(AutoArray<NetworkPlayerListEntry> &list) const { list.Resize(0); }
  // Does nothing.
  void NoOp() {}
  // The client's part of a saved session: "nextId", "nextPlayerId" and "secondsToEnd".
  int32_t Serialize(ParamArchive &archive);

  // --- Session operations of the network manager, continued (NetworkClientSession.cpp) ---
  // The share of the mission received while joining: false until mission statistics
  // arrived. Stand-in: the handler of MissionStats fills the counts.
  bool GetLoadingProgress(float &progress) const { return _loadProgress.Get(progress); }
  LoadProgress &GetLoadProgress() { return _loadProgress; }
  // The estimated server time in ms: the tick less the clock offset to the server.
  // (NetworkComponent::GetNetworkTime is another figure: the time since play began.)
  int32_t EstimateServerTime() const;
  // The same estimate, also made the time stamp of every message created afterwards.
  int32_t UpdateNetworkTime();
  // Whether the local player is logged in as the session's administrator, and whether the
  // login reply restricted it (no "shutdown", "exec", "lock" or "unlock").
  // Stand-in: the administrator replies of NetworkCommand call SetGameMaster.
  bool IsGameMaster() const { return _adminRights._admin; }
  bool IsGameMasterRestricted() const { return _adminRights._confirmationFlag; }
  void SetGameMaster(bool loggedIn, bool restricted)
  {
    _adminRights._admin = loggedIn;
    _adminRights._confirmationFlag = restricted;
  }
  // 0 normal, 1 nothing heard from the server for over 5 s, 2 for over 10 s. The in-process
  // client shares its process with the server, so the level stays 0.
  // Stand-in: a joining client's measurement waits for the client's frame step.
  int32_t GetConnectionTrouble() const { return _connectionTrouble; }
  // The mission parameters: the first two, the value of the further one at index (0 at or
  // past the end) and all further values.
  void GetMissionParams(float &param1, float &param2) const
  {
    param1 = _param1;
    param2 = _param2;
  }
  float GetMissionParamValue(int32_t index) const
  {
    return index >= 0 && index < _paramValues.Size() ? _paramValues[index] : 0.0f;
  }
  const FloatArray &GetMissionParamValues() const { return _paramValues; }
  // Keeps what a MissionParams message from the server carries.
  // Stand-in: the handler of the MissionParams message calls this.
  void StoreMissionParams(float param1, float param2, const FloatArray &values)
  {
    _param1 = param1;
    _param2 = param2;
    _paramValues = values;
  }
  // Stores the first two parameters and sends them with the current values to the server
  // (MissionParams, guaranteed); the second form first replaces the values.
  void SetMissionParams(float param1, float param2, bool updateOnly);
  void SetMissionParamsAndValues(float param1, float param2, const FloatArray &values, bool updateOnly);
  // The header of the current mission as the client knows it.
  // Stand-in: the handler of the MissionHeader message fills it.
  MissionHeader &GetMissionHeader() { return _missionHeader; }
  // The role at index, null outside the roles.
  const PlayerRole *GetPlayerRole(int32_t index)
  {
    return index >= 0 && index < GetPlayerRoles().Size() ? &GetPlayerRoles()[index] : nullptr;
  }
  // Asks the server to give the role at index to player with flags (PlayerRoleUpdate,
  // guaranteed): nothing outside the roles, nor, unless forced, when the role already has
  // this player and these flags. The update carries the player; the flags stay the
  // server's matter.
  void AssignPlayer(int32_t index, int32_t player, int32_t flags, bool force);
  // Tells the server that player now controls person (SelectPlayer, guaranteed): the
  // person's id and position, or the null id and the origin without a person; a person
  // this machine does not own is reported and still sent.
  // Stand-in: the local side (camera, updates of the person and its role, the seagull)
  // waits for the client's player selection.
  void SelectPlayer(int32_t player, NetworkObject *person, bool respawn);
  // A sound the client announced to the others: its (creator, sequence) name and the
  // sound while it plays.
  struct AnnouncedSound
  {
    using RelocatableTag = void; // two numbers and one link handle
    int32_t _creator = 0;
    int32_t _soundId = 0;
    LLink<AbstractWave> _wave;
  };
  // In BRIEFING READ: tells the server a sound started (PlaySound, not guaranteed, named by
  // the creator number and the running sound counter), forgets announced sounds that have
  // ended and keeps this one.
  void PlaySound(const RefString &name, const Vector3P &position, const Vector3P &speed, float volume,
                 float frequency, AbstractWave *wave);
  AutoArray<AnnouncedSound> &GetAnnouncedSounds() { return _announcedSounds; }
  // The objects of the session: the others' (remote) and the client's own (local).
  // Stand-in: the others' objects arrive with the client's message handler.
  NetworkObjectList &GetRemoteObjects() { return _remoteObjects; }
  const NetworkObjectList &GetLocalObjects() const { return _localObjects; }
  // The object of id: null for creator 0; the others' objects, then the own ones.
  // Stand-in: landscape objects (creator 1) wait for the client's soft links.
  NetworkObject *GetObject(const NetworkId &id) override;
  // Keeps object among the own objects; with assign it first gets a new id (the creator
  // number and the running object counter). The id recorded.
  NetworkId RegisterLocalObject(NetworkObject *object, bool assign);
  // Creation of the own objects, from MISSION RECEIVED on (earlier: false): the object is
  // registered, its creation message filled by its own transfer and sent to the server,
  // guaranteed; true when the send path took it. A failed transfer or send keeps the record.
  // Stand-in: the creation messages' own items (an entity's list, name and vehicle index, a
  // turret's vehicle and path) and the entity's parts wait for the client's creation
  // messages; CreateObjectNamed and CreateSubobject send the object's message without them.
  bool CreateObject(NetworkObject *object, bool assign);
  bool CreateObjectNamed(NetworkObject *object, int32_t list, const RefString &name, int32_t idVehicle);
  bool CreateSubobject(NetworkObject *vehicle, const AutoArray<int32_t> &path, NetworkObject *turret, bool assign);
  // The center with new ids, then each group and the group's units, in order; the first
  // refusal ends the walk with false (what was created stays registered). An earlier state
  // than MISSION RECEIVED is reported.
  // Stand-in: the units are walked under their group until the AI groups keep subgroups.
  bool CreateCenter(AICenter *center);
  // "NONE" ... "DEBRIEFING READ" for client states 0 to 12, "" for others.
  static const char *GetClientStateName(int32_t state);

private:
  // The handlings of the message rows (network/client/NetworkClientMessages.cpp).
  bool HandleMessage(int32_t from, NetworkMessage *message, int32_t type);
  void OnPlayerMessage(NetworkMessage *message);
  void OnLoginMessage(NetworkMessage *message);
  bool OnMissionHeader(NetworkMessage *message);
  void OnPlayerRoleMessage(NetworkMessage *message);
  void OnTransferFile(int32_t from, NetworkMessage *message, bool mission);
  void OnMissionParams(NetworkMessage *message);
  void OnChatMessage(NetworkMessage *message);
  void OnLocalizedChatMessage(NetworkMessage *message);
  // The creation of one own object (CreateObject's work).
  bool SendCreation(NetworkObject *object, bool assign);
  LoadProgress _loadProgress;        // counts of the last mission statistics
  AdminCommandRights _adminRights;   // administrator login
  int32_t _connectionTrouble = 0;    // 0 to 2
  float _param1 = 0, _param2 = 0;    // the first two mission parameters
  FloatArray _paramValues;           // the further ones
  MissionHeader _missionHeader;      // the current mission's header
  AutoArray<AnnouncedSound> _announcedSounds; // sounds announced to the others
  int32_t _nextSoundId = 0;          // the running sound counter
  NetworkObjectList _remoteObjects;  // the others' objects
  NetworkObjectList _localObjects;   // the own objects

  int32_t _clientState = 0;
  int32_t _commandValue1 = 1, _commandValue2 = 0; // of the last network command 24
  int32_t _serverTimeOffset = 0;     // local tick less server time, ms
  int32_t _serverTime = 0;           // the last computed server time
  int32_t _estimatedEndServerTime = 0;
  int32_t _nextId = 0;               // the next id of an object this client creates
  int32_t _nextPlayerId = 0;         // the next player number (saved with the session)
  int32_t _secondsToEnd = 0;         // seconds left of the mission when saved

  static constexpr int32_t ReceivedSlots = NMTCount - NMTFirstExchanged;
  NetworkMessageFormatBase _received[ReceivedSlots]; // formats of types 4 to 241
  bool _arrived[ReceivedSlots] = {};                  // whether each has arrived
  int32_t _receivedCount = 0;                         // entries in use (highest index - 3)
  bool _local = false;        // the in-process client
  NetTranspClient *_client = nullptr; // owned; the remote connection, null when none
  int32_t _connectResult = 0; // 0, 3 (no transport client) or the transport's code
  bool _serverSilent = false; // more than 10 s without a message from the server
  bool _connectionLost = false; // the end of the connection was reported
  bool _ownsTemporaryFolder = false; // a session client: "tmp" is emptied and deleted
  bool _missionFileValid = false;
  int32_t _signatureLevel = 0;   // "sigVerRequired"
  int32_t _profilePlayerId = 0;  // "playerid" of the own login
  RemoteMuteListMessage _remoteMuteList;
  VotingMissionProgressMessage _votingProgress;
  bool _serverAdmin = false;
  int32_t _gameMasterValue = 0;
  int32_t _playerId = 0;      // own dpnid
  int32_t _creatorNumber = 0; // creator half of own objects' ids
  RefString _playerName;
  int32_t _serverState = 1; // the server state last received; 0 ignores every message
  // Session operations (NetworkClientSession.cpp).
  int32_t _serverTimeout = ServerTimeoutNone; // the last server time-out, seconds
  float _respawnTimeLeft = -1.0f;             // seconds to the player's respawn
  float _vehicleRespawnTimeLeft = -1.0f;      // seconds to the vehicle's respawn
};
