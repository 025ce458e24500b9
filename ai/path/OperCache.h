// The AI's operational-map cache (fields per landscape square built for path searches) and
// the suppression cache (suppressive-fire fields that path and cover searches read). The
// landscape owns one of each, made by the factories below and deleted through the
// interfaces.
// Stand-in: both caches keep nothing yet.
#pragma once

class Landscape;

// The interface of the operational-map cache.
class IOperCache
{
public:
  virtual ~IOperCache() = default;
};

// The interface of the suppression cache.
class ISuppressCache
{
public:
  virtual ~ISuppressCache() = default;
};

// A new operational-map cache for the landscape's grid.
IOperCache *CreateOperCache(Landscape *landscape);
// A new suppression cache for the landscape's grid.
ISuppressCache *CreateSuppressCache(Landscape *landscape);
