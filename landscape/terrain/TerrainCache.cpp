// The terrain cache of generated blocks beyond the height grid, and the landscape's entry
// that keeps one for the rectangle last asked for.
#include "landscape/terrain/TerrainCache.h"

#include "landscape/Landscape.h"
#include "landscape/terrain/LandCache.h"
#include "world/OutsideTerrain.h"

namespace terrain_cache
{

// Whether the block with first cell (x, z) reaches outside a grid of the mask.
bool BlockLeavesGrid(int32_t x, int32_t z, int32_t mask)
{
  const int32_t last = TerrainCache::BlockSize;
  return ((x | z) & ~mask) != 0 || (((x + last) | (z + last)) & ~mask) != 0;
}

int32_t FloorTo16(int32_t v) { return v & ~15; }
int32_t CeilTo16(int32_t v) { return (v + 15) & ~15; }

} // namespace terrain_cache

TerrainCache::TerrainCache(int32_t x0, int32_t z0, int32_t x1, int32_t z1, int32_t gridMask,
                           const OutsideTerrainGenerator &generator, const TerrainCache *old)
    : _x0(x0), _z0(z0), _x1(x1), _z1(z1)
{
  _width = (x1 - x0) / BlockSize;
  _height = (z1 - z0) / BlockSize;
  _width = _width > 0 ? _width : 0;
  _height = _height > 0 ? _height : 0;
  _blocks.Resize(_width * _height);
  for (int32_t j = 0; j < _height; j++)
    for (int32_t i = 0; i < _width; i++)
    {
      const int32_t x = x0 + i * BlockSize;
      const int32_t z = z0 + j * BlockSize;
      if (!terrain_cache::BlockLeavesGrid(x, z, gridMask))
        continue;
      if (old && x >= old->_x0 && x < old->_x1 && z >= old->_z0 && z < old->_z1)
      {
        TerrainCacheItem *shared = old->GetBlock((x - old->_x0) / BlockSize, (z - old->_z0) / BlockSize);
        if (shared)
        {
          _blocks[i + j * _width] = shared;
          continue;
        }
      }
      Ref<TerrainCacheItem> item(new TerrainCacheItem());
      generator.FillBlock(item->_heights, x, z, BlockSize, BlockSize, 1);
      _blocks[i + j * _width] = item;
      _generated++;
    }
}

TerrainCache::~TerrainCache()
{
  _blocks.Clear();
  _width = _height = 0;
}

const TerrainCacheItem *TerrainCache::FindBlock(int32_t x, int32_t z) const
{
  if (x < _x0 || x >= _x1 || z < _z0 || z >= _z1)
    return nullptr;
  return GetBlock((x - _x0) / BlockSize, (z - _z0) / BlockSize);
}

bool TerrainCache::Height(int32_t x, int32_t z, float &height) const
{
  const TerrainCacheItem *item = FindBlock(x, z);
  if (!item)
    return false;
  height = item->_heights[(x - _x0) % BlockSize + ((z - _z0) % BlockSize) * BlockSize];
  return true;
}

TerrainCache *Landscape::GetTerrainCache(const GridRectangle &rect)
{
  if (!_outsideTerrain)
    return nullptr;
  const int32_t shift = _terrainRangeLog > _landRangeLog ? _terrainRangeLog - _landRangeLog : 0;
  // Rectangles far beyond any grid are refused rather than shifted past the integer range.
  const int32_t limit = 1 << 20;
  if (rect.x0 < -limit || rect.z0 < -limit || rect.x1 > limit || rect.z1 > limit || rect.x0 > rect.x1 ||
      rect.z0 > rect.z1)
    return nullptr;
  int32_t x0 = rect.x0 * (1 << shift), z0 = rect.z0 * (1 << shift);
  int32_t x1 = rect.x1 * (1 << shift), z1 = rect.z1 * (1 << shift);
  if (x0 >= 0 && z0 >= 0 && x1 <= _terrainRange && z1 <= _terrainRange)
  {
    _terrainCache = nullptr;
    return nullptr;
  }
  x0 = terrain_cache::FloorTo16(x0);
  z0 = terrain_cache::FloorTo16(z0);
  x1 = terrain_cache::CeilTo16(x1);
  z1 = terrain_cache::CeilTo16(z1);
  if (_terrainCache && _terrainCache->Covers(x0, z0, x1, z1))
    return _terrainCache.GetRef();
  _terrainCache = new TerrainCache(x0, z0, x1, z1, _terrainRangeMask, *_outsideTerrain, _terrainCache.GetRef());
  return _terrainCache.GetRef();
}
