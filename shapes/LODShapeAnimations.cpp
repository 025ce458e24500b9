#include "shapes/LODShapeAnimations.h"

#include "shapes/ShapeBank.h"

RefString LODShapeAnimationModel::AnimLevelName(int32_t level) const
{
  return level >= 0 && level < _shape.NLevels() ? ResolutionName(_shape.Resolution(level)) : RefString("Error");
}

float LODShapeAnimationModel::AnimResolution(int32_t level) const
{
  return level >= 0 && level < _shape.NLevels() ? _shape.Resolution(level) : 0.0f;
}

const ISelectionLevel *LODShapeAnimationModel::AnimLockLevel(int32_t level)
{
  ShapeRef *ref = _shape.LevelRef(level);
  if (!ref)
    return nullptr;
  ref->Lock();
  Shape *shape = ref->GetLevel();
  if (shape)
    GShapeBank().LockLevel(shape);
  return shape;
}

void LODShapeAnimationModel::AnimUnlockLevel(int32_t level)
{
  ShapeRef *ref = _shape.LevelRef(level);
  if (!ref)
    return;
  if (Shape *shape = ref->GetLevel())
    GShapeBank().UnlockLevel(shape);
  ref->Unlock();
}

const ISelectionLevel *LODShapeAnimationModel::AnimMemoryLevelView() const
{
  return _shape._memoryLevel >= 0 ? _shape.Level(_shape._memoryLevel) : nullptr;
}

Texture *LODShapeAnimationModel::AnimSectionTexture(int32_t level, int32_t section) const
{
  Shape *shape = _shape.Level(level);
  return shape && section >= 0 && section < shape->NSections() ? shape->GetSection(section)._texture.GetRef() : nullptr;
}

TexMaterial *LODShapeAnimationModel::AnimSectionMaterial(int32_t level, int32_t section) const
{
  Shape *shape = _shape.Level(level);
  return shape && section >= 0 && section < shape->NSections() ? shape->GetSection(section).GetMaterial() : nullptr;
}

void LODShapeAnimationModel::AnimSetSectionMaterial(int32_t level, int32_t section, TexMaterial *material)
{
  Shape *shape = _shape.Level(level);
  if (shape && section >= 0 && section < shape->NSections())
    shape->GetSection(section).SetMaterial(material);
}

void AnimationHolderLoadHandler::LevelLoaded(LODShape *shape, int32_t level)
{
  LODShapeAnimationModel model(*shape);
  _holder.LevelLoaded(model, level);
}

void AnimationHolderLoadHandler::LevelUnloaded(LODShape *shape, int32_t level)
{
  LODShapeAnimationModel model(*shape);
  _holder.LevelUnloaded(model, level);
}

void MirrorShapeAnimations(LODShape &shape)
{
  if (!shape._animations)
    return;
  LODShapeAnimationModel model(shape);
  shape._animations->MirrorAxes(model);
}
