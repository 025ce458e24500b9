#include "ai/path/OperCache.h"

// The caches of this stand-in hold nothing beyond their interfaces.
class OperCache : public IOperCache
{
};

class SuppressCache : public ISuppressCache
{
};

IOperCache *CreateOperCache(Landscape *landscape)
{
  (void)landscape;
  return new OperCache();
}

ISuppressCache *CreateSuppressCache(Landscape *landscape)
{
  (void)landscape;
  return new SuppressCache();
}
