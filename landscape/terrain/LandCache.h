// LandCache, the cache of built land segments (terrain meshes of square blocks of the
// height grid) that the terrain detail and the view distance size.
// Stand-in: builds and keeps no segments yet; Clear has nothing to drop.
#pragma once

class LandCache
{
public:
  // Drops every segment, so the next use rebuilds them.
  void Clear() {}
};
