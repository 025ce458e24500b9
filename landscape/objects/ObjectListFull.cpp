// The bookkeeping of a cell's object list: counters, the box and radius around its static
// shapes, and the order and shape groups its static objects are walked in.
#include "landscape/objects/ObjectListFull.h"

#include "core/QSort.h"
#include "landscape/Landscape.h"
#include "landscape/ObjectId.h"

#include <cmath>
#include <cstdint>

namespace ObjectListFullDetail
{
bool HasStaticShape(const Object *object)
{
  return object && (object->GetFlags() & ObjectListFull::StaticShapeFlag) != 0;
}

float ObjectScale(const Object *object)
{
  return std::sqrt(object->GetFrame().Orientation().Scale2());
}

float FeatureOf(const Object *object)
{
  return object && object->GetShape() ? object->GetFeatureSize() : 0.0f;
}

// Static objects (negative identifiers) first; one shape together; the larger feature value
// first; shapes of equal value in a fixed order of their addresses.
int CompareObjects(const Ref<Object> &a, const Ref<Object> &b)
{
  bool staticA = a && a->GetObjectId() < 0, staticB = b && b->GetObjectId() < 0;
  if (staticA != staticB)
    return staticA ? -1 : 1;
  const LODShape *shapeA = a ? a->GetShape() : nullptr;
  const LODShape *shapeB = b ? b->GetShape() : nullptr;
  if (shapeA == shapeB)
    return 0;
  float featureA = FeatureOf(a.GetRef()), featureB = FeatureOf(b.GetRef());
  if (featureA != featureB)
    return featureA > featureB ? -1 : 1;
  return reinterpret_cast<uintptr_t>(shapeA) < reinterpret_cast<uintptr_t>(shapeB) ? -1 : 1;
}
} // namespace ObjectListFullDetail

bool ObjectListFull::IsRoadwayObject(const Object *object)
{
  const LODShape *shape = object ? object->GetShape() : nullptr;
  return shape && shape->_roadwayLevel >= 0 &&
         shape->_boundingSphere * ObjectListFullDetail::ObjectScale(object) > 0.2f;
}

void ObjectListFull::ResetBox()
{
  _bboxMin = Vector3P(3.4028235e38f, 3.4028235e38f, 3.4028235e38f);
  _bboxMax = Vector3P(-3.4028235e38f, -3.4028235e38f, -3.4028235e38f);
}

void ObjectListFull::SetCell(int32_t x, int32_t z, const Landscape *landscape)
{
  _cellX = x;
  _cellZ = z;
  ResetBox();
  if (!landscape)
  {
    _center = Vector3P(0, 50.0f, 0);
    return;
  }
  _landGrid = landscape->GetLandGrid();
  float cx = _landGrid * (float(x) + 0.5f), cz = _landGrid * (float(z) + 0.5f);
  _center = Vector3P(cx, landscape->SurfaceY(cx, cz), cz);
  _radius = _landGrid;
}

int32_t ObjectListFull::Add(Ref<Object> &&object, bool noBounds)
{
  const Object *added = object.GetRef();
  if (added)
  {
    if (!ObjectListFullDetail::HasStaticShape(added))
      _nNonStatic++;
    else if (!noBounds)
    {
      if (Size() == 0)
      {
        ResetBox();
        _radius = _landGrid;
      }
      AddToBounds(added);
    }
    if (IsRoadwayObject(added))
      _nRoadways++;
  }
  return RefArray<Object>::Add(std::move(object));
}

void ObjectListFull::Remove(int32_t index)
{
  Ref<Object> object = (*this)[index];
  RefArray<Object>::Delete(index, 1);
  if (!object)
    return;
  if (IsRoadwayObject(object.GetRef()))
    _nRoadways--;
  if (!ObjectListFullDetail::HasStaticShape(object.GetRef()))
    _nNonStatic--;
  else
    RecalculateBounds();
}

void ObjectListFull::Clear()
{
  RefArray<Object>::Clear();
  _nNonStatic = 0;
  _nRoadways = 0;
  _shapeGroups.Clear();
}

void ObjectListFull::ReleaseStaticObjects(int32_t &x, int32_t &z)
{
  // Compacts in one pass instead of removing one by one; the counters and the bounds end
  // as the removals one at a time would leave them.
  int32_t kept = 0;
  bool boundsChanged = false;
  for (int32_t i = 0; i < Size(); i++)
  {
    Ref<Object> &object = (*this)[i];
    uint8_t kind = object ? object->GetKind() : 0;
    if (kind == 1 || kind == 2)
    {
      int32_t id = object->GetObjectId();
      if (IsStaticObjectId(id))
      {
        x = StaticObjectIdX(id);
        z = StaticObjectIdZ(id);
      }
      if (IsRoadwayObject(object.GetRef()))
        _nRoadways--;
      if (ObjectListFullDetail::HasStaticShape(object.GetRef()))
        boundsChanged = true;
      else
        _nNonStatic--;
      object = nullptr;
      continue;
    }
    if (kept != i)
      (*this)[kept] = std::move(object);
    kept++;
  }
  Resize(kept);
  if (kept == 0)
    _objectMemory = 0;
  if (boundsChanged)
    RecalculateBounds();
}

