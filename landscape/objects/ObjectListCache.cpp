// The object-list cache and the release of a parked list when the cache lets it go.
#include "landscape/objects/ObjectListCache.h"

#include "core/AppFrameFunctions.h"
#include "landscape/Landscape.h"
#include "landscape/ObjectId.h"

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
