// AttachedOnVehicle, an object that rides on a vehicle (a crater mark on a hull, a light
// point, a light reflector, a smoke source): the world re-places it after every entity step.
// Stand-in: keeps no vehicle, offset or direction yet; the updates are only counted.
#pragma once

#include <cstdint>

class AttachedOnVehicle
{
public:
  AttachedOnVehicle() = default;
  virtual ~AttachedOnVehicle() = default;
  AttachedOnVehicle(const AttachedOnVehicle &) = delete;
  AttachedOnVehicle &operator=(const AttachedOnVehicle &) = delete;

  // Places the object at its offset and direction in the vehicle's current transform;
  // nothing without a vehicle.
  virtual void UpdatePosition() { _updates++; }

  int32_t _updates = 0; // updates run
};
