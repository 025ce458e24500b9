#include "soldier/ManType.h"

#include "shapes/LODShape.h"

void ManType::InitArms(LODShape &shape, const ParamEntry &cls)
{
  const Skeleton *skeleton = shape.LoadSkeleton();
  const Shape *memory = shape._memoryLevel >= 0 ? shape.Level(shape._memoryLevel) : nullptr;
  _arms[0].Load(skeleton, memory, LeftArm, cls);
  _arms[1].Load(skeleton, memory, RightArm, cls);
}
