// Scene: what the world shows from its view camera: the camera, its lights and its draw lists.
// Stand-in: holds only the camera's frame and velocity and the night value of the
// sun-and-moon light; no draw lists, lights or drawing.
#pragma once

#include "core/Matrix4P.h"

class Scene
{
public:
  Scene() = default;
  Scene(const Scene &) = delete;
  Scene &operator=(const Scene &) = delete;

  // The view camera: its frame (position and orientation) and its velocity in m/s.
  const Matrix4P &GetCameraFrame() const { return _camera; }
  Vector3P GetCameraPosition() const { return _camera.Position(); }
  const Vector3P &GetCameraSpeed() const { return _cameraSpeed; }
  // Places the camera at position, looking along direction with up as its up vector.
  void SetCamera(const Vector3P &position, const Vector3P &direction, const Vector3P &up)
  {
    Matrix3P orientation;
    orientation.SetDirectionAndUp(direction, up);
    _camera = Matrix4P(orientation, position);
  }
  void SetCameraSpeed(const Vector3P &speed) { _cameraSpeed = speed; }
  // The night value of the sun-and-moon light (0 by day, 1 at night).
  float GetNight() const { return _night; }
  void SetNight(float night) { _night = night; }

private:
  Matrix4P _camera = Matrix4P(M3Identity, Vector3P()); // camera frame in the world
  Vector3P _cameraSpeed;                               // camera velocity in m/s
  float _night = 0;                                    // 0 day .. 1 night
};
