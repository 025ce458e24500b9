// Turret, a gun position of a vehicle: a replicated object of its own, named by its network
// identity in the requests that select, fire or man its weapons, with its own weapons.
// Stand-in: no gunner, optics or aiming yet; only the identity and the weapons state.
#pragma once

#include "network/NetworkObject.h"
#include "objects/WeaponsState.h"

class Turret : public NetworkObject
{
public:
  Turret() = default;

  // The network identity; (0, 0) until the network manager gives the turret one.
  NetworkId GetNetworkId() const override { return _networkId; }
  void SetNetworkId(const NetworkId &id) override { _networkId = id; }
  // The turret's weapons, magazines and selected weapon.
  WeaponsState &GetWeaponsState() { return _weaponsState; }

private:
  NetworkId _networkId;       // the network identity, (0, 0) for none
  WeaponsState _weaponsState; // the turret's own weapons
};
