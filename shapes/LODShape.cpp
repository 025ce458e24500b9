#include "shapes/LODShape.h"

void LODShape::AddLevel(Shape *level, float resolution)
{
  _levels.Add(Ref<Shape>(level));
  _resolutions.Add(resolution);
  _permanentRefs.Resize(_levels.Size());
  _components.Resize(_levels.Size());
  _levelLocks.Add(0);
}

ShapeLevelRef *LODShape::GetPermanentRef(int32_t level)
{
  if (!_permanentRefs[level])
    _permanentRefs[level] = new ShapeLevelRef();
  return _permanentRefs[level].GetRef();
}

int32_t LODShape::FindViewGeometryLevel(float resolution) const
{
  for (const ViewGeometry &entry : _viewGeometry)
    if (entry.resolution == resolution)
      return entry.level;
  return NoLevel;
}

void LODShape::SetViewGeometryLevel(float resolution, int32_t level)
{
  for (ViewGeometry &entry : _viewGeometry)
    if (entry.resolution == resolution)
    {
      entry.level = level;
      return;
    }
  _viewGeometry.Add(ViewGeometry{resolution, level});
}

const ConvexComponents *LODShape::GetConvexComponents(int32_t level) const
{
  return level >= 0 && level < _components.Size() ? _components[level].GetRef() : nullptr;
}

void LODShape::SetConvexComponents(int32_t level, ConvexComponents *components)
{
  if (level >= 0 && level < _components.Size())
    _components[level] = components;
}

void LODShape::LockLevel(int32_t level)
{
  if (level >= 0 && level < _levelLocks.Size())
    _levelLocks[level]++;
}

void LODShape::UnlockLevel(int32_t level)
{
  if (level >= 0 && level < _levelLocks.Size() && _levelLocks[level] > 0)
    _levelLocks[level]--;
}

int32_t LODShape::GetLevelLocks(int32_t level) const
{
  return level >= 0 && level < _levelLocks.Size() ? _levelLocks[level] : 0;
}
