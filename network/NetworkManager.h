// The network manager: owns the server and client components, drives them every frame and
// polls their sockets; one global object.
// Stand-in: it has no components, sockets or network log file yet.
#pragma once

#include <cstdint>
#include <cstdio>

class ParamArchive;

class NetworkManager
{
public:
  constexpr NetworkManager() = default;

  // Pumps every registered socket handler and the server's matchmaking socket work.
  void PollSockets() {}
  // Destroys the client and server components and the session enumeration.
  void Shutdown() {}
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

private:
  bool _multiplayerGame = false; // a multiplayer game runs
};

// The global network manager.
NetworkManager &GetNetworkManager();
