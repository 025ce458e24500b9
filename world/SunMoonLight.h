// SunMoonLight, the lighting of the scene by the sun and the moon: their directions and
// colours from the clock's date and time of day and the world's latitude.
// Stand-in: computes no directions or colours yet; recalculations are only counted.
#pragma once

#include <cstdint>

class World;

class SunMoonLight
{
public:
  // Recomputes the sun and the moon for the world's clock and latitude.
  void Recalculate(const World &world) { (void)world, _recalculations++; }

  int32_t _recalculations = 0; // recalculations run
};
