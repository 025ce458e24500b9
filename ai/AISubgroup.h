// AISubgroup, a part of a group that moves and acts together under one command.
// Stand-in: only a replicated object with a network identity; no units, commands or
// formation yet.
#pragma once

#include "network/NetworkObject.h"

class AISubgroup : public NetworkObject
{
public:
  AISubgroup() = default;

  // The network identity; (0, 0) until the network manager gives the subgroup one.
  NetworkId GetNetworkId() const override { return _networkId; }
  void SetNetworkId(const NetworkId &id) override { _networkId = id; }

private:
  NetworkId _networkId; // the network identity, (0, 0) for none
};
