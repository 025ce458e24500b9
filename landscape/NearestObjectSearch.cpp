// The landscape's nearest-object search: rings of cells around the point's cell, nearest
// first, until no cell further out can hold a nearer object.
#include "landscape/NearestObjectSearch.h"

#include "landscape/Landscape.h"

#include <cmath>

namespace NearestObjectSearchDetail
{
// Radius of the inside-mode searches by type, in metres.
constexpr float InsideSearchRadius = 200.0f;

// The radius a search by type walks: below 0 the inside search of InsideSearchRadius (the
// record then keeps only objects whose sphere holds the point), 0 the whole map.
float TypeSearchRadius(float radius, NearestObjectFilterRecord &record)
{
  if (radius < 0)
  {
    record.inside = true;
    return InsideSearchRadius;
  }
  return radius == 0 ? 1e10f : radius;
}

bool PlainFilter(Object *object, float distance2, const void *data)
{
  (void)distance2;
  ObjectSearchFilter filter = *static_cast<const ObjectSearchFilter *>(data);
  return !filter || filter(object);
}
} // namespace NearestObjectSearchDetail

bool NearestObjectFilter(Object *object, float distance2, const void *data)
{
  const NearestObjectFilterRecord &record = *static_cast<const NearestObjectFilterRecord *>(data);
  if (!object || object == record.skip || (object->GetTypeBits() & record.typeMask) == 0)
    return false;
  if (record.inside)
  {
    const LODShape *shape = object->GetShape();
    float r = shape ? shape->_boundingSphere * std::sqrt(object->GetFrame().Orientation().Scale2()) : 0.0f;
    if (r * r < distance2)
      return false;
  }
  return true;
}

Ref<Object> Landscape::FindNearestObject(bool &complete, bool onlyLoaded, const Vector3P &point, float radius,
                                         NearestFilter filter, const void *filterData, bool flat)
{
  complete = true;
  Ref<Object> best;
  // A point or radius that is not a number finds nothing (it would walk the whole map).
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z) || !(radius >= 0) ||
      _landGrid <= 0 || _landRange <= 0)
    return best;
  float grid = _landGrid;
  // Cells far outside the map are never visited: the point's cell is clamped into a band
  // around the grid, which leaves the rings that reach the map unchanged in count.
  float band = float(_landRange) * 2.0f + 2.0f;
  float fx = std::fmin(std::fmax(std::floor(point.x / grid), -band), band);
  float fz = std::fmin(std::fmax(std::floor(point.z / grid), -band), band);
  int32_t cx = int32_t(fx), cz = int32_t(fz);
  float limit2 = radius != 0 ? radius * radius : 1e20f;
  float limit = radius != 0 ? radius : 1e10f;
  // A point outside the map needs its distance to the grid in rings on top of the grid's.
  int32_t outside = 0;
  if (cx < 0 || cz < 0 || cx >= _landRange || cz >= _landRange)
  {
    int32_t dx = cx < 0 ? -cx : (cx >= _landRange ? cx - _landRange + 1 : 0);
    int32_t dz = cz < 0 ? -cz : (cz >= _landRange ? cz - _landRange + 1 : 0);
    outside = dx > dz ? dx : dz;
  }
  float rings = std::fmin(float(_landRange + 1 + outside), limit / grid + 1.0f);
  int32_t lastRing = int32_t(rings + 0.5f);
  bool found = false;
  for (int32_t ring = 0; ring <= lastRing; ring++)
  {
    if (found && ring > 0)
    {
      // The nearest point of this ring: the edge of the square of the rings inside it.
      float inner = std::fmin(std::fmin(point.x - float(cx - ring + 1) * grid, float(cx + ring) * grid - point.x),
                              std::fmin(point.z - float(cz - ring + 1) * grid, float(cz + ring) * grid - point.z));
      if (inner > 0 && inner * inner > limit2)
        break;
    }
    for (int32_t z = cz - ring; z <= cz + ring; z++)
    {
      bool edgeRow = z == cz - ring || z == cz + ring;
      int32_t step = edgeRow || ring == 0 ? 1 : 2 * ring;
      for (int32_t x = cx - ring; x <= cx + ring; x += step)
      {
        if (!IsInsideLand(x, z))
          continue;
        if (onlyLoaded && PreloadObjectList(10, x, z) == 0)
        {
          complete = false;
          continue;
        }
        ObjectListLock lock = LockObjectList(x, z, onlyLoaded ? LockIfReady : LockLoad);
        const ObjectListFull *list = lock.GetList();
        for (int32_t i = 0; list && i < list->Size(); i++)
        {
          Object *object = (*list)[i].GetRef();
          if (!object)
            continue;
          Vector3P offset = object->WorldPosition() - point;
          float distance2 = offset.x * offset.x + offset.z * offset.z + (flat ? 0.0f : offset.y * offset.y);
          if (distance2 > limit2)
            continue;
          if (filter && !filter(object, distance2, filterData))
            continue;
          best = object;
          limit2 = distance2;
          found = true;
        }
      }
    }
    if (!complete)
      break;
  }
  return best;
}

Ref<Object> Landscape::NearestObject(const Vector3P &point, float radius, NearestFilter filter, const void *filterData,
                                     bool flat)
{
  bool complete = true;
  return FindNearestObject(complete, false, point, radius, filter, filterData, flat);
}

Ref<Object> Landscape::NearestObjectOfType(const Vector3P &point, float radius, uint32_t typeMask, const Object *skip)
{
  NearestObjectFilterRecord record;
  record.skip = skip;
  record.typeMask = typeMask;
  radius = NearestObjectSearchDetail::TypeSearchRadius(radius, record);
  bool complete = true;
  return FindNearestObject(complete, false, point, radius, NearestObjectFilter, &record, false);
}

Ref<Object> Landscape::NearestLoadedObjectOfType(bool &complete, bool onlyLoaded, const Vector3P &point, float radius,
                                                 uint32_t typeMask, bool flat)
{
  NearestObjectFilterRecord record;
  record.typeMask = typeMask;
  radius = NearestObjectSearchDetail::TypeSearchRadius(radius, record);
  return FindNearestObject(complete, onlyLoaded, point, radius, NearestObjectFilter, &record, flat);
}

Object *NearestObjectSearch(const Landscape &landscape, const Vector3P &position, float radius,
                            ObjectSearchFilter filter)
{
  if (!(radius >= 0))
    return nullptr;
  // Locking a streamed cell loads its list: a fill of the landscape's caches, invisible to
  // the caller of this query.
  Landscape &land = const_cast<Landscape &>(landscape);
  // A radius of 0 means the whole map to the landscape; here it means the point only.
  Ref<Object> nearest = land.NearestObject(position, radius > 0 ? radius : 1e-6f,
                                           NearestObjectSearchDetail::PlainFilter, &filter, true);
  return nearest.GetRef();
}
