// ObjectListCache: the landscape's cache of object lists that nobody locks; a list parked
// here is given back (its static objects released, the emptied list freed) when memory
// runs short.
#pragma once

#include "core/RefCount.h"
#include "landscape/objects/CacheContainer.h"
#include "landscape/objects/ObjectListFull.h"

template <> struct CacheTraits<ObjectListFull>
{
  // The bytes counted for a list.
  static int32_t Size(const ObjectListFull &list) { return list.GetMemoryUsage(); }
  // Drops the cache's reference: a list still held by others only counts down; otherwise
  // its static objects are released and, when nothing is left in it, the landscape frees
  // the list of its cell.
  static void Release(ObjectListFull *list);
  static float Priority() { return 0.25f; }
  static const char *DebugName() { return "Object lists"; }
};

class ObjectListCache : public CacheContainer<ObjectListFull, CacheTraits<ObjectListFull>>, public RefCount
{
public:
  // An empty cache registered with the free-on-demand balancing.
  ObjectListCache();
  // Release() drops a reference to the cache, Release(bytes) gives memory back.
  using RefCount::Release;
  using CacheContainer::Release;
};
