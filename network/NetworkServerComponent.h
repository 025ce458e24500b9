// The server component: answers the registry's formats for every type and sends them to
// each new player, who decodes everything after that with them.
// It runs the transport server on the session's port, numbers its players and knows its
// own in-process client as player 2.
// Stand-in: no message handlers yet besides logins, wanted custom files, uploads and relayed
// file segments; other decoded messages go to OnReceived (role updates and client states
// reach OnPlayerRoleUpdate and SetClientState once they exist); the config load only marks
// the server dedicated.
#pragma once

#include "config/ParamFile.h"
#include "core/Vector3P.h"
#include "network/NetworkComponent.h"
#include "network/PendingIdentity.h"
#include "network/VoteTable.h"
#include "network/formats/MissionMessages.h"
#include "network/server/BanList.h"
#include "network/server/NetworkObjectIndex.h"
#include "network/server/NetworkObjectInfo.h"
#include "network/server/NetworkUpdateScheduling.h"
#include "network/server/PeerToPeerManager.h"

class IMatchmakingKeyBuffer;
class IMatchmakingValueBuffer;
class NetTranspServer;
struct sockaddr_in;
class ParamArchive;
class ParamEntry;
class Person;

// Whether the server's lag diagnostics overlay is shown (its key toggles it); off at start.
extern bool GLagDiagsShown;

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
  // Reads the server config file path into the server (_config keeps it for later
  // lookups): the server becomes dedicated; "motdInterval" (5 s), "motd" (appended in
  // order), "voteThreshold" (0.5), "reportingIP", "equalModRequired", "verifySignatures"
  // (LoadPublicKeys at level 1), "persistent", "additionalSignedFiles", "maxPlayers" (64),
  // "timeStampFormat" ("none", "short" or "full", any case; anything else keeps the
  // format) and the event scripts. A missing file or no path reads as an empty config; a
  // file that does not parse is reported by the parser and reads as empty. Always true.
  virtual bool ReadConfig(const RefString &path);
  // The next ReadConfig takes parsed (which must live until then) instead of parsing the
  // file again.
  void UseParsedConfig(const ParamFile *parsed) { _parsedConfig = parsed; }
  // Signature checks on at level: every "*.jqkey" file of "Keys\" in the working folder
  // becomes an accepted key; a file that cannot be loaded gives a line naming it and no key.
  void LoadPublicKeys(int32_t level);
  // The event scripts of the server config, in this order.
  enum EventScript : int32_t
  {
    EventUserConnected,
    EventUserDisconnected,
    EventHackedData,
    EventDifferentData,
    EventUnsignedData,
    EventRegularCheck,
    EventScriptCount
  };
  // The config key of an event script; "" outside the list.
  static const char *GetEventScriptKey(int32_t event);
  const RefString &GetEventScript(int32_t event) const { return _eventScripts[event]; }
  // Runs the event script with _this = [argument]; false when it did not run.
  // Stand-in: runs nothing until the server's script commands exist.
  bool RunEventScript(int32_t event, int32_t argument);
  // What the config file set.
  const ParamFile &GetConfig() const { return _config; }
  const AutoArray<RefString> &GetMotd() const { return _motd; }
  float GetMotdInterval() const { return _motdInterval; }
  float GetVoteThreshold() const { return _voteThreshold; }
  bool IsPersistent() const { return _persistent; }
  int32_t GetMissionCycleIndex() const { return _missionCycleIndex; }
  // The player-number counter: the next number, then counts on.
  int32_t TakePlayerNumber() { return _nextPlayerNumber++; }
  // Sets the public and private address and the voice port of player's record.
  void SetPlayerAddresses(int32_t player, uint32_t address, int32_t voicePort);
  // The number of player records.
  int32_t GetPlayerCount() const { return _players.Size(); }
  // The id of the player record at index.
  int32_t GetPlayerId(int32_t index) const { return _players[index]._dpnid; }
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
  const char *FindIdentityName(int32_t player) const override;
  // Player 2 is the server's own, in-process client.
  bool IsLocalPlayer(int32_t player) const override { return player == PlayerLocalClientId; }
  const char *GetDebugName() const override { return "Server"; }

  // Hands encoded bytes to the transport server; false without one or when it refuses.
  bool SendRawData(int32_t to, const uint8_t *data, int32_t size, int32_t &messageId, int32_t flags) override;
  // Refuses unknown players, and messages of types above 3 to a player whose formats are
  // not registered yet (client state below 2), each with a log line and -1.
  int32_t SendMsg(int32_t to, NetworkSimpleObject *object, int32_t flags) override;
  // The server resolves no ids: the first call logs "Server: GetObject is not implemented",
  // later ones are only counted (received references would flood the console).
  NetworkObject *GetObject(const NetworkId &id) override;
  int32_t GetUnresolvedObjectCount() const { return _unresolvedObjects; }

  // Uploads (type 23) go to ReceiveUpload and file segments (types 20 and 22) to
  // RelayFileSegment; a client's state (type 5, 0 to 12) to OnClientStateChanged.
  void OnMessage(int32_t from, NetworkMessage *message, int32_t type) override;
  // A decoded message; the stand-in drops it.
  virtual void OnReceived(int32_t from, NetworkMessage *message, int32_t type);

  // --- Uploads and relayed files (NetworkServerFiles.cpp) ---
  // A segment of a file that player from uploads. A file larger than "MaxCustomFileSize",
  // a name outside the player's own folder (ResolveUploadPath) or a segment that does not
  // fit its file kicks the player (reason KickReasonUpload) after a notice to everybody; the
  // segments of a kicked player are dropped. Others are stored below the player's folder
  // (ReceiveFileSegment, whose answer this is); -1 when refused.
  int32_t ReceiveUpload(int32_t from, const TransferFileMessage &segment);
  // The folder of player from's files: the session's folder, "\players\" and the player's
  // name made one file name (EncodeFileName).
  RefString GetReceivedFilesFolder(int32_t from) const override;
  // Passes a file segment (type 20 or 22) unchanged and guaranteed to every other player
  // from MISSION RECEIVED on. Only the server's own client may have files relayed: a
  // segment from anybody else is dropped with a log line.
  void RelayFileSegment(int32_t from, NetworkMessage *message, int32_t type);
  // The transport's code of a kick for a refused upload.
  static constexpr int32_t KickReasonUpload = 0;
  // --- Session, mission and save state that the network manager reads and writes ---
  int32_t GetServerState() const { return _serverState; }
  // The player limit of the server config.
  int32_t GetMaxPlayers() const { return _maxPlayers; }
  // The number of players the session takes now: the config's limit, capped at 64 before
  // roles are assigned and at the number of roles from then on, and at the limit of
  // SetPlayerLimit.
  int32_t GetPlayerLimit();
  // Stores a further cap on the players and gives the transport the resulting limit plus
  // one (the slot of the in-process client).
  void SetPlayerLimit(int32_t count);

  // --- Player records and send budgets ---
  // The client state of player; 0 when there is no record.
  int32_t GetPlayerState(int32_t player) const;
  // The last camera position the player's client reported; zero without a record.
  Vector3P GetPlayerCameraPosition(int32_t player) const;
  void SetPlayerCameraPosition(int32_t player, const Vector3P &position);
  // The camera position of a player chosen at random; zero when there are no players.
  Vector3P GetRandomPlayerCameraPosition() const;
  // The game time (ms) at which player's game started; 2147483647 without a record.
  int32_t GetPlayerGameStartTime(int32_t player) const;
  void SetPlayerGameStartTime(int32_t player, int32_t time);
  // The transport reports player's voice channel connected; false without a record.
  bool MarkVoiceConnected(int32_t player);
  // The id under which player's voice channel is known; 0 until it connects or without a
  // record.
  int32_t GetPlayerVoiceId(int32_t player) const;
  // The bandwidth ceiling of player in bytes per second when playerCount players share
  // the server's bandwidth; unlimited (2147483647) for the in-process client.
  int32_t GetMaxBandwidth(int32_t player, int32_t playerCount) const;
  // What may still be sent to player in this frame: messages and bytes, the transport's
  // queues subtracted (either may be negative: nothing more to send).
  void GetSendBudget(int32_t player, int32_t playerCount, int32_t &maxMessages, int32_t &maxBytes) const;
  // The mean duration of the recent frames in milliseconds (the engine's frame-time
  // history; 0 without an engine). Tests give their own clock.
  virtual float GetAverageFrameMs() const;
  // --- Replicated objects: records, ownership and the routing of updates ---
  // The record of a created object: a new one owned by owner, or, for a known id, the
  // existing one given to owner when owner is its current owner or the in-process client
  // (else the non-owner line and null).
  NetworkObjectInfo *CreateObjectInfo(const NetworkId &id, int32_t owner, NetworkMessage *message, int32_t type);
  // Keeps an update of messageClass (0 update, 1 position, 2 damage) from its owner; null
  // when refused: no record (reported), not the owner, no format, or older than the kept
  // message of the class (silently). An equal time replaces.
  NetworkObjectInfo *UpdateObjectInfo(const NetworkId &id, int32_t from, NetworkMessage *message, int32_t type,
                                      int32_t messageClass);
  // The record of id, or null.
  NetworkObjectInfo *FindObjectInfo(const NetworkId &id) const;
  int32_t GetObjectInfoCount() const { return _objectInfos.Size(); }
  // Gives the object a new owner: the kept messages go to the new owner, its next update
  // is accepted whatever its time, and both owners get a ChangeOwner message.
  void ChangeOwner(const NetworkId &id, int32_t oldOwner, int32_t newOwner);
  // A player left: its send states go, its messages lose their data, its objects pass to
  // the in-process client (ChangeOwner with disconnected), then CleanupPlayer goes there.
  void CleanupPlayer(int32_t player, int32_t creator, int32_t id);
  // Forgets every object record, the replayed messages and what each player plays.
  void DestroyAllObjectInfos();
  // The line for an update of an unknown object, only while a game loads or runs.
  void ReportObjectNotFound(int32_t creator, int32_t id, int32_t type) const;
  // Sends the kept message of messageClass of info to player with flags; -1 when there is
  // none to send.
  virtual int32_t SendObjectUpdate(int32_t player, NetworkObjectInfo &info, int32_t messageClass, int32_t flags);
  // Takes create and update messages of replicated objects into the records (updates only
  // once the mission has been sent), passing guaranteed updates on at once; false for
  // messages of other types.
  bool RouteObjectMessage(int32_t from, NetworkMessage *message, int32_t type);

  // Keeps message of type in the list of messages replayed to players who join later
  // (the init messages): entries of the same type that it supersedes go first (the same
  // variable, object or airport), each index that indexes points to and that lies at or
  // above a removed entry moves down by one, and the new entry is appended. The list is
  // capped (ReplayedMessagesMaxCount entries, ReplayedMessagesMaxBytes bytes): past the
  // cap an addition from a remote player is refused (one line until the list is emptied).
  // indexes is a null-terminated list of pointers, or null. False when refused.
  bool ReplaceReplayedMessage(int32_t type, NetworkMessage *message, int32_t *const *indexes = nullptr,
                              int32_t from = PlayerLocalClientId);
  static constexpr int32_t ReplayedMessagesMaxCount = 8192;
  static constexpr int64_t ReplayedMessagesMaxBytes = 4 * 1024 * 1024;

  // --- Per-player update scheduling, update errors and messages awaiting delivery ---
  // The per-frame step: sends each player its guaranteed queue, urgent damage and then the
  // updates that matter most to it, within the player's message and byte budget.
  void SendUpdates();
  // The updates player could be sent now, largest error first.
  void CreateUpdateList(NetworkUpdateCandidateList &list, int32_t player);
  // Sends the first candidate from cursor on that is not yet handled and goes out; the
  // cursor moves past it. False at the end of the list.
  bool SendNextListedUpdate(int32_t player, NetworkUpdateCandidateList &list, int32_t &cursor);
  // A delivery report of the transport: every message awaiting id is settled (delivered:
  // the player has it now; lost: it is sent again when it still matters).
  void OnMessageSent(int32_t id, bool delivered);
  // The queued message of entry went out under id (-1: it could not be sent).
  void RecordSentMessage(int32_t id, const NetworkMessageQueue::Entry &entry);
  // Messages awaiting a report for longer than this count as lost.
  static constexpr int32_t InFlightTimeoutMs = 10000;
  // The millisecond tick the in-flight ages are measured with; tests give their own.
  virtual uint32_t GetSendTick() const;
  // How far an update has aged: 0.005 per second for position updates, 0.002 for others;
  // 0 with a line for a type out of range.
  float GetAgeError(int32_t type, const NetworkMessage &newer, const NetworkMessage &older) const;
  // How much an update of type at objectPosition matters to a player whose camera is at
  // camera: 1 within 20 m or without a camera, 400 / d^2 beyond (distance-weighted types);
  // 1 for the types that always matter fully; 0 with a line (once per type) for others.
  float GetDistanceError(int32_t type, const Vector3P &camera, const Vector3P &objectPosition);
  // The factor of player's error of info: -1 when the record has no current message.
  float GetUpdateCoef(int32_t player, const NetworkObjectInfo &info);
  // The owner of the record of id; 0 without one.
  int32_t GetObjectOwner(const NetworkId &id) const;
  // Removes the record of id and what awaits delivery for it; the former owner, 0 when
  // there was no record.
  int32_t RemoveObjectInfo(const NetworkId &id);
  // Removes the record of id and tells every player above ROLE ASSIGNED, but its owner.
  void DeleteObject(const NetworkId &id);
  void AddPersonUnitPair(const NetworkId &person, const NetworkId &unit);
  // The unit of the first pair with person (0:0 when none), and the reverse.
  NetworkId GetUnitOfPerson(const NetworkId &person) const;
  NetworkId GetPersonOfUnit(const NetworkId &unit) const;
  // The list of object updates awaiting a delivery report.
  void AddPendingMessage(int32_t id, NetworkObjectInfo *object, int32_t updateClass,
                         NetworkPlayerObjectInfo *playerObject);
  int32_t FindPendingByUpdate(const NetworkPlayerObjectInfo *playerObject, int32_t updateClass) const;
  int32_t FindPendingById(int32_t id) const;
  int32_t GetPendingMessageCount() const { return _pendingMessages.Size(); }
  // Checks that the awaited messages and the slots on their way agree; report lines for
  // every disagreement, true when there is none.
  bool CheckPendingMessages() const;
  // Closes the transport: drops what it received, removes the session's folder of
  // downloaded player files and deletes the transport.
  void CloseTransport();
  // The current mission; SetMissionName replaces the name only (SetMission below opens its
  // bank).
  const RefString &GetMissionName() const { return _missionName; }
  void SetMissionName(const RefString &mission) { _missionName = mission; }
  // The mission's header, roles and parameters from its description. Least form: keeps
  // the mission name; the description is read once the mission preparation exists.
  virtual void InitMission(int32_t difficulty, const RefString &mission, bool noCopy, bool userMission,
                           const RefString &campaign, bool loadFromSave);
  // The mission header the server announces (respawn mode, disabled AI, ...).
  MissionHeader &GetMissionHeader() { return _missionHeader; }
  int32_t GetRoleCursor() const { return _roleCursor; }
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
  // The roles of the saved game to load, and the saved roles given back to returning
  // players. Least form: no roles file is read yet.
  virtual void LoadRolesFromSave() {}
  // Does nothing.
  void NoOp() {}
  // The server's part of a saved session: the messages every joining client gets
  // ("initMessages"). Loading keeps only the messages that load; 0 or the archive's error.
  int32_t Serialize(ParamArchive &archive);
  AutoArray<Ref<NetworkMessage>> &GetInitMessages() { return _initMessages; }

  // --- Connection statistics, traffic monitor, gear pools and group hand-over ---
  // (NetworkServerStats.cpp, NetworkServerGroups.cpp)
  // A running statistic of samples, each with a weight.
  struct StatValue
  {
    float _min;    // smallest sample; the largest float while empty
    float _max;    // largest sample; the smallest positive normal float while empty
    float _sum;    // sum of sample x weight
    float _weight; // sum of the weights
    float _last;   // the latest sample
    StatValue() { Reset(); }
    void Reset();
    void Add(float sample, float weight);
    // The weighted mean; 0 while the weight is 0.
    float GetAverage() const { return _weight > 0 ? _sum / _weight : 0.0f; }
  };
  // The statistics of one player's connection: latency (ms) and bandwidth (bytes per
  // second) as the transport reports them to GetSendBudget, weight 1 each; update lag: the
  // error of the most urgent update left unsent at the end of each frame's sending (capped
  // at 1e9, 0 when none is left), weight 0.001.
  struct PlayerStats
  {
    StatValue latency, bandwidth, updateLag;
  };
  // The statistics of player; null without a record.
  PlayerStats *GetPlayerStats(int32_t player);
  const PlayerStats *GetPlayerStats(int32_t player) const;
  // The server-wide statistic of its per-frame step.
  StatValue &GetFrameStat() { return _frameStat; }
  // The lag diagnostics overlay. Its key (scan code LagDiagsKey) toggles GLagDiagsShown;
  // while shown, each player in record order whose update lag has samples (weight above 0)
  // and a max of at least 1 gets a line: a bar from x 0.05 whose width is 0.8 x
  // min(last / 100, 1) and the text "name - last, max max, avg average", from y 0.08 down by
  // 0.02 a line (UI fractions). Nothing is drawn without an engine; no text without its font.
  static constexpr int32_t LagDiagsKey = 7;
  struct LagDiagLine
  {
    float y;        // top of the line
    float width;    // the bar's width
    char text[320]; // the line's text
  };
  // The overlay's lines as OnDraw draws them while shown.
  AutoArray<LagDiagLine> GetLagDiagLines() const;
  void OnDraw() override;

  // Whether the server runs dedicated (set when its config is read): only then are its
  // traffic counters kept.
  bool IsDedicated() const { return _dedicated; }
  void SetDedicated(bool dedicated) { _dedicated = dedicated; }
  // Counts a received payload into the received-bytes counter (dedicated only).
  void CountReceived(int32_t bytes) override;
  // Counts bytes handed to the transport into the sent-bytes counter (dedicated only).
  void CountSent(int32_t bytes);
  // The traffic monitor: the interval in seconds between reports; zeroes the report counter
  // and both byte counters and schedules the next report round(seconds x 1000) ms after
  // now (ms tick). 0 or less switches it off: interval 4294967296 s, next report never.
  void SetMonitorInterval(float seconds, uint32_t now);
  void SetMonitorInterval(float seconds);
  float GetMonitorInterval() const { return _monitorInterval; }
  // The tick of the next report; MonitorNever when the monitor is off.
  uint32_t GetMonitorNext() const { return _monitorNext; }
  static constexpr uint32_t MonitorNever = 0xFFFFFFFFu;
  // The counters since the monitor was last set: bytes sent and received (both wrap at 32
  // bits) and the report counter (frames).
  uint32_t GetSentBytes() const { return _sentBytes; }
  uint32_t GetReceivedBytes() const { return _receivedBytes; }
  int32_t GetMonitorFrames() const { return _monitorFrames; }
  void CountMonitorFrame() { _monitorFrames++; }

  // Sends the gear pools of the briefing (the weapons or the magazines half) to every
  // player past ROLE ASSIGNED, guaranteed.
  void BroadcastWeaponsPool();
  void BroadcastMagazinesPool();

  // The person and AI unit that player plays and the group it leads (0:0 for none).
  void SetPlayerUnits(int32_t player, const NetworkId &person, const NetworkId &unit);
  NetworkId GetPlayerPerson(int32_t player) const;
  NetworkId GetPlayerUnit(int32_t player) const;
  NetworkId GetPlayerLedGroup(int32_t player) const;
  // A group passes to the owner of its leader (when the leader is given and known, else it
  // stays with its owner): the player who led it leads it no more, the player whose unit
  // is the leader leads it now, and the group, its subgroups and the subgroups' units that
  // no player plays follow the new owner. Only the group's owner's update starts this.
  void TransferGroupOwnership(const NetworkId &group, const NetworkId &leader);

  // --- Client states, roles, mission parameters, server states and the mission bank
  // (NetworkServerRoles.cpp, NetworkServerStates.cpp, NetworkServerMission.cpp) ---
  // Respawn modes of the mission header.
  static constexpr int32_t RespawnInstant = 2;
  static constexpr int32_t RespawnBase = 3;

  // Record a state without its work or any message (a session loaded or set up in tests).
  void StoreServerState(int32_t state) { _serverState = state; }
  void StoreClientState(int32_t player, int32_t state);
  // The player's record takes the state (a player joining a game under way stops being one
  // when it reaches ROLE ASSIGNED up to SENDING MISSION); the player is told with
  // ClientState, every other player above CREATED with PlayerClientState (guaranteed).
  void SetClientState(int32_t player, int32_t state);
  // Sends the role's player and life state (PlayerRoleUpdate, guaranteed) to every player
  // above CREATED.
  void SendRoleUpdate(int32_t index);
  // Sets the life state of the role at index and sends it; only in respawn modes NONE,
  // BIRD, GROUP and SIDE.
  void SetRoleLifeState(int32_t index, int32_t lifeState);
  // A role update sent by player from (ignored up to EDITING MISSION and for an index
  // outside the roles). The in-process client and the administrator may change any role;
  // any other player only takes a free role for itself or leaves its own (else a log line).
  // The player's previous role is freed; the life state is kept in respawn modes INSTANT
  // and BASE.
  void OnPlayerRoleUpdate(int32_t from, const PlayerRoleUpdateMessage &update);
  // Sends player the mission header (unless rolesOnly), every role and the mission
  // parameters (unless rolesOnly), all guaranteed.
  void SendMissionParams(int32_t player, bool rolesOnly);
  // Sends every role to every player above CREATED; a role that cannot be sent ends it.
  virtual void SendRoles();
  // Every role goes to nobody (the AI plays it, flags 2, none with disabled AI), alive;
  // then the roles are sent.
  void ResetRolesAndSend();
  // Up to SENDING MISSION empties the roles; in LOADING GAME rewinds the role cursor to 0;
  // later states keep both.
  void ClearRoles();
  // The role for a player: the server's own client takes the role the mission made its own;
  // a remembered name takes its role back while it is free; otherwise the first free role
  // of the side with the fewest taken roles. -1 when no role is free.
  int32_t ChooseRole(const RefString &name, int32_t player);
  // Chooses a role for every player and gives it to the player.
  virtual void AssignRoles();
  // The player limit of the config rounded down to a multiple of step, at least step.
  int32_t GetMaxPlayersRounded(int32_t step) const;
  // The role-by-name table (kept with multiplayer saves): a player's name and its role.
  void AddRoleByName(const RefString &name, int32_t index);
  void ClearRolesByName() { _roleIndex2PlayerName.Resize(0); }
  // The mission's parameters: the first two and the values of the further ones.
  void SetMissionParams(float param1, float param2, const FloatArray &values);
  // The administrator's player id (1: none).
  int32_t GetGameMaster() const { return _gameMaster; }
  void SetGameMaster(int32_t player) { _gameMaster = player; }

  // The person a player controls (creator 0: none) and the field after the camera
  // position of its record (-2147483647 after a return to role assignment).
  void SetPlayerPerson(int32_t player, const NetworkId &person);
  int32_t GetPlayerCameraMark(int32_t player) const;
  // Whether the player joined a game already under way.
  bool IsPlayerJoiningInProgress(int32_t player) const;
  void SetPlayerJoiningInProgress(int32_t player, bool joining);

  // Moves the server to state, doing the state's work, telling the players (ServerState,
  // not for NONE) and, when a played mission ends, appending its statistics to the log.
  void SetServerState(int32_t state);
  // A playable person becomes a role while the mission is set up; while the game loads the
  // next role is bound to it. The role index, or -1.
  virtual int32_t AddRole(Person *person);
  // The tick (ms) of the last state change and the deadline set then.
  uint32_t GetStateChangeTick() const { return _stateChangeTick; }
  int32_t GetStateDeadline() const { return _stateDeadline; }
  // The tick (ms) the mission started.
  uint32_t GetMissionStartTick() const { return _missionStartTick; }
  // The server clock (ms since the server-time base) last sent, the mission's end on it
  // and its duration (0: no end).
  int32_t GetServerTime() const { return _serverTime; }
  int32_t GetMissionEndTime() const { return _missionEndTime; }
  void SetMissionEndTime(int32_t time) { _missionEndTime = time; }
  int32_t GetMissionDuration() const { return _missionDuration; }
  void SetMissionDuration(int32_t duration) { _missionDuration = duration; }
  // The wall-clock time (ms) from which the server clock counts.
  void SetServerTimeBase(int64_t base) { _serverTimeBase = base; }

  // The current mission: the name becomes current; an empty name unloads the mission bank,
  // any other opens "mpmissions\" + name + "." + world as it. A name that is no plain file
  // name ("\", "/", ":" or "..") or a bank that cannot be opened fails with a log line and
  // false; the server runs on.
  bool SetMission(const RefString &mission, const RefString &world);
  // --- Console output, notices to everybody and the administrator's console ---
  // (NetworkServerConsole.cpp)
  // A console line (printf-style); with the debug output "Console" enabled it also goes,
  // cut to 510 characters, to the administrator's console.
  void ConsolePrint(const char *format, ...) __attribute__((format(printf, 2, 3)));
  // A notice to everybody: the console, the chat list (channel 0, no sender) and every
  // player as a global chat line with no sender name.
  void BroadcastNotice(const char *text);
  // The same for a localized message: the console and the chat list show it in the
  // server's language, each player's client in its own.
  void BroadcastLocalizedNotice(const AutoArray<LocalizedString> &message);
  // Reports that player sent invalid data: variant 0 to 2 picks the text, extra (when not
  // empty) is appended; the line goes to the chat list and the console, and with
  // broadcast to every player. Nothing for an unknown player.
  void ReportInvalidData(int32_t player, int32_t variant, const char *extra, bool broadcast);
  // Sends text to the administrator's console (network command 19); nothing while nobody
  // administers.
  void SendToAdminConsole(const char *text);
  // The administrator's player id (GetGameMaster) while nobody administers.
  static constexpr int32_t NoAdministrator = 1;
  // The debug outputs the administrator enabled (values of GetDebugOutputNames).
  static constexpr int32_t DebugOutputConsole = 2;
  void EnableDebugOutput(int32_t output);
  bool IsDebugOutputEnabled(int32_t output) const;

  // --- Session operations of the network manager (NetworkServerSession.cpp) ---
  // The transport server's message-pool figure; 0 without a transport.
  int32_t GetMessagePoolFigure() override;
  // The session-locked flag (a byte) and whether the session has a password (set at
  // construction when the password is not empty).
  uint8_t GetSessionLocked() const { return _sessionLocked; }
  // The one way the lock changes: the transport is told whether a password is required and
  // the session is reported anew. A locked session kicks every new connection.
  void SetSessionLocked(uint8_t locked);
  bool HasPassword() const { return _hasPassword; }
  bool IsSessionLocked() const { return _sessionLocked != 0; }
  // Tells the transport whether a joining player must give the password: always while the
  // session is locked (so nobody new gets in), else when the session has one.
  void UpdatePasswordRequired();
  // Bans player: the numeric id of its identity joins the ban list (once), which is written
  // back to "ban.txt" in the working folder (ReloadBanList first), and the transport drops
  // the player with the ban's code, without a notice. An identity whose id reads as 0 is only
  // kicked. Nothing for a player without an identity.
  void Ban(int32_t player);
  // Reads "ban.txt" of the working folder into the ban list; a file that is missing or
  // cannot be read keeps the list as it is. Each login is checked against a fresh read.
  void ReloadBanList();
  const BanList &GetBanList() const { return _banList; }
  // The transport's code of a ban.
  static constexpr int32_t KickReasonBan = 3;
  // The creator number of the identity of the owner of the object id: 0 when the server
  // knows no such object, 1 when its owner has no identity.
  int32_t GetObjectOwnerCreator(const NetworkId &id);

  // --- Matchmaking reporting, NAT negotiation and voice pairing ---
  // (NetworkServerMatchmaking.cpp, network/server/PeerToPeerManager.cpp)
  // The game's name towards the matchmaking service, its secret key and the product id of
  // the usage report.
  static const char *GetGameName();
  static const char *GetGameSecretKey();
  // Replaces the secret key (its first 6 characters); null or empty keeps it.
  static void SetGameSecretKey(const char *key);
  static int32_t GetUsageReportProductId() { return 11846; }
  // The language reported to the service: the current language id with bit 16 set.
  static int32_t GetReportedLanguage();
  // Starts the kit's query and reporting on the game socket: the server is public unless
  // notPublic or "reportingIP" is "noreport" (any case); a non-empty "reportingIP" names the
  // master server. A kit that fails leaves the server without matchmaking (one log line).
  void InitMatchmaking(bool notPublic);
  // Whether the kit's query and reporting runs for this server.
  bool IsMatchmakingStarted() const { return _matchmakingStarted; }
  bool IsNotPublic() const { return _notPublic; }
  // Lets the kit answer queries and send heartbeats (every frame and between frames).
  void PumpMatchmaking();
  // Stops the kit's query and reporting (the server's destruction).
  void ShutdownMatchmaking();
  // Tells the kit, when it runs, that the server's state changed.
  void ReportStateChanged();
  // A change the service and LAN browsers should see: the kit is told, the session
  // description is renewed and the minutes left are stored with the tick of the report.
  virtual void OnGameStateChanged();
  // Gives the transport the session description of the server state.
  void UpdateSessionDescription();
  // Minutes the mission has left: 0 unless PLAYING; from the estimated end time rounded to
  // the nearest minute, at least 1; 15 without an estimate.
  int32_t GetMinutesLeft() const;
  // The minutes left as last reported and the tick (ms) of that report.
  int32_t GetReportedMinutesLeft() const { return _minutesLeftReported; }
  uint32_t GetMinutesLeftTick() const { return _minutesLeftTick; }
  // The server config's "reportingIP": the master server's host, or "noreport".
  const RefString &GetReportingIP() const { return _reportingIP; }
  void SetReportingIP(const RefString &host) { _reportingIP = host; }
  // The server config's mod rule and signature check, and the accepted signature keys.
  bool IsEqualModRequired() const { return _equalModRequired; }
  void SetEqualModRequired(bool required) { _equalModRequired = required; }
  bool IsVerifySignatures() const { return _verifySignatures; }
  void SetVerifySignatures(bool verify) { _verifySignatures = verify; }
  // Accepts a key of name (without key data).
  void AddSignatureKey(const RefString &name);
  // The names of the accepted signature keys joined with ";"; "" when there are none.
  RefString GetSignatureKeysText() const;
  // The address (IPv4, network order) of player's record; false without a record.
  bool FindPlayerAddress(int32_t player, uint32_t &address) const;

  // The kit's callbacks; user is the server that started the reporting. Each answers only
  // while that server is its manager's server and has a transport, else nothing (or 0).
  // Player keys: the number of identities; teams: 0.
  static int32_t CountForKit(int32_t keyType, void *user);
  // The ids of the server keys or player keys, in the order the service lists them.
  static void ListKeys(int32_t keyType, IMatchmakingKeyBuffer &buffer, void *user);
  // Player key of the identity at index: name, squad tag, score and deaths; "" for an index
  // outside the identities or an unknown key.
  static void PlayerKeyForKit(int32_t key, int32_t index, IMatchmakingValueBuffer &buffer, void *user);
  // Team keys: "" for every key.
  static void TeamKeyForKit(int32_t key, int32_t index, IMatchmakingValueBuffer &buffer, void *user);
  // The value of a server key; "" for a key the server does not answer.
  static void ServerKeyForKit(int32_t key, IMatchmakingValueBuffer &buffer, void *user);
  // The kit's error: a warning and a report line with its text as data.
  static void OnKitError(int32_t code, const char *message, void *user);
  // The service asks for a NAT negotiation with cookie: started on the game socket as
  // client index 1 under the NAT-negotiation lock.
  static void OnNatNegotiationRequest(int32_t cookie, void *user);
  // The end of such a negotiation: a report line by result.
  static void OnNatNegotiationDone(int32_t result, const sockaddr_in *address, void *context);
  // The master server saw the server at ip: a dedicated server keeps it as the public
  // address of its in-process client's record.
  static void OnPublicAddress(uint32_t ip, uint16_t port, void *user);
  // The server's voice pairing.
  PeerToPeerManager &GetPeerToPeerManager() { return _peerToPeer; }

  // The server's record of one connected player. Records live by value in _players and
  // move when the array grows or shrinks: nobody keeps a pointer to one across a call that
  // adds or removes players; other records name a player by its id.
  struct NetworkPlayerInfo
  {
    using RelocatableTag = void;
    // A pending data-signature question: its index and the tick (ms) its answer is due.
    struct DataSignatureCheck
    {
      int32_t index = 0;
      uint32_t deadline = 0;
    };

    int32_t _dpnid = 0;          // transport id; the in-process client is 2
    int32_t _playerId = 0;       // the same id, kept apart for the mission layer
    int32_t _creationMark = 0;   // -1 once the record is created
    RefString _name;             // unique among the records, case ignored
    int32_t _clientState = 0;    // ClientState as the server knows it; 1 CREATED at creation
    // Voice addresses of the last AskConnectVoice (IPv4, network order) and its port.
    uint32_t _voicePublicAddr = 0, _voicePrivateAddr = 0;
    int32_t _voicePort = 0;
    int32_t _voiceId = 0;                     // voice channel id; 0 until it connects
    // Statistics and what the player plays (NetworkServerStats.cpp, NetworkServerGroups.cpp).
    // The statistics are bookkeeping of the send budget, which reads the player's figures.
    mutable PlayerStats _stats;
    // The person the player selected, its AI unit, a further bound object and the group it
    // leads; 0:0 for none.
    NetworkId _personId, _unitId, _controlledId, _ledGroup;
    bool _creationFlag = false;       // the transport's flag of the new connection
    bool _missionFileSent = false;    // the mission file needs no (further) transfer
    bool _missionCacheSent = false;   // nor does the cached mission bank
    bool _kicked = false;             // being kicked: its uploads are dropped
    bool _connectionLosing = false;   // announced as losing its connection
    bool _pendingClientNotify = false; // the in-process client still places it in its unit
    bool _lateJoinSynced = false;     // joined a game already under way
    int32_t _failedLogins = 0;        // failed administrator logins
    uint32_t _loginBlockedUntil = 0;  // tick (ms) until which administrator logins are refused
    AutoArray<DataSignatureCheck> _dataSignatureChecks; // asked and not yet answered
    bool _initialSignatureCheckPending = false;         // the first question (20670) is open
    int32_t _signedFilesCount = -1;    // signed files the client reported; -1 before any
    uint32_t _nextDeepCheckTime = 0;   // tick (ms) of the next level-1 file question
    uint32_t _signatureDeadline = 0;   // tick (ms) the signatures are due by; 0 none
    bool _dataVerified = false;        // the client's first signature report said so
    uint32_t _nextRegularCheckTime = 0; // tick (ms) of the next periodic check
    int32_t _regularCheckCount = 0;    // periodic checks so far, from 1
    Vector3P _cameraPosition{0, 0, 0}; // last reported camera position
    int32_t _clientInfoTime = 0;       // message time of the last accepted client info
    int32_t _motdIndex = -1;           // next message-of-the-day line; -1 none due
    uint32_t _motdNextTime = 0;        // tick (ms) the next line is due
    int32_t _nextQuestionId = 0;       // id of the next integrity question, from 1
    int32_t _playingSince = 0;         // game time (ms) the player's game started
    int32_t _cameraMark = 0;           // the field after the camera position
  };

  // --- Connection, login and disconnection of players (NetworkServerConnections.cpp) ---
  // The transport's new connection: an id below FirstRemotePlayerId is refused (kicked with
  // KickReasonReservedId and a log line); unless flagA, a mod list other than the server's
  // (case ignored) is announced to everybody ("STR_MP_VALIDERROR_2"), without refusing the
  // player; then OnCreatePlayer. context is the server.
  static void CreatePlayerCallback(int32_t id, bool flagA, uint8_t flagB, const char *name, const char *modList,
                                   uint32_t address, void *context);
  // The transport's closed connection: OnPlayerDestroyed. context is the server.
  static void DestroyPlayerCallback(int32_t id, void *context);
  // A locked session kicks the connection (KickReasonLocked) and nothing else happens;
  // otherwise OnPlayerCreated.
  void OnCreatePlayer(int32_t id, bool flagB, const char *name, uint32_t address);
  // The record of a new player: the server's own client is "__SERVER__" on a dedicated
  // server; the name is made unique ignoring case ("name (2)", "name (3)", ...); a known id
  // keeps its record. A new one gets the formats, CONNECTED, the accepted keys and signed
  // files (signatures on, not player 2), its Player message and, unless it is player 2, the
  // "STR_MP_CONNECTING" chat to everybody; a dedicated server prints its console line; the
  // transport's player limit follows. The record, valid until players are added or removed.
  NetworkPlayerInfo *OnPlayerCreated(int32_t id, bool flagB, const char *name);
  // A player left: "STR_MP_DISCONNECT" to everybody and the chat list, the console line, its
  // record (the player number back to 2 and the votes cleared when none is left), its
  // objects (to the server's own client), its votes, its role, its identity (and a squad
  // nobody else has) go; the others get its Logout; an administrator who left is logged
  // out and the session unlocked. Player 2 cannot leave ("Not implemented.").
  void OnPlayerDestroyed(int32_t id);
  // A pending login is complete: the identity joins with the next player number and the
  // record's name; squads, custom files and identities are exchanged; the player gets the
  // server state; others hear "STR_MP_CONNECT"; a client of a version other than 110 is
  // reported to everybody, one of 110 gets the config's file checks. Dropped when the
  // player has no record.
  void FinishLogin(const PlayerIdentity &identity, SquadIdentity *squad);
  // The integrity questions of the config's "CheckFiles" (whole-file content) to player.
  // Stand-in: the answers are not awaited until the server's integrity checks exist.
  void AskInitialFileChecks(int32_t player);
  // The first data-signature question (index 20670, level 0), due in 90 s.
  void AskDataSignatures(int32_t player);
  // A client state player reported: a repeated state, a report of a player without a
  // record and ROLE ASSIGNED after a later state change nothing; otherwise the record and
  // the identity take it, the other players hear of it, and the state's work follows
  // (mission set-up at LOGGED IN, a role at MISSION ASKED, the game in progress at ROLE
  // ASSIGNED, the server's own states at MISSION RECEIVED and GAME LOADED).
  void OnClientStateChanged(int32_t id, int32_t state);
  // Whether a record other than except's carries name (case ignored).
  bool IsNameTaken(const RefString &name, int32_t except) const;
  // Ids the transport gives remote players start here; lower ones are the component's own.
  static constexpr int32_t FirstRemotePlayerId = 20;
  // The transport's kick codes: a reserved id, and a locked session.
  static constexpr int32_t KickReasonReservedId = 0;
  static constexpr int32_t KickReasonLocked = 7;
  // The player number the next identity gets.
  int32_t GetNextPlayerNumber() const { return _nextPlayerNumber; }
  // The running votes.
  VoteTable &GetVotings() { return _votings; }

  // --- Pending identities: from login to acceptance (NetworkServerIdentities.cpp) ---
  // A Login from player from (the sender and its name are the channel's and the player
  // record's, whatever the message says):
  // refused for an unknown player, one already accepted or pending, and a banned one
  // (kicked); otherwise a pending record joins the queue, with the squad of its page
  // address (a new squad when no accepted player has it).
  void OnLogin(int32_t from, NetworkMessage &message);
  // A CustomFilesWanted answer of player from goes to the pending record of the files'
  // owner; ignored when that player is not pending.
  void OnCustomFilesWanted(int32_t from, NetworkMessage &message);
  // The per-frame step of the queue: the send token is set, every record takes a step in
  // queue order, the done ones are accepted and leave; a head record distributing files
  // for PendingHeadTurnMs moves to the end of the queue.
  void ProcessPendingIdentities();
  static constexpr int32_t PendingHeadTurnMs = 30000;
  // The queue of pending records.
  int32_t GetPendingIdentityCount() const { return _pendingIdentities.Size(); }
  PendingIdentity *GetPendingIdentity(int32_t index) { return _pendingIdentities[index].GetRef(); }
  PendingIdentity *FindPendingIdentity(int32_t player);
  // The settings' "proxy" for the downloads of squad pages; empty: direct.
  const RefString &GetProxy() const { return _proxy; }
  void SetProxy(const RefString &proxy) { _proxy = proxy; }

