// Segment queries against the static objects of the land grid.
#include "landscape/Landscape.h"

#include <algorithm>
#include <cmath>

void Landscape::ObjectCollisionLine(AutoArray<ObjectHit> &hits, const Vector3P &begin, const Vector3P &end,
                                    const Object *exclude) const
{
  hits.Clear();
  if (!begin.IsFinite() || !end.IsFinite())
    return;
  // Objects are kept in the cell of their position but may reach into the next one.
  int32_t x0 = LandCellClamped(std::min(begin.x, end.x)) - 1;
  int32_t x1 = LandCellClamped(std::max(begin.x, end.x)) + 1;
  int32_t z0 = LandCellClamped(std::min(begin.z, end.z)) - 1;
  int32_t z1 = LandCellClamped(std::max(begin.z, end.z)) + 1;
  // Locking a streamed cell loads its list: a fill of the landscape's caches that changes
  // nothing a caller of this query can see, so the query stays a const one.
  Landscape &self = const_cast<Landscape &>(*this);
  for (int32_t z = z0; z <= z1; z++)
    for (int32_t x = x0; x <= x1; x++)
    {
      if (!IsInsideLand(x, z))
        continue;
      ObjectListLock lock = self.LockObjectList(x, z, LockLoad);
      const ObjectListFull *list = lock.GetList();
      for (int32_t i = 0; list && i < list->Size(); i++)
      {
        Object *object = (*list)[i].GetRef();
        float t = 0;
        if (object && object != exclude && object->IntersectSegment(begin, end, t))
          hits.Add(ObjectHit{object, t});
      }
    }
}
