// The network manager: owns the server and client components, drives them every frame and
// polls their sockets; one global object.
// Stand-in: it has no components, sockets or network log file yet; the states it answers
// are the ones it was given, and its steps and reports are only counted.
#pragma once

#include "core/RefString.h"

#include <cstdint>
#include <cstdio>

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
  // The per-frame network step.
  void Simulate() { _steps++; }
  // The network sound step: deltaT in seconds, paused while the world does not simulate,
  // and the sound-pause switch.
  void SimulateSound(float deltaT, bool paused, bool soundPaused) { (void)deltaT, (void)paused, (void)soundPaused, _soundSteps++; }
  // The client's game state (below 2: no network game; 7 and 8 allow simulation).
  int32_t GetGameState() const { return _gameState; }
  // The client's session state (above 1: a session exists; 10 while the game runs).
  int32_t GetSessionState() const { return _sessionState; }
  // Whether this program runs the server component.
  bool IsServer() const { return _server; }
  // The client sends a hacked-data message naming file to the server.
  void ReportHackedData(const char *file)
  {
    _hackedDataReports++;
    _lastHackedData = file ? file : "";
  }

  int32_t _gameState = 0;         // the client's game state
  int32_t _sessionState = 0;      // the client's session state
  bool _server = false;           // this program runs the server component
  int32_t _polls = 0;             // socket polls
  int32_t _steps = 0;             // per-frame steps
  int32_t _soundSteps = 0;        // sound steps
  int32_t _hackedDataReports = 0; // hacked-data reports sent
  RefString _lastHackedData;      // the file of the last report
  // Destroys the client and server components and the session enumeration.
  void Shutdown() {}
  // Closes the network log file named by the server config, when open.
  void CloseLogFile() {}
  // The open network log file, or null.
  FILE *GetLogFile() const { return nullptr; }
};

// The global network manager.
NetworkManager &GetNetworkManager();