private:
  void CheckModList(int32_t id, const char *name, const char *modList);
  void RemovePlayerRecord(int32_t id);
  // The lowest player number above every number still held (identities other than
  // leaving's, the server's own client's), at least 2.
  int32_t LowestFreePlayerNumber(int32_t leaving) const;
  void RemoveUnusedSquad(SquadIdentity *squad);
  void SendPlayingTime(int32_t player);
  // A player joins a game under way: the mission statistics, the creations in five
  // passes, the kept updates and the init messages, then GAME LOADED.
  void SendGameInProgress(int32_t player);
  uint8_t _sessionLocked = 0; // the session admits nobody new
  bool _hasPassword = false;  // the session has a password
  BanList _banList;            // banned players' numeric ids, as in "ban.txt"


  NetworkPlayerInfo *FindPlayerInfo(int32_t player)
  {
    return const_cast<NetworkPlayerInfo *>(static_cast<const NetworkServer *>(this)->FindPlayerInfo(player));
  }
  const NetworkPlayerInfo *FindPlayerInfo(int32_t player) const;

  AutoArray<NetworkPlayerInfo> _players;
  NetTranspServer *_transport = nullptr; // owned
  int32_t _nextPlayerNumber = 2;         // the next identity's number; 2 again once nobody is left
  VoteTable _votings;                    // the running votes
  int32_t _unresolvedObjects = 0; // GetObject calls answered with none
  int32_t _serverState = 0;       // 0 "NONE" to 9
  int32_t _maxPlayers = 0;        // the player limit of the server config
  int32_t _playerLimit = 2147483647; // the further cap of SetPlayerLimit
  RefString _missionName;         // the current mission
  MissionHeader _missionHeader;
  int32_t _roleCursor = 0;        // the next role the loading game fills
  int32_t _saveToLoad = -1;       // the save kind to load, -1 none
  bool _loadFromSave = false;     // the mission loads from a save
  AutoArray<Ref<NetworkMessage>> _initMessages; // sent to every joining client
  AutoArray<Ref<NetworkObjectInfo>> _objectInfos; // records of the replicated objects
  NetworkObjectIndex _objectIndex;                // _objectInfos by NetworkId
  bool _replayedFullReported = false;             // the full replay list was reported
  // Statistics and the traffic monitor (NetworkServerStats.cpp).
  StatValue _frameStat;                        // the server's per-frame step
  bool _dedicated = false;                     // a dedicated server: traffic is counted
  float _monitorInterval = 4294967296.0f;      // seconds between reports; off
  uint32_t _monitorNext = MonitorNever;        // tick of the next report
  uint32_t _sentBytes = 0, _receivedBytes = 0; // since the monitor was set
  int32_t _monitorFrames = 0;                  // the report counter
  // Per-player update scheduling.
  void SettlePendingSlot(const NetworkPendingMessage &pending, bool delivered);
  void ExpireInFlightUpdates();
  // Drops what awaits delivery to player (of object only, when given), before its send
  // state goes.
  void DropPendingOfPlayer(const NetworkObjectInfo *object, int32_t player);
  void FeedUnsentError(int32_t player, float error);
  void SendPlayerUpdates(int32_t playerIndex);
  // The candidates of player, in no particular order.
  void FillUpdateList(NetworkUpdateCandidateList &list, int32_t player);
  AutoArray<NetworkObjectWeighing> _objectWeighings;  // per object record, during SendUpdates
  bool _weighingsReady = false;                       // _objectWeighings matches the records
  AutoArray<NetworkPendingMessage> _pendingMessages;  // updates awaiting a delivery report
  AutoArray<NetworkPersonUnitPair> _personUnitPairs;  // persons and their AI units
  NetworkUpdateCandidateList _updateList;             // the candidates of the player in hand
  AutoArray<uint8_t> _unknownUpdateTypesReported;     // one flag per type: its line was written
  int32_t _updatePlayerIndex = -1;                    // the player SendUpdates is at, -1 outside


  // Client states, roles, mission parameters and server states.
  void SendServerTime(int32_t player);
  bool SendRole(int32_t player, int32_t index);
  void WriteMissionStatistics();
  struct RoleByName
  {
    using RelocatableTag = void;
    RefString name;
    int32_t index = -1;
  };
  AutoArray<RoleByName> _roleIndex2PlayerName; // remembered roles of players by name
  float _param1 = 0, _param2 = 0;               // the mission's first two parameters
  FloatArray _paramValues;                      // the values of its further parameters
  int32_t _gameMaster = PlayerServerId;         // the administrator; 1: none
  uint32_t _stateChangeTick = 0;                // tick (ms) of the last state change
  int32_t _stateDeadline = 2147483647;          // deadline set on each state change
  uint32_t _missionStartTick = 0;               // tick (ms) the mission started
  int64_t _serverTimeBase = 0;                  // clock ms the server clock counts from
  int32_t _serverTime = 0;                      // the server clock last sent (ms)
  int32_t _missionEndTime = 0;                  // the mission's end on the server clock; 0: none
  int32_t _missionDuration = 0;                 // the mission's duration (ms); 0: no end
  // Console output and the administrator (NetworkServerConsole.cpp).
  AutoArray<int32_t> _debugOutputs;         // enabled debug outputs
  // Matchmaking reporting and voice pairing (NetworkServerMatchmaking.cpp).
  bool _matchmakingStarted = false;    // the kit's query and reporting runs
  bool _notPublic = false;             // not announced to the master server
  RefString _reportingIP;              // the config's "reportingIP"
  bool _equalModRequired = false;      // players must run the server's mods
  bool _verifySignatures = false;      // players' banks must carry accepted signatures
  int32_t _minutesLeftReported = 0;    // minutes left at the last report
  int32_t _minutesLeftComputed = 0;    // the same, as last computed
  uint32_t _minutesLeftTick = 0;       // tick (ms) of that report
  PeerToPeerManager _peerToPeer{this}; // pairs of players that negotiate voice
  // Pending identities.
  AutoArray<Ref<PendingIdentity>> _pendingIdentities; // in queue order
  uint8_t _sendToken = 0;              // this frame's one send token
  bool _pendingHeadTimed = false;      // the head's turn has a deadline
  uint32_t _pendingHeadDeadline = 0;   // tick (ms) at which the head's turn ends
  RefString _proxy;                    // the settings' "proxy"
  // The server config (NetworkServerConfig.cpp).
  ParamFile _config;                        // the parsed config, for later lookups
  const ParamFile *_parsedConfig = nullptr;  // creation's parse, for the next ReadConfig
  AutoArray<RefString> _motd;               // message-of-the-day lines
  float _motdInterval = 5;                  // seconds between them
  float _voteThreshold = 0.5f;              // share of the players that decides a vote
  bool _persistent = false;                 // a mission runs on without players
  int32_t _missionCycleIndex = -1;          // last entry taken from "Missions"
  RefString _eventScripts[EventScriptCount]; // script texts; empty: none
};

// A 32-bit random number for the server's cookies and nonces, from the system's
// unpredictable generator.
uint32_t Random32();
// A monotonic clock in milliseconds, from which the server clock counts: the server's time
// is a duration since its start, which a change of the wall clock must not move.
int64_t NetworkServerClockMs();