int32_t ObjectListFull::CountNonStatic() const
{
  int32_t count = 0;
  for (int32_t i = 0; i < Size(); i++)
    count += (*this)[i] && !ObjectListFullDetail::HasStaticShape((*this)[i].GetRef());
  return count;
}

int32_t ObjectListFull::CountRoadways() const
{
  int32_t count = 0;
  for (int32_t i = 0; i < Size(); i++)
    count += IsRoadwayObject((*this)[i].GetRef());
  return count;
}

void ObjectListFull::AddToBounds(const Object *object)
{
  const LODShape *shape = object ? object->GetShape() : nullptr;
  if (!shape || object->IsInvisible())
    return;
  float r = shape->_boundingSphere * ObjectListFullDetail::ObjectScale(object);
  const Vector3P &position = object->WorldPosition();
  float reach = (position - _center).Size() + r;
  if (reach > _radius)
    _radius = reach;
  float feature = object->GetFeatureSize();
  if (feature > _maxFeature)
    _maxFeature = feature;
  if (position.x - r >= _bboxMin.x && position.x + r <= _bboxMax.x && position.y - r >= _bboxMin.y &&
      position.y + r <= _bboxMax.y && position.z - r >= _bboxMin.z && position.z + r <= _bboxMax.z)
    return;
  Matrix4P frame = object->GetFrame();
  for (int32_t corner = 0; corner < 8; corner++)
  {
    Vector3P local(shape->_minMax[corner & 1].x, shape->_minMax[(corner >> 1) & 1].y,
                   shape->_minMax[(corner >> 2) & 1].z);
    Vector3P world = frame * local;
    _bboxMin = Vector3P(std::fmin(_bboxMin.x, world.x), std::fmin(_bboxMin.y, world.y), std::fmin(_bboxMin.z, world.z));
    _bboxMax = Vector3P(std::fmax(_bboxMax.x, world.x), std::fmax(_bboxMax.y, world.y), std::fmax(_bboxMax.z, world.z));
  }
}

void ObjectListFull::RecalculateBounds()
{
  _radius = 0;
  _maxFeature = 0;
  ResetBox();
  for (int32_t i = 0; i < Size(); i++)
    if (ObjectListFullDetail::HasStaticShape((*this)[i].GetRef()))
      AddToBounds((*this)[i].GetRef());
  BuildShapeGroups();
}

void ObjectListFull::BuildShapeGroups()
{
  if (Size() > 1)
    QSortRefs(Data(), Size(), ObjectListFullDetail::CompareObjects);
  _shapeGroups.Clear();
  const LODShape *groupShape = nullptr;
  for (int32_t i = 0; i < Size(); i++)
  {
    const Object *object = (*this)[i].GetRef();
    if (!object || object->GetObjectId() >= 0 || !object->GetShape())
      break;
    if (_shapeGroups.Size() == 0 || object->GetShape() != groupShape)
    {
      groupShape = object->GetShape();
      _shapeGroups.Add(ObjectShapeGroup{i, 0});
    }
    ObjectShapeGroup &group = _shapeGroups[_shapeGroups.Size() - 1];
    group._end = i + 1;
    if (object->GetFeatureSize() > group._maxFeature)
      group._maxFeature = object->GetFeatureSize();
  }
  _shapeGroups.Realloc(_shapeGroups.Size());
}

bool ObjectListFull::IsLargeObject(const Object *object)
{
  const LODShape *shape = object ? object->GetShape() : nullptr;
  return shape && shape->_boundingSphere * ObjectListFullDetail::ObjectScale(object) > LargeObjectRadius;
}

int32_t ObjectListFull::CountLargeObjects() const
{
  int32_t count = 0;
  for (int32_t i = 0; i < Size(); i++)
    count += IsLargeObject((*this)[i].GetRef());
  return count;
}

void ObjectListFull::FirstStaticCell(int32_t &x, int32_t &z) const
{
  x = z = -1;
  for (int32_t i = 0; i < Size(); i++)
    if (const Object *object = (*this)[i].GetRef())
      if (IsStaticObjectId(object->GetObjectId()))
      {
        x = StaticObjectIdX(object->GetObjectId());
        z = StaticObjectIdZ(object->GetObjectId());
        return;
      }
}
