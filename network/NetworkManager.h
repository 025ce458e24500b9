// The network manager: owns the session enumerator and the server and client components,
// drives them every frame and between frames, runs the keep-alive step and closes and shuts
// down sessions; one global object that is never destroyed (the shut-down path calls Done).
// It keeps the network log file named by the server config's "logFile", which receives
// every console line.
// The states and respawn times it answers come from the components (the facade below).
// Stand-in: vehicle init statements and hacked-data reports are only counted.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"
#include "core/Vector3P.h"
#include "network/NetworkStates.h"

#include <cstdint>
#include <cstdio>
#include <mutex>

class ParamArchive;
class ParamEntry;
class ParamFile;
class AICenter;
class AbstractWave;
class MissionHeader;
class NetworkObject;
class PlayerIdentity;
class NetTranspServer;
class NetTranspSessionEnum;
class NetworkClient;
class NetworkServer;
class PlayerRole;
class Person;
class VehicleInitMessage;
struct LocalizedString;
struct NetworkId;
struct NetworkPlayerListEntry;
struct SessionInfo;

class NetworkManager
{
public:
  constexpr NetworkManager() = default;

  // --- Lifecycle ---
  // The per-frame step: keep-alive, the kit's NAT negotiations, the enumeration restart
  // after 3 s, the client's and the server's steps; a server that lost its transport
  // closes the session.
  void OnSimulate();
  // The quick poll between frames: every poll listener, the server's matchmaking pump,
  // the client's poll.
  void FastUpdate();
  // Creates the server component on port and the in-process client (player 2); false
  // after undoing everything when the port cannot be bound, the server has no transport
  // address, the client has no transport or the server config cannot be loaded (then the
  // enumeration restarts). A caller that parsed configName already hands it as parsed, so
  // that its syntax errors are reported once.
  bool CreateServer(const RefString &sessionName, const RefString &password, int32_t maxPlayers, bool notPublic,
                    int32_t port, bool loadConfig, const RefString &configName, const ParamFile *parsed = nullptr);
  // Creates the remote client component, connected to the server at address ("host:port")
  // with password; any earlier client is deleted first. 0 on success; otherwise the
  // client's connect result (3 when no transport client could be made, else the
  // transport's code) and no client component is kept.
  int32_t CreateClient(const RefString &address, const RefString &password);
  // Deletes both components, releases the voice system, closes the log, restarts the
  // enumeration and runs one keep-alive tick.
  void CloseSession();
  // The full shut-down: components and enumerator deleted, log closed, keep-alive step
  // removed, pictures released, the transport's global objects released (every peer thread
  // joined).
  void Done();
  // Deletes the client, the server and the session enumerator, nothing else.
  void DestroyComponents();
  // Restarts the session enumeration (true without an enumerator).
  bool StartEnumeration();
  // Waits until the enumeration finds a session; false at once without an enumerator.
  bool WaitForSession();
  // Reads the connection indicator's rectangle and pictures from the config class name.
  void LoadIndicatorResources(const char *className);

