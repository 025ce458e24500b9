// Scene, what the world would draw: the camera, the lights and the draw lists.
// Stand-in: only the camera's position, which the world's sound services read.
#pragma once

#include "core/Vector3P.h"

class Scene
{
public:
  // The camera's position in the world.
  const Vector3P &GetCameraPosition() const { return _cameraPosition; }
  void SetCameraPosition(const Vector3P &position) { _cameraPosition = position; }

private:
  Vector3P _cameraPosition; // metres
};
