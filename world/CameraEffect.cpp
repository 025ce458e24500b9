#include "world/CameraEffect.h"

CameraEffect::CameraEffect(Object *object, const Matrix4P &transform) : _object(object), _transform(transform)
{
  if (object)
  {
    object->LockPresence();
    _lockCount = 1;
  }
}

CameraEffect::~CameraEffect()
{
  if (_lockCount > 0)
  {
    _lockCount--;
    if (Object *object = _object.GetLink())
      object->UnlockPresence();
  }
  _object = nullptr;
}

void CameraEffect::SetObject(Object *object)
{
  if (_lockCount > 0)
  {
    if (Object *old = _object.GetLink())
      old->UnlockPresence();
    _lockCount = 0;
  }
  _object = object;
  if (object)
  {
    object->LockPresence();
    _lockCount = 1;
  }
}