  // --- Operations that forward to a component: without it they answer a fixed default ---
  // The matchmaking kit's usage report, once per run (the kit in use keeps no service, so
  // only the count of reports changes).
  void ReportUsage();
  int32_t GetUsageReportCount() const { return _usageReports; }
  // No voice capture, setup flag, voice or online session in this program.
  bool IsVoiceCaptured() const { return false; }
  bool GetSetupFlag() const { return false; }
  bool IsVoiceAvailable() const { return false; }
  bool IsOnlineSession() const { return false; }
  // Voice of the client's transport: false and empty texts without a client.
  bool IsPlayerTalking(int32_t player) const;
  bool GetVoiceStatusText(int32_t player, RefString &first, RefString &second) const;
  void GetVoiceChannelText(int32_t player, RefString &first, RefString &second) const;
  bool IsVoiceRecording() const;
  void StartVoicePlayback();
  void StopVoicePlayback();
  void SetVoiceToAll(bool on);
  void StopVoiceTransmission();
  // The two values of the server's last network command 24: 1 and 0 without a client.
  void ResetServerCommandValues();
  void GetServerCommandValues(int32_t &first, int32_t &second) const;
  // The server time and the mission's estimated end in server time (ms); 0 without a client.
  int32_t GetServerTime();
  int32_t GetEstimatedEndServerTime() const;
  // The mute list of 64-bit player ids.
  bool IsMuted(int64_t player) const;
  // Removes the id when listed, else appends it; a client past CREATED then sends the list
  // to the server (MuteList, guaranteed).
  void ToggleMute(int64_t player);
  const AutoArray<int64_t> &GetMuteList() const { return _muteList; }
  // The enumerator's sessions (none added without one); every session of the list then
  // gets its version flags and its mods-differ flag.
  void GetSessions(AutoArray<SessionInfo> &sessions);
  // "%s:%d" of address and port by the enumerator; the null string without one.
  RefString FormatSessionAddress(const RefString &address, int32_t port) const;
  // The client's players (id, name with squad); emptied without a client.
  void GetPlayerList(AutoArray<NetworkPlayerListEntry> &list) const;
  // The server's player limit; 1 without a server. Rounded: down to a multiple of step,
  // at least step.
  void SetPlayerLimit(int32_t count);
  int32_t GetMaxPlayers() const;
  int32_t GetMaxPlayersRounded(int32_t step) const;
  // The server's mission.
  void SetMission(const RefString &mission, const RefString &world);
  void SetMissionName(const RefString &mission);
  void InitMission(int32_t difficulty, const RefString &mission, bool noCopy, bool userMission,
                   const RefString &campaign, bool loadFromSave);
  // The server's roles; AddRole answers -1 without a server.
  void ClearRoles();
  int32_t AddRole(Person *person);
  void ResetRoles();
  void LoadRolesFromSave();
  // The server's save kind to load (-1 without a server or none) and load-from-save flag.
  void SetSaveToLoad(int32_t kind);
  int32_t GetSaveToLoad() const;
  // Sets the kind to load to -1 when it equals kind or kind is negative.
  void ClearSaveToLoad(int32_t kind);
  void SetLoadFromSave(bool load);
  bool IsLoadFromSave() const;
  void KickAllAfterSaveLoad();
  // The client tells the server it loaded the saved game.
  void SendLoadedFromSave();
  // The running session in a saved game: the server's part first (its error is returned),
  // then the client's; 0 when neither exists.
  int32_t Serialize(ParamArchive &archive);
  // Operations that do nothing in their component.
  void ServerNoOp();
  void ClientNoOp();
  // The components, null when none runs.
  NetworkServer *GetServer() const { return _serverComponent; }
  NetworkClient *GetClient() const { return _client; }
  // Server config values of the session.
  bool IsVoiceDisabled() const { return _voiceDisabled; }
  int32_t GetVoiceCodecQuality() const { return _voiceCodecQuality; }
  const RefString &GetLogFileName() const { return _logFileName; }
  // The voice-chat display's state (1 or 2; 0 idle), stamped with the game time.
  void SetVoiceChatState(int32_t state);
  int32_t GetVoiceChatState() const { return _voiceChatState; }
  // Objects whose Poll runs in every FastUpdate (not owned; they remove themselves).
  struct PollListener
  {
    virtual ~PollListener() = default;
    virtual void Poll() = 0;
  };
  // Appends the listener; its index (-1 for null).
  int32_t AddPollListener(PollListener *listener);
  // Removes the first entry of the listener, keeping the order of the others; false when
  // it was not listed.
  bool RemovePollListener(PollListener *listener);
  // Who makes the client component (tests replace it); null: the in-process client.
  using ClientFactory = NetworkClient *(*)(NetworkManager &manager, NetworkServer *server);
  void SetClientFactory(ClientFactory factory) { _clientFactory = factory; }
  // Who makes the session enumerator (tests replace it); null: the UDP transport's.
  using SessionEnumFactory = NetTranspSessionEnum *(*)(const ParamEntry &settings);
  void SetSessionEnumFactory(SessionEnumFactory factory) { _sessionEnumFactory = factory; }
  // The session enumerator, null when none.
  NetTranspSessionEnum *GetSessionEnum() const { return _sessionEnum; }
  // Who makes the server component (tests replace it); null: NetworkServer.
  using ServerFactory = NetworkServer *(*)(NetworkManager &manager, const RefString &sessionName,
                                           const RefString &password, int32_t maxPlayers, int32_t port);
  void SetServerFactory(ServerFactory factory) { _serverFactory = factory; }
  // The network sound step: deltaT in seconds, paused while the world does not simulate,
  // and the sound-pause switch.
  void SimulateSound(float deltaT, bool paused, bool soundPaused) { (void)deltaT, (void)paused, (void)soundPaused, _soundSteps++; }
  // The voice option flag: false from construction on; nothing sets it.
  bool GetVoiceOptionFlag() const { return _voiceOptionFlag; }
  // Whether the voice option is offered: never.
  bool IsVoiceOptionAvailable() const { return false; }
  // Whether the manager holds a session enumerator.
  bool HasSessionEnumerator() const { return _sessionEnum != nullptr; }
  // The time stored in the client component; 0x80000001 (no time) without one.
  int32_t GetStoredTime() const;
  // Installs the AI's role life-state hook: SetRoleLifeState below.
  static void InstallRoleLifeStateHook();
  // The server sets the life state of the role at index and sends it to the players, in
  // the respawn modes that keep it; nothing without a server.
  void SetRoleLifeState(int32_t index, int32_t lifeState);
  // The client component's player name when a client exists, else the "name=" option.
  RefString GetLocalPlayerName() const;
  // The first role of the client's mission held by player, and the one held by the client's
  // own player; null without a client component or when none is held.
  const PlayerRole *FindPlayerRole(int32_t player) const;
  const PlayerRole *GetMyPlayerRole() const;
  // Whether the remote client's connection ended or it has heard nothing from the server
  // for more than 10 seconds; false without a client component and for the in-process one.
  bool IsConnectionLost() const;
  // The client sends a hacked-data message naming file to the server.
  void ReportHackedData(const char *file)
  {
    _hackedDataReports++;
    _lastHackedData = file ? file : "";
  }

