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

bool LODShapeAnimationModel::AnimIsLevelLoaded(int32_t level) const
{
  ShapeRef *ref = _shape.LevelRef(level);
  return ref && ref->IsLoaded();
}

float LODShapeAnimationModel::AnimSectionPreloadValue(int32_t level, int32_t section) const
{
  Shape *shape = _shape.Level(level);
  return shape && section >= 0 && section < shape->NSections() ? shape->GetSection(section)._areaOverTex[0] : 0.0f;
}

void LODShapeAnimationModel::AnimSectionFaceUVs(int32_t level, int32_t section, AutoArray<float> &u,
                                                AutoArray<float> &v) const
{
  Shape *shape = _shape.Level(level);
  if (!shape || section < 0 || section >= shape->NSections())
    return;
  const FaceData *data = shape->Faces().GetData();
  if (!data)
    return;
  const ShapeSection &record = shape->GetSection(section);
  const UVSet *uv = shape->HasData() ? &shape->UV(0) : nullptr;
  int32_t end = record._end < data->Length() ? record._end : data->Length();
  // A face is read only when its whole index list lies inside the stream and the section.
  for (int32_t offset = record._beg < 0 ? 0 : record._beg; offset + 2 <= end; offset = data->NextFace(offset))
  {
    int32_t n = data->FaceSize(offset);
    if (offset + 2 + 2 * n > end)
      break;
    for (int32_t i = 0; i < n; i++)
    {
      int32_t vertex = data->FaceVertex(offset, i);
      bool inside = uv && vertex < uv->Size();
      u.Add(inside ? uv->GetU(vertex) : 0.0f);
      v.Add(inside ? uv->GetV(vertex) : 0.0f);
    }
  }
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

void LODShape::DropAnimationsHandler()
{
  if (!_animationsHandler)
    return;
  LODShapeLoadHandler *handler = _animationsHandler;
  _animationsHandler = nullptr;
  RemoveLoadHandler(handler);
  delete handler;
}

void LODShape::LoadConfigAnimations(const ParamEntry &animations)
{
  DropAnimationsHandler();
  delete _animations;
  _animations = new AnimationHolder();
  LODShapeAnimationModel model(*this);
  _animations->Load(model, animations);
  // Registration binds every animation to each level loaded so far.
  _animationsHandler = new AnimationHolderLoadHandler(*_animations);
  AddLoadHandler(_animationsHandler);
  // An animation whose selection no level has animates nothing: its level data go with it.
  for (int32_t i = _animations->Size() - 1; i >= 0; i--)
  {
    AnimationType *animation = _animations->Get(i);
    bool found = false;
    for (int32_t level = 0; level < NLevels() && !found; level++)
      found = animation->GetSelection(level) >= 0;
    if (found)
      continue;
    for (int32_t level = 0; level < NLevels(); level++)
      animation->DeinitLevel(model, level);
    _animations->RemoveAnimation(i);
  }
}
