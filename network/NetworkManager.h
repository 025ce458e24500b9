// The network manager: owns the server and client components, drives them every frame and
// polls their sockets; one global object.
// Stand-in: it has no components, sockets or network log file yet.
#pragma once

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
};

// The global network manager.
NetworkManager &GetNetworkManager();