  // The resource class with which pending invitations are shown ("RscPendingInvitation" on
  // the map, "RscPendingInvitationInGame" in the mission view).
  void SetPendingInvitationDisplay(const char *resourceClass) { _pendingInvitationDisplay = resourceClass; }
  const RefString &GetPendingInvitationDisplay() const { return _pendingInvitationDisplay; }
  RefString _pendingInvitationDisplay; // the display class of pending invitations

  bool _voiceOptionFlag = false;  // never set
  int32_t _polls = 0;             // quick polls (FastUpdate)
  int32_t _steps = 0;             // per-frame steps (OnSimulate)
  int32_t _soundSteps = 0;        // sound steps
  int32_t _hackedDataReports = 0; // hacked-data reports sent
  RefString _lastHackedData;      // the file of the last report
  // The server component's transport server, null when none runs.
  NetTranspServer *GetTransportServer() const;
  // --- The network log ---
  // The log file named by "logFile" (lower case, slashes, relative to the working folder),
  // opened on first use: appended to, a new file beginning with the UTF-8 byte-order mark.
  // Null without a name or when it cannot be opened (the next call tries again).
  FILE *OpenLogFile();
  // Closes the log file when open; a later OpenLogFile appends.
  void CloseLogFile();
  // Sets the log file name (CreateServer does from "logFile"; empty: no log); a name that
  // is not a safe relative path is refused with a log line and leaves the name as it was.
  void SetLogFileName(const RefString &name);

  // --- Saved games ---
  // Told before a saved game is loaded.
  void PrepareLoad() {}
  // The steps that complete a restored network game after pass 2.
  void RestoreGameStart() {}
  void RestoreGameStep() {}
  void RestoreGameFinish() {}
  // Whether a multiplayer game runs (saves are then named with "mp" in front).
  bool IsMultiplayerGame() const { return _multiplayerGame; }
  void SetMultiplayerGame(bool running) { _multiplayerGame = running; }

  // Sends a vehicle's init statement to the clients (stand-in: counted).
  void SendVehicleInit(const VehicleInitMessage &message);
  // The team-switch flag of the multiplayer mission header.
  bool IsTeamSwitchEnabled() const { return _teamSwitch; }
  void SetTeamSwitchEnabled(bool enabled) { _teamSwitch = enabled; }
  // What the stand-in sending counted.
  int32_t GetSentVehicleInitCount() const { return _sentVehicleInits; }
  // Forgets the count (tests start from zero).
  void ResetCounts() { _sentVehicleInits = 0; }

