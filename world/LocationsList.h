// LocationsList, the named locations of the world (towns, hills, areas the map shows).
// Stand-in: holds no locations yet; the world empties it with its other lists.
#pragma once

#include <cstdint>

class LocationsList
{
public:
  // Number of locations.
  int32_t Size() const { return 0; }
  // Removes every location.
  void Clear() {}
};
