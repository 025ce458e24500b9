// AmbLifeManager, the ambient life around the camera: the areas in which animals and
// other small life are created and removed as the camera moves.
// Stand-in: no areas yet; the steps are only counted.
#pragma once

#include <cstdint>

class Object;

class AmbLifeManager
{
public:
  // Creates the life around camera at once (world start).
  void Reset(Object *camera) { (void)camera, _resets++; }
  // The per-frame step around camera with the game step deltaT in seconds.
  void Simulate(Object *camera, float deltaT) { (void)camera, (void)deltaT, _steps++; }
  // Forgets every area (the world's Clear).
  void Clear() { _resets = 0, _steps = 0; }

  int32_t _resets = 0; // resets run
  int32_t _steps = 0;  // per-frame steps run
};