  // --- The facade: session and player operations (NetworkManagerFacade.cpp) ---
  // Each hands the call to the server or the client component and answers a fixed default
  // when that component does not exist; nothing is logged then.
  // Draws the connection indicator, then the server's and the client's diagnostics.
  void DrawDiagnostics();
  // Whether the server component exists.
  bool IsServer() const { return _serverComponent != nullptr; }
  // Server: disconnects player with a transport reason code.
  void KickOff(int32_t player, int32_t reason);
  // Server: bans player (its id joins the ban list) and disconnects it.
  void Ban(int32_t player);
  // Server: locks the session (only the low byte of lock counts) or unlocks it. A change is
  // stored, reported to the game-state reporting and given to the transport (a locked
  // session asks every joining player for the password); the same value again does nothing.
  void LockSession(int32_t lock);
  // The message-pool figures of the server's and the client's transports added.
  int32_t GetMessagePoolFigure() const;
  // Client: seconds until the local player's, and its vehicle's, queued respawn; -1 none.
  float GetRespawnTimeLeft() const;
  float GetVehicleRespawnTimeLeft() const;
  // Client: the server state it last learned; 0 "NONE" without a client.
  int32_t GetServerState() const;
  // Client: the last server time-out (seconds); 2147483647 without one.
  int32_t GetServerTimeout() const;
  // Server: sets the server state.
  void SetServerState(int32_t state);
  // Client: its own client state; 0 "NONE" without a client.
  int32_t GetClientState() const;
  // Client: records its state and reports states above "CREATED" to the server.
  void SetClientState(int32_t state);
  // Client: the share of the mission received while joining; false (progress untouched)
  // before the mission's statistics arrived.
  bool GetLoadingProgress(float &progress) const;
  // Client: the estimated server time (ms), which UpdateNetworkTime also makes the time
  // stamp of every message created afterwards; 0 without a client.
  int32_t UpdateNetworkTime();
  int32_t GetNetworkTime() const;
  // Server: the client state player last reported; 0 for an unknown player.
  int32_t GetPlayerState(int32_t player) const;
  // Client: logged in as the session's administrator, and restricted by the login reply.
  bool IsGameMaster() const;
  bool IsGameMasterRestricted() const;
  // Client: 0 normal, 1 or 2 when the server has been silent for over 5 or 10 s.
  int32_t GetConnectionTrouble() const;
  // Client: the mission parameters (outputs untouched without a client), the further value
  // at index (0 at or past the end) and all further values (empty without a client).
  void GetMissionParams(float &param1, float &param2) const;
  float GetMissionParamValue(int32_t index) const;
  AutoArray<float> GetMissionParamValues() const;
  // Client: stores the first two parameters and sends them with the values to the server;
  // the second form first replaces the values.
  void SetMissionParams(float param1, float param2, bool updateOnly);
  void SetMissionParamsAndValues(float param1, float param2, const AutoArray<float> &values, bool updateOnly);
  // The mission header of the server component when one runs, else the client's; null
  // without either.
  const MissionHeader *GetMissionHeader() const;
  // Client: the local player's id and the creator number of the objects it makes; 0 each.
  int32_t GetPlayerId() const;
  int32_t GetCreatorId() const;
  // Client: the roles of the current mission: their number and the role at index (null
  // outside).
  int32_t GetPlayerRolesCount() const;
  const PlayerRole *GetPlayerRole(int32_t index) const;
  // Client: the identity of player (null when unknown) and every identity (null without a
  // client).
  const PlayerIdentity *FindIdentity(int32_t player) const;
  const AutoArray<PlayerIdentity> *GetIdentities() const;
  // Client: asks for the role at index to go to player with flags (not forced).
  void AssignPlayer(int32_t index, int32_t player, int32_t flags);
  // Client: player now controls person.
  void SelectPlayer(int32_t player, Person *person, bool respawn);
  // Client, in BRIEFING READ: tells the others that a sound started on this machine.
  void PlaySound(const RefString &name, const Vector3P &position, const Vector3P &speed, float volume,
                 float frequency, AbstractWave *wave);
  // Client, in BRIEFING READ: tells the others the new state of an announced sound. Ended
  // sounds leave the client's list on the way, whether or not wave was announced.
  void SoundState(AbstractWave *wave, int32_t state);
  // Server: the name kept for player; "Unknown player" for an unknown id or no server.
  RefString GetPlayerName(int32_t player) const;
  // Server: the camera position player last reported; the zero vector when unknown.
  Vector3P GetPlayerCameraPosition(int32_t player) const;
  // Client: the replicated object of id; null when unknown.
  NetworkObject *GetObject(const NetworkId &id) const;
  // Server: the creator number of the identity owning the object id: 0 for an unknown
  // object, 1 when the owner has no identity.
  int32_t GetObjectOwnerCreator(const NetworkId &id) const;
  // Client: creation of the machine's own replicated objects (false without a client or
  // before the mission arrived): an entity with its list, name and vehicle index, a turret
  // of vehicle at path, an AI center with its groups and units (new ids), and any object,
  // with a new id when assign is set.
  bool CreateObjectNamed(NetworkObject *object, int32_t list, const RefString &name, int32_t idVehicle);
  bool CreateSubobject(NetworkObject *vehicle, const AutoArray<int32_t> &path, NetworkObject *turret);
  bool CreateCenter(AICenter *center);
  bool CreateObject(NetworkObject *object, bool assign);
  // Client: a chat line on channel with the given sender name to units (null: everybody).
  void ChatFromName(int32_t channel, const RefString &sender, const AutoArray<NetworkId> *units, const RefString &text);
  // Client: the same for a localized message, shown by each client in its language.
  void LocalizedChatFromName(int32_t channel, const RefString &sender, const AutoArray<NetworkId> *units,
                             const AutoArray<LocalizedString> &message);

