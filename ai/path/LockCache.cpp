#include "ai/path/LockCache.h"

LockCache *CreateLockCache(Landscape *landscape)
{
  (void)landscape;
  return new LockCache();
}
