// What other subsystems ask a whole model: memory points, geometry properties, shadow
// technique, inside tests and the components of a selection; taking levels into use to
// prepare them for drawing; the skeleton's uses; and the centring moves of one level.
#include "app/engine/Engine.h"
#include "core/AppFrameFunctions.h"
#include "shapes/LODShape.h"
#include "shapes/ShapeBank.h"
#include "shapes/TimeBudget.h"

namespace LODShapeQueriesFile
{

// The shadow mode of the scene in which shadow volumes are not used.
constexpr int32_t ShadowModeNoVolumes = 3;
// The shadow source value "none".
constexpr int32_t ShadowSourceNone = 3;

bool ShadowBuffersEnabled() { return GEngine && GEngine->IsShadowBufferEnabled(); }

// Whether the sorted set a holds every element of the sorted set b.
bool ContainsAll(const IndexSelection &a, const IndexSelection &b)
{
  int32_t i = 0;
  for (int32_t j = 0; j < b.Size(); j++)
  {
    while (i < a.Size() && a[i] < b[j])
      i++;
    if (i >= a.Size() || a[i] != b[j])
      return false;
  }
  return true;
}

} // namespace LODShapeQueriesFile

Vector3P LODShape::MemoryPoint(const char *name, const char *second) const
{
  // A memory level at index 0 counts as none.
  if (_memoryLevel <= 0)
    return Vector3P();
  return LevelPointLocked(_memoryLevel, name, second);
}

Vector3P LODShape::LevelPointLocked(int32_t index, const char *name, const char *second) const
{
  Ref<ShapeRef> ref(LevelRef(index));
  if (!ref)
    return Vector3P();
  ref->Lock();
  Ref<Shape> level(ref->GetLevel());
  if (!level)
  {
    ref->Unlock();
    return Vector3P();
  }
  Vector3P point = LevelPoint(*level, name, second);
  level->GetPermanentRef()->Unlock();
  return point;
}

Vector3P LODShape::LevelPoint(Shape &level, const char *name, const char *second)
{
  int32_t vertex = level.FindSelectionPoint(name);
  if (vertex < 0 && second)
    vertex = level.FindSelectionPoint(second);
  if (vertex < 0)
    return Vector3P();
  // A streamed level's vertices are read between a lock and an unlock of its data.
  bool streamed = level._loadSource.NotNull();
  if (streamed)
    GShapeBank().LockLevel(&level);
  Vector3P point;
  if (level.GetData() && vertex < level.GetData()->_pos.Size())
    point = level.Pos(vertex);
  if (streamed)
    GShapeBank().UnlockLevel(&level);
  return point;
}

bool LODShape::HasMemoryPoint(const char *name) const
{
  Shape *level = Level(_memoryLevel);
  return level && level->FindSelectionPoint(name) >= 0;
}

const char *LODShape::PropertyValueInterned(const InternedString &name) const
{
  // A held geometry level answers alone, even when it lacks the property.
  if (Shape *geometry = Level(_geometryLevel))
    return geometry->PropertyValueInterned(name);
  if (Shape *first = Level(0))
    return first->PropertyValueInterned(name);
  ReportLine("%s: No geometry and no visual shape", _name.Text());
  return "";
}

bool LODShape::ShadowFromVisualLevels(int32_t mode) const
{
  using namespace LODShapeQueriesFile;
  if (!ShadowBuffersEnabled())
    return _visualShadow;
  if (_sbSource == ShadowSourceNone || (_shadowVolumeLevel >= 0 && mode == ShadowModeNoVolumes))
    return false;
  return !_preferShadowVolume;
}

bool LODShape::ShadowFromShadowVolume(int32_t mode) const
{
  using namespace LODShapeQueriesFile;
  if (_shadowVolumeLevel < 0)
    return false;
  if (ShadowBuffersEnabled() && mode != ShadowModeNoVolumes)
    return _preferShadowVolume;
  return true;
}

bool LODShape::IsInsideGeometry(const Vector3P &point)
{
  if (!_geomComponents || _geomComponents->Size() == 0)
    return false;
  Shape *level = Level(_geometryLevel);
  if (!level)
    return false;
  if (!level->_facePlanesValid || level->_facePlanes.Size() != level->NFaces())
    level->EnsureFacePlanes();
  _geomComponents->RecalculateIfNeeded(*level);
  for (int32_t i = 0; i < _geomComponents->Size(); i++)
    if ((*_geomComponents)[i].IsInside(*level, point))
      return true;
  return false;
}

void LODShape::ComponentsOfSelection(AutoArray<int32_t> &out, const char *name) const
{
  out.Resize(0);
  Shape *fire = Level(_fireGeometryLevel);
  int32_t index = fire ? fire->FindNamedSel(name) : -1;
  if (index >= 0 && _fireComponents)
  {
    const IndexSelection &selection = fire->_namedSelections[index].Points();
    for (int32_t i = 0; i < _fireComponents->Size(); i++)
    {
      const IndexSelection &vertices = (*_fireComponents)[i].Vertices();
      if (LODShapeQueriesFile::ContainsAll(vertices, selection) || LODShapeQueriesFile::ContainsAll(selection, vertices))
        out.Add(i);
    }
  }
  out.Realloc(out.Size());
}

bool LODShape::CheckLevelLoaded(int32_t index, bool request) const
{
  ShapeRef *ref = LevelRef(index);
  if (!ref)
    return false;
  if (ref->IsLoaded())
    return true;
  return request && ref->Request(false);
}

bool LODShape::PrepareLevelForDrawing(int32_t index, bool flag)
{
  Ref<ShapeRef> ref(LevelRef(index));
  if (!ref)
    return false;
  ref->Lock();
  Ref<Shape> level(ref->GetLevel());
  bool ready = GTimeBudget.Available(0) > 0;
  if (ready && level)
    GShapeBank().PrepareLevelForDrawing(level.GetRef(), flag);
  if (level)
    level->GetPermanentRef()->Unlock();
  else
    ref->Unlock();
  return ready;
}

bool LODShape::PrepareShadowVolumeForDrawing(bool flag)
{
  if (_shadowVolumeLevel < 0)
    return true;
  if (!CheckLevelLoaded(_shadowVolumeLevel, true))
    return false;
  return PrepareLevelForDrawing(_shadowVolumeLevel, flag);
}

void LODShape::UnloadSkeleton()
{
  if (_skeletonUses <= 0)
    return;
  if (--_skeletonUses == 0)
    _skeleton.Free();
}

bool LODShape::SkeletonSourceFlag() const { return !_skeletonSource || _skeletonSource->IsDiscrete(); }

void LODShape::MoveLevelVertices(int32_t index, const Vector3P &offset)
{
  Shape *level = Level(index);
  if (!level)
    return;
  if (VertexTableData *data = level->GetData())
    for (Vector3P &p : data->_pos)
      p -= offset;
  for (KeyframePhase &phase : level->_keyframes)
    for (Vector3P &p : phase._points)
      p -= offset;
}

void LODShape::MoveLevelProxies(int32_t index, const Vector3P &offset)
{
  Shape *level = Level(index);
  if (!level)
    return;
  level->MoveBounds(offset);
  for (const Ref<ProxyObject> &proxy : level->_proxies)
    if (proxy)
      proxy->_transform.SetPosition(proxy->_transform.Position() - offset);
}
