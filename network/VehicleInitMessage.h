// VehicleInitMessage, a vehicle with the init statement a mission gave it: queued by the
// world, run with "this" set to the vehicle and sent to the clients in a network game.
// Stand-in: not yet a network object; nothing is transferred.
#pragma once

#include "core/Links.h"
#include "core/RefString.h"
#include "objects/EntityAI.h"

class VehicleInitMessage
{
public:
  using RelocatableTag = void; // a weak link and a string handle

  VehicleInitMessage() = default;
  VehicleInitMessage(EntityAI *vehicle, const RefString &init) : _vehicle(vehicle), _init(init) {}

  // The vehicle while it exists, else null.
  EntityAI *GetVehicle() const { return _vehicle.GetLink(); }
  // The init statement.
  const RefString &GetInit() const { return _init; }

private:
  LLink<EntityAI> _vehicle; // the vehicle
  RefString _init;          // the statement
};
