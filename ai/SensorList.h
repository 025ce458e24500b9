// SensorList, the shared visibility matrix of the AI: which entity sees which.
// Stand-in: no rows or columns yet; the world creates it, updates it and destroys it.
#pragma once

#include "core/RefCount.h"

#include <cstdint>

class SensorList : public RefCount
{
public:
  // Brings the visibility up to date (once per simulated frame); counts the updates.
  void Update() { _updates++; }
  int32_t GetUpdates() const { return _updates; }

private:
  int32_t _updates = 0; // updates run
};
