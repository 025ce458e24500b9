// Whether the vehicle the camera is on blocks a view segment from the inside view.
#include "world/World.h"

#include "objects/Object.h"
#include "shapes/LODShape.h"

float World::CheckCameraVehicleBlocking(const Vector3P &begin, const Vector3P &direction, float blocked, float length)
{
  int32_t cameraType = GetCameraType();
  if (cameraType != 0 || _cameraEffect)
    return length;
  Object *object = _cameraOn.GetLink();
  LODShape *shape = object ? object->GetShape() : nullptr;
  if (!shape)
    return length;
  int32_t level = object->GetViewGeometryLevel(cameraType);
  if (level < 0 || level == LODShape::NoLevel || level >= shape->NLevels())
    return length;
  // The level stays loaded while the test runs.
  Ref<LODShape> held(shape);
  Ref<ShapeRef> levelRef(shape->LevelRef(level));
  if (levelRef)
    levelRef->Lock();
  bool hit = false;
  if (const ConvexComponents *components = shape->GetConvexComponents(level))
  {
    AutoArray<SegmentHit> hits;
    object->OwnSegmentTest(hits, begin, begin + direction * length, *components);
    for (const SegmentHit &entry : hits)
      if (entry.object && entry.object->GetShape())
      {
        hit = true;
        break;
      }
  }
  if (levelRef)
    levelRef->Unlock();
  return hit ? blocked : length;
}
