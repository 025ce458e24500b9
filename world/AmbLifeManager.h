// AmbLifeManager, the ambient life around the camera: the areas in which animals and
// other small life are created and removed as the camera moves.
// Stand-in: no areas yet; the steps are only counted.
#pragma once

#include "core/Vector3P.h"

#include <cstdint>

class AmbLifeManager
{
public:
  AmbLifeManager() = default;
  AmbLifeManager(const AmbLifeManager &) = delete;
  AmbLifeManager &operator=(const AmbLifeManager &) = delete;

  // Releases every area.
  void Clear() { _resets = 0, _steps = 0; }
  // Fills every area around camera (a position in metres).
  void Reset(const Vector3P &camera) { (void)camera, _resets++; }
  // Advances every area around camera with the game step deltaT in seconds.
  void Simulate(const Vector3P &camera, float deltaT) { (void)camera, (void)deltaT, _steps++; }

  int32_t _resets = 0; // resets run
  int32_t _steps = 0;  // per-frame steps run
};
