// LandCache, the cache of built land segments (terrain meshes of square blocks of the
// height grid) that the terrain detail and the view distance size.
// Stand-in: builds and keeps no segments yet; Clear has nothing to drop, and the water
// segments keep their default size.
#pragma once

#include <cstdint>

class LandCache
{
public:
  // Water cells (50 m each) per side of a water segment until the cache is configured.
  static constexpr int32_t DefaultWaterSegmentSize = 4;

  // Drops every segment, so the next use rebuilds them.
  void Clear() {}
  // Water cells per side of a water segment.
  int32_t GetWaterSegmentSize() const { return _waterSegmentSize; }

private:
  int32_t _waterSegmentSize = DefaultWaterSegmentSize;
};
