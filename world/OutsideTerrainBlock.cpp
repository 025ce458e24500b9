// The block fill of the outside-terrain generator: the terrain cache asks it for blocks of
// heights of the vertices beyond the map.
#include "world/OutsideTerrain.h"

void OutsideTerrainGenerator::FillBlock(float *dest, int32_t x, int32_t z, int32_t width, int32_t height,
                                        int32_t step) const
{
  for (int32_t j = 0; j < height; j++)
    for (int32_t i = 0; i < width; i++)
      dest[i + j * width] = HeightAt(x + i * step, z + j * step);
}
