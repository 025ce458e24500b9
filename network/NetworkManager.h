// The network manager: owns the server and client components, drives them every frame and
// polls their sockets; one global object.
// Stand-in: it has no components, sockets or network log file yet; the session state and
// the respawn times are values set from outside.
#pragma once

#include <cstdint>
#include <cstdio>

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

  // The session state of the client (10: the game runs; 11 and 12: its end), and the
  // client's setting of it.
  int32_t GetSessionState() const { return _sessionState; }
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

private:
  int32_t _sessionState = 0;
  float _respawnTime = -1.0f;
  float _vehicleRespawnTime = -1.0f;
};

// The global network manager.
NetworkManager &GetNetworkManager();
