// The network manager: owns the server and client components, drives them every frame and
// polls their sockets; one global object.
// Stand-in: it has no components, sockets or network log file yet; the states it answers,
// the session state and the respawn times are the values it was given, and its steps and
// reports are only counted.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"

#include <cstdint>
#include <cstdio>

class ParamArchive;
class ParamEntry;
class AICenter;
class NetTranspServer;
class Object;
class VehicleInitMessage;

class NetworkManager
{
public:
  constexpr NetworkManager() = default;

  // Game states of the client in which the world simulates.
  static constexpr int32_t GameStatePlaying = 7;
  static constexpr int32_t GameStatePlayingLate = 8;
  // Session state of the client while the game runs.
  static constexpr int32_t SessionStateGame = 10;

  // Pumps every registered socket handler and the server's matchmaking socket work.
  void PollSockets() { _polls++; }
  // The per-frame network step: takes what the transport server gathered (player changes,
  // received messages, finished sends; logged and dropped until the server component exists).
  void Simulate();
  // The network sound step: deltaT in seconds, paused while the world does not simulate,
  // and the sound-pause switch.
  void SimulateSound(float deltaT, bool paused, bool soundPaused) { (void)deltaT, (void)paused, (void)soundPaused, _soundSteps++; }
  // The client's game state (below 2: no network game; 7 and 8 allow simulation).
  int32_t GetGameState() const { return _gameState; }
  // The client's session state (above 1: a session exists; 10 while the game runs).
  int32_t GetSessionState() const { return _sessionState; }
  // Whether this program runs the server component.
  bool IsServer() const { return _server; }
  // The client component's player name when a client exists, else the "name=" option.
  RefString GetLocalPlayerName() const;
  // Whether the client has heard nothing from the server for more than 10 seconds; false
  // without a client component. Stand-in: no client component yet.
  bool IsConnectionLost() const { return false; }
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

  int32_t _gameState = 0;         // the client's game state
  int32_t _sessionState = 0;      // the client's session state
  bool _server = false;           // this program runs the server component
  int32_t _polls = 0;             // socket polls
  int32_t _steps = 0;             // per-frame steps
  int32_t _soundSteps = 0;        // sound steps
  int32_t _hackedDataReports = 0; // hacked-data reports sent
  RefString _lastHackedData;      // the file of the last report
  // Destroys the client and server components and the session enumeration, then the
  // transport (every peer thread is joined before it returns).
  void Shutdown();

  // --- Transport server (stand-in for the server component) ---
  // Creates the transport server on the game port with the "sockets" parameters of
  // settings and starts the session; false (with the creation-failure text) when no port
  // could be bound.
  bool CreateTransportServer(const ParamEntry &settings, const RefString &hostname, const RefString &password,
                             int32_t maxPlayers);
  // The transport server, null before creation and after the shut-down.
  NetTranspServer *GetTransportServer() const { return _transportServer; }
  NetTranspServer *_transportServer = nullptr; // owned
  // Closes the network log file named by the server config, when open.
  void CloseLogFile() {}
  // The open network log file, or null.
  FILE *GetLogFile() const { return nullptr; }

  // --- Saved games (stand-in: no running game is saved or restored yet) ---
  // Told the kind of a save before it is written.
  void SetSaveKind(int32_t kind) { (void)kind; }
  // Told before a saved game is loaded.
  void PrepareLoad() {}
  // The archive of the running network game ("MPInfo"); nothing is stored yet.
  int32_t SerializeGame(ParamArchive &archive) { (void)archive; return 0; }
  // The steps that complete a restored network game after pass 2.
  void RestoreGameStart() {}
  void RestoreGameStep() {}
  void RestoreGameFinish() {}
  // Whether a multiplayer game runs (saves are then named with "mp" in front).
  bool IsMultiplayerGame() const { return _multiplayerGame; }
  void SetMultiplayerGame(bool running) { _multiplayerGame = running; }

  // Registers a local object with the network (stand-in: counted). True when registered.
  bool CreateObject(Object *object, bool local);
  // Registers an AI center of a network game (stand-in: counted).
  void RegisterCenter(AICenter *center);
  // Sends a vehicle's init statement to the clients (stand-in: counted).
  void SendVehicleInit(const VehicleInitMessage &message);
  // The team-switch flag of the multiplayer mission header.
  bool IsTeamSwitchEnabled() const { return _teamSwitch; }
  void SetTeamSwitchEnabled(bool enabled) { _teamSwitch = enabled; }
  // What the stand-in registration counted.
  int32_t GetCreatedObjectCount() const { return _createdObjects; }
  int32_t GetRegisteredCenterCount() const { return _registeredCenters; }
  int32_t GetSentVehicleInitCount() const { return _sentVehicleInits; }
  // Forgets the counts (tests start from zero).
  void ResetCounts() { _createdObjects = _registeredCenters = _sentVehicleInits = 0; }

  // The client's setting of its session state (10: the game runs; 11 and 12: its end).
  void SetSessionState(int32_t state) { _sessionState = state; }
  // Seconds until the local player, and the vehicle of the player's brain, respawn; -1
  // when nothing is queued. The client's respawn queues set them.
  float GetRespawnTime() const { return _respawnTime; }
  float GetVehicleRespawnTime() const { return _vehicleRespawnTime; }
  void SetRespawnTimes(float player, float vehicle)
  {
    _respawnTime = player;
    _vehicleRespawnTime = vehicle;
  }
  // Draws the network status icon (nothing yet).
  void DrawStatusIcon() {}

  // --- Initialisation ---
  // One remote host a session search asks beside the local network ("hosts.txt").
  struct RemoteHost
  {
    using RelocatableTag = void; // two string handles and a number
    RefString name;    // the entry's name
    RefString address; // the host part of its value
    int32_t port = 0;  // the port part; 2302 when the value names none
  };
  // Builds the message formats (once), runs and registers the keep-alive step, keeps the
  // session address and port and reads the remote hosts from "hosts.txt". False when the
  // formats cannot be bound (the program cannot talk to peers). Stand-in: no peer pool,
  // session enumerator or session search yet (startSearch is not acted on).
  bool Init(const RefString &address, int32_t port, bool startSearch);
  // The part of Init that needs no session enumerator: formats and keep-alive step.
  bool InitWithoutEnumeration();
  // The server's start-up: InitWithoutEnumeration when "gamertag=" gave a name, else Init
  // with no address, the session port ("port=", 2302) and no search.
  bool InitForServer();
  // The keep-alive step (not re-entered while it runs). Stand-in: nothing is deferred yet.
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

private:
  bool _multiplayerGame = false;  // a multiplayer game runs
  bool _teamSwitch = false;       // team switching allowed by the mission header
  int32_t _createdObjects = 0;    // objects registered
  int32_t _registeredCenters = 0; // centers registered
  int32_t _sentVehicleInits = 0;  // init statements sent
  float _respawnTime = -1.0f;     // seconds to the player's respawn
  float _vehicleRespawnTime = -1.0f; // seconds to the vehicle's respawn
};

// The global network manager.
NetworkManager &GetNetworkManager();
