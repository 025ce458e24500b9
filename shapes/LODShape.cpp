#include "shapes/LODShape.h"

void LODShape::AddLevel(Shape *level)
{
  _levels.Add(Ref<Shape>(level));
  _permanentRefs.Resize(_levels.Size());
}

ShapeLevelRef *LODShape::GetPermanentRef(int32_t level)
{
  if (!_permanentRefs[level])
    _permanentRefs[level] = new ShapeLevelRef();
  return _permanentRefs[level].GetRef();
}
