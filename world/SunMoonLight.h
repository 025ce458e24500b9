// SunMoonLight, the lighting of the scene by the sun and the moon: their directions and
// colours from the clock's date and time of day and the world's latitude, set up from a
// world class's "Lighting" class.
// Stand-in: computes no directions or colours yet and reads no lighting values;
// recalculations are only counted.
#pragma once

#include <cstdint>

class ParamEntry;
class World;

class SunMoonLight
{
public:
  // Recomputes the sun and the moon for the world's clock and latitude.
  void Recalculate(const World &world) { (void)world, _recalculations++; }
  // Takes a world class's "Lighting" class (null for none).
  void Load(const ParamEntry *lighting);

  int32_t _recalculations = 0; // recalculations run
  bool _hasLighting = false;   // the last Load was given a class
};
