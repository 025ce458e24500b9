#include "shapes/LODShapeSkinModel.h"

#include "shapes/LODShape.h"
#include "shapes/ShapeRef.h"

ISkinLevel *LODShapeSkinModel::SkinLevelAt(int32_t index)
{
  ShapeRef *ref = _shape->LevelRef(index);
  if (!ref)
    return nullptr;
  ref->Lock();
  Shape *level = ref->GetLevel();
  if (!level)
  {
    ref->Unlock();
    return nullptr;
  }
  return level;
}

void LODShapeSkinModel::SkinLevelDone(int32_t index)
{
  if (ShapeRef *ref = _shape->LevelRef(index))
    ref->Unlock();
}

bool LODShapeSkinModel::SkinNormalsFollow(int32_t index) const { return _shape->NeedsNormals(index); }

bool LODShapeSkinModel::SkinHasSkeleton() const { return _shape->_skeletonSource.NotNull(); }

const char *LODShapeSkinModel::SkinModelName() const { return _shape->GetName().Text(); }