  // --- Initialisation ---
  // One remote host a session search asks beside the local network ("hosts.txt").
  struct RemoteHost
  {
    using RelocatableTag = void; // two string handles and a number
    RefString name;    // the entry's name
    RefString address; // the host part of its value
    int32_t port = 0;  // the port part; 2302 when the value names none
  };
  // Builds the message formats (once), runs and registers the keep-alive step, loads the
  // indicator, keeps the session address and port, makes the session enumerator (false,
  // and none, when it cannot start) and reads the remote hosts from "hosts.txt"; with
  // startSearch the result of StartEnumeration. False too when the formats cannot be bound.
  bool Init(const RefString &address, int32_t port, bool startSearch);
  // The part of Init that needs no session enumerator: formats, keep-alive step, peer pool.
  bool InitWithoutEnumeration();
  // The server's start-up: InitWithoutEnumeration when "gamertag=" gave a name, else Init
  // with no address, the session port ("port=", 2302) and no search.
  bool InitForServer();
  // The keep-alive step (not re-entered while it runs): a voice-chat state not refreshed
  // for more than 1000 ms of game time switches voice off.
  void KeepAlive();
  // Fills the list of remote hosts from the text config fileName (through the
  // preprocessor): one host per entry of its root class. A missing file gives an empty list;
  // one that does not parse is reported by the parser with its name and line.
  void ReadRemoteHosts(const char *fileName);
  const AutoArray<RemoteHost> &GetRemoteHosts() const { return _remoteHosts; }
  const RefString &GetSessionAddress() const { return _sessionAddress; }
  int32_t GetSessionPort() const { return _sessionPort; }

  RefString _sessionAddress;          // empty: search the local network and the remote hosts
  int32_t _sessionPort = 0;           // the session's port
  AutoArray<RemoteHost> _remoteHosts; // from "hosts.txt"
  bool _keepAliveRunning = false;     // the keep-alive step is running
  NetTranspSessionEnum *_sessionEnum = nullptr; // owned; null when none
  int32_t _enumerationStart = 0;      // ms of game time when the enumeration (re)started
  NetworkServer *_serverComponent = nullptr; // owned
  NetworkClient *_client = nullptr;   // owned
  bool _voiceDisabled = false;        // "disableVoN"
  int32_t _voiceCodecQuality = 3;     // "VoNCodecQuality"
  RefString _logFileName;             // "logFile"
  float _indicator[4] = {0, 0, 0, 0}; // x, y, w, h of the connection indicator
  RefString _indicatorPictures[4];    // poor, bad, desync low, desync high
  AutoArray<PollListener *> _pollListeners; // not owned
  int32_t _voiceChatState = 0;        // 0 idle, else set by the voice-chat display
  int32_t _voiceChatStamp = 0;        // ms of game time when it was set
  ClientFactory _clientFactory = nullptr;
  ServerFactory _serverFactory = nullptr;
  SessionEnumFactory _sessionEnumFactory = nullptr;

private:
  // Deletes the client and the server, and with enumerator the session enumerator.
  void DestroyComponents(bool enumerator);

  bool _multiplayerGame = false;  // a multiplayer game runs
  bool _teamSwitch = false;       // team switching allowed by the mission header
  int32_t _sentVehicleInits = 0;  // init statements sent
  bool _usageReported = false;    // the usage report went out
  int32_t _usageReports = 0;      // usage reports made
  AutoArray<int64_t> _muteList;   // muted player ids
  FILE *_logFile = nullptr;       // the open network log, null when closed
};

// Held by every writer of the network log from its OpenLogFile to the end of its write
// (lines come from any thread); OpenLogFile, CloseLogFile and SetLogFileName take it too.
std::recursive_mutex &NetworkLogMutex();

// The diagnostics header: MarkNetworkFrame (each component's per-frame step) asks for it;
// PrintNetworkFrameHeader, called before each diagnostic line, writes "Network simulation,
// time = %.3f" with the network time in seconds once per mark.
void MarkNetworkFrame();
void PrintNetworkFrameHeader();

// The global network manager.
NetworkManager &GetNetworkManager();
