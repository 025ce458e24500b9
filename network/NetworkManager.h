// The network manager: owns the server and client components, drives them every frame and
// polls their sockets; one global object.
// Stand-in: it has no components, sockets or network log file yet.
#pragma once

#include <cstdint>
#include <cstdio>

class AICenter;
class Object;
class VehicleInitMessage;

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

private:
  bool _teamSwitch = false;       // team switching allowed by the mission header
  int32_t _createdObjects = 0;    // objects registered
  int32_t _registeredCenters = 0; // centers registered
  int32_t _sentVehicleInits = 0;  // init statements sent
};

// The global network manager.
NetworkManager &GetNetworkManager();
