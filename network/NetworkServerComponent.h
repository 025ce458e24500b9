// The server component: answers the registry's formats for every type and sends them to
// each new player, who decodes everything after that with them.
// Stand-in: no player identities, states or message handlers yet; decoded messages go to
// OnReceived.
#pragma once

#include "network/NetworkComponent.h"

class NetworkServer : public NetworkComponent
{
public:
  NetworkServer() = default;

  // Sends the formats of types 4 to 241 to player as guaranteed format messages; false when
  // one could not be sent or queued.
  bool SendFormats(int32_t player);
  void OnMessage(int32_t from, NetworkMessage *message, int32_t type) override;
  // A decoded message; the stand-in drops it.
  virtual void OnReceived(int32_t from, NetworkMessage *message, int32_t type);
};
