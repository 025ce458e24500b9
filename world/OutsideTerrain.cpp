#include "world/OutsideTerrain.h"

#include <cmath>

namespace
{

float OutsideClampSlope(float slope)
{
  if (!(slope > -OutsideTerrainGenerator::MaxEdgeSlope))
    return -OutsideTerrainGenerator::MaxEdgeSlope;
  return slope > OutsideTerrainGenerator::MaxEdgeSlope ? OutsideTerrainGenerator::MaxEdgeSlope : slope;
}

} // namespace

void OutsideTerrainGenerator::Init(const float *heights, int32_t rowWidth, int32_t width, int32_t height,
                                   float grid)
{
  _heights.Clear();
  _slopes.Clear();
  _width = _height = 0;
  _grid = grid > 0 ? grid : 1;
  _base = 0;
  if (!heights || width <= 0 || height <= 0 || rowWidth < width)
    return;
  _width = width;
  _height = height;
  _heights.Resize(width * height);
  for (int32_t z = 0; z < height; z++)
    for (int32_t x = 0; x < width; x++)
      _heights[x + z * width] = heights[x + z * rowWidth];
  // The outward slope at an edge vertex continues the step from its inner neighbour.
  _slopes.Resize(2 * width + 2 * height);
  double sum = 0;
  for (int32_t x = 0; x < width; x++)
  {
    int32_t inner0 = height > 1 ? 1 : 0, innerH = height > 1 ? height - 2 : 0;
    _slopes[x] = OutsideClampSlope(StoredHeight(x, 0) - StoredHeight(x, inner0));
    _slopes[width + x] = OutsideClampSlope(StoredHeight(x, height - 1) - StoredHeight(x, innerH));
    sum += double(StoredHeight(x, 0)) + StoredHeight(x, height - 1);
  }
  for (int32_t z = 0; z < height; z++)
  {
    int32_t inner0 = width > 1 ? 1 : 0, innerW = width > 1 ? width - 2 : 0;
    _slopes[2 * width + z] = OutsideClampSlope(StoredHeight(0, z) - StoredHeight(inner0, z));
    _slopes[2 * width + height + z] = OutsideClampSlope(StoredHeight(width - 1, z) - StoredHeight(innerW, z));
    sum += double(StoredHeight(0, z)) + StoredHeight(width - 1, z);
  }
  _base = float(sum / double(2 * width + 2 * height));
  if (!std::isfinite(_base))
    _base = 0;
}

float OutsideTerrainGenerator::GeneratedHeight(int32_t x, int32_t z) const
{
  // Two crossing waves of about 2 and 3 km in world metres: hills of up to 30 m around the
  // mean edge height.
  float wx = float(x) * _grid, wz = float(z) * _grid;
  return _base + 20.0f * std::sin(wx * 0.0031f) * std::cos(wz * 0.0023f) +
         10.0f * std::sin((wx + wz) * 0.0011f);
}

int32_t OutsideTerrainGenerator::Region(int32_t x, int32_t z) const
{
  int32_t w = _width, h = _height;
  if (x >= 0 && x < w && z >= 0 && z < h)
    return 0;
  if (x < -RegionDepth || z < -RegionDepth || x >= w + RegionDepth || z >= h + RegionDepth)
    return 0;
  if (z < 0)
    return x < 0 ? 5 : (x >= w ? 6 : 1);
  if (z >= h)
    return x < 0 ? 7 : (x >= w ? 8 : 3);
  return x < 0 ? 2 : 4;
}

float OutsideTerrainGenerator::HeightAt(int32_t x, int32_t z) const
{
  if (x >= 0 && x < _width && z >= 0 && z < _height)
    return StoredHeight(x, z);
  return GeneratedHeight(x, z);
}

void OutsideTerrainGenerator::HeightRange(int32_t x0, int32_t z0, int32_t x1, int32_t z1, float &lowest,
                                          float &highest) const
{
  if (x1 < x0)
    x1 = x0;
  if (z1 < z0)
    z1 = z0;
  // A wide rectangle is sampled on at most 65 x 65 vertices (ends included); the relief
  // changes little between them.
  int64_t stepX = (int64_t(x1) - x0) / 64 + 1, stepZ = (int64_t(z1) - z0) / 64 + 1;
  lowest = 3.4028235e38f;
  highest = -3.4028235e38f;
  for (int64_t z = z0;; z += stepZ)
  {
    int32_t zz = int32_t(z > z1 ? z1 : z);
    for (int64_t x = x0;; x += stepX)
    {
      int32_t xx = int32_t(x > x1 ? x1 : x);
      float y = HeightAt(xx, zz);
      lowest = y < lowest ? y : lowest;
      highest = y > highest ? y : highest;
      if (xx == x1)
        break;
    }
    if (zz == z1)
      break;
  }
  lowest -= 2.0f;
}
