// CameraEffect, the base of the effects that take the view camera away from the camera
// object for a while; the world holds the running one and releases it when it finishes.
// Weak links to an effect are cleared when it dies.
// Stand-in: the effect kinds, their factory and their archive are not here yet.
#pragma once

#include "core/Links.h"
#include "core/Matrix4P.h"
#include "objects/Object.h"

class CameraEffect : public RemoveLinks
{
public:
  // An effect attached to object (locked while the effect lives) with the transform it
  // answers by default.
  CameraEffect(Object *object, const Matrix4P &transform);
  // Unlocks the object; the weak links to the effect are cleared by the base.
  ~CameraEffect() override;
  CameraEffect(const CameraEffect &) = delete;
  CameraEffect &operator=(const CameraEffect &) = delete;

  // Advances the effect by the frame time in seconds; nothing in the base.
  virtual void Simulate(float deltaT) { (void)deltaT; }
  // The camera transform; the stored one in the base.
  virtual Matrix4P GetTransform() const { return _transform; }
  // The field of view; -1 means the effect object's default.
  virtual float GetFOV() const { return -1.0f; }
  // Whether the effect shows the inside view.
  virtual bool IsInside() const { return false; }
  // Draws the effect's own parts; nothing on this system.
  virtual void Draw() {}
  // Whether the effect has finished; every kind answers for itself.
  virtual bool IsTerminated() const { return true; }
  // The kind's name; the base cannot be made on its own.
  virtual const char *GetType() const = 0;

  // The object the effect is attached to, or null.
  Object *GetObject() const { return _object.GetLink(); }
  // Attaches the effect to another object, moving its lock there.
  void SetObject(Object *object);
  // The number of locks this effect holds on its object (1 while attached).
  int32_t GetLockCount() const { return _lockCount; }

private:
  LLink<Object> _object;  // the object the effect is attached to
  int32_t _lockCount = 0; // locks held on the object
  Matrix4P _transform;    // the transform answered by default
};
