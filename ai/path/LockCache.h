// LockCache, the landscape's grid of the position locks that AI movement takes (one lock
// field per landscape square, made on demand). The landscape owns one, made by the factory
// below.
// Stand-in: keeps no lock fields yet.
#pragma once

class Landscape;

class LockCache
{
public:
  virtual ~LockCache() = default;
};

// A new lock cache for the landscape's grid.
LockCache *CreateLockCache(Landscape *landscape);
