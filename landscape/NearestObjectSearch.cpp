#include "landscape/NearestObjectSearch.h"

#include "landscape/Landscape.h"

Object *NearestObjectSearch(const Landscape &landscape, const Vector3P &position, float radius,
                            ObjectSearchFilter filter)
{
  if (!(radius >= 0))
    return nullptr;
  int32_t x0 = landscape.LandCellClamped(position.x - radius);
  int32_t x1 = landscape.LandCellClamped(position.x + radius);
  int32_t z0 = landscape.LandCellClamped(position.z - radius);
  int32_t z1 = landscape.LandCellClamped(position.z + radius);
  Object *nearest = nullptr;
  float nearest2 = radius * radius;
  // Locking a streamed cell loads its list: a fill of the landscape's caches, invisible to
  // the caller of this query.
  Landscape &land = const_cast<Landscape &>(landscape);
  for (int32_t z = z0; z <= z1; z++)
    for (int32_t x = x0; x <= x1; x++)
    {
      ObjectListLock lock = land.LockObjectList(x, z, Landscape::LockLoad);
      const ObjectListFull *list = lock.GetList();
      for (int32_t i = 0; list && i < list->Size(); i++)
      {
        Object *object = (*list)[i].GetRef();
        Vector3P offset = object->WorldPosition() - position;
        float distance2 = offset.x * offset.x + offset.z * offset.z;
        if (distance2 <= nearest2 && (!filter || filter(object)))
        {
          nearest = object;
          nearest2 = distance2;
        }
      }
    }
  return nearest;
}
