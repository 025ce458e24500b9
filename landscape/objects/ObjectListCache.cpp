// The object-list cache and the release of a parked list when the cache lets it go.
#include "landscape/objects/ObjectListCache.h"

#include "core/AppFrameFunctions.h"
#include "landscape/Landscape.h"
#include "landscape/ObjectId.h"

void ObjectListFull::ReleaseStaticObjects(int32_t &x, int32_t &z)
{
  int32_t kept = 0;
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
      CountRoadway(object.GetRef(), -1);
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
}

void CacheTraits<ObjectListFull>::Release(ObjectListFull *list)
{
  if (list->_lockCount != 1)
  {
    list->_lockCount--;
    return;
  }
  int32_t x = -1, z = -1;
  list->_lockCount = 0;
  list->ReleaseStaticObjects(x, z);
  if (list->_lockCount > 0)
  {
    ReportLine("RefCount %d for %d, %d", int(list->_lockCount), int(x), int(z));
    LogLine("%s", "Release expected to be done");
    return;
  }
  if (list->Size() > 0)
    return;
  // A list whose records made no object names no cell through them: its own cell does.
  if (x < 0 || z < 0)
  {
    x = list->_cellX;
    z = list->_cellZ;
  }
  if (x >= 0 && z >= 0 && GLandscape)
    GLandscape->FreeObjectList(x, z, list);
}

ObjectListCache::ObjectListCache() { RegisterFreeOnDemand(this); }
