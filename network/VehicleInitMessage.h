// VehicleInitMessage, a vehicle with the init statement a mission gave it: queued by the
// world, run with "this" set to the vehicle and sent to the clients in a network game as a
// message of type 43. The link keeps the vehicle present while the message holds it.
#pragma once

#include "core/RefString.h"
#include "network/NetworkObject.h"
#include "objects/EntityAI.h"

class VehicleInitMessage : public NetworkSimpleObject
{
public:
  using RelocatableTag = void; // a tracker pointer, a lock count and a string handle

  VehicleInitMessage() = default;
  VehicleInitMessage(EntityAI *vehicle, const RefString &init) : _vehicle(vehicle), _init(init) {}
  // A copy locks the vehicle once more.
  VehicleInitMessage(const VehicleInitMessage &other) : _vehicle(other._vehicle.GetLink()), _init(other._init)
  {
  }
  VehicleInitMessage &operator=(const VehicleInitMessage &other)
  {
    _vehicle = other._vehicle;
    _init = other._init;
    return *this;
  }

  // The vehicle while it exists, else null.
  EntityAI *GetVehicle() const { return _vehicle.GetLink(); }
  // The init statement (script text from the mission or a peer; its runner decides what
  // it may do).
  const RefString &GetInit() const { return _init; }

  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  // `vehicle` and `init` to or from a NetworkMessageVehicleInit.
  int32_t TransferMsg(NetworkMessageContext &context) override;

  LockedSoftLink<EntityAI> _vehicle; // the vehicle
  RefString _init;                   // the statement
};
