// The height of one terrain vertex, inside the map and beyond it, and the helpers the
// meshes and the queries take from the same grid: heights at coarser levels, vertex
// normals, the plane under a point, and setting one vertex.
#include "landscape/Landscape.h"

#include "landscape/terrain/TerrainCache.h"

#include <cmath>

namespace
{

// The smooth step used to fade the edge into the generated terrain: 0 at 0, 1 at 1.
float VertexHeightsBlend(float t)
{
  return -1.3333334f * t * t * t + 2.0f * t * t + 0.33333334f * t;
}

// Distance beyond the edge, in vertices, over which the edge fades into the relief.
constexpr float VertexHeightsFadeDistance = 64.0f;
constexpr float VertexHeightsQuarterTurn = 1.570796f;

// The height of vertex (x, z) beyond the map from the generator: the edge continued along
// its slope, faded into the generated relief.
float VertexHeightsOutside(const OutsideTerrainGenerator &gen, int32_t x, int32_t z)
{
  const int32_t w = gen.GetWidth(), h = gen.GetHeight();
  const float g = gen.GeneratedHeight(x, z);
  const float fx = float(x), fz = float(z), fw = float(w), fh = float(h);
  float f = 0, s = 0, d = 0;
  switch (gen.Region(x, z))
  {
  case 1:
    f = gen.StoredHeight(x, 0), s = gen.EdgeSlope(x), d = -fz;
    break;
  case 2:
    f = gen.StoredHeight(0, z), s = gen.EdgeSlope(2 * w + z), d = -fx;
    break;
  case 3:
    f = gen.StoredHeight(x, h - 1), s = gen.EdgeSlope(w + x), d = fz - fh;
    break;
  case 4:
    f = gen.StoredHeight(w - 1, z), s = gen.EdgeSlope(2 * w + h + z), d = fx - fw;
    break;
  case 5:
  {
    float t = VertexHeightsBlend(std::fabs(std::atan2(-fz, -fx)) / VertexHeightsQuarterTurn);
    f = gen.StoredHeight(0, 0);
    s = (1 - t) * gen.EdgeSlope(2 * w) + t * gen.EdgeSlope(0);
    d = std::sqrt(fx * fx + fz * fz);
    break;
  }
  case 6:
  {
    float t = VertexHeightsBlend(std::fabs(std::atan2(-fz, fx - fw)) / VertexHeightsQuarterTurn);
    f = gen.StoredHeight(w - 1, 0);
    s = t * gen.EdgeSlope(w - 1) + (1 - t) * gen.EdgeSlope(2 * w + h);
    d = std::sqrt(fz * fz + (fx - fw) * (fx - fw));
    break;
  }
  case 7:
  {
    float t = VertexHeightsBlend(std::fabs(std::atan2(fz - fh, -fx)) / VertexHeightsQuarterTurn);
    f = gen.StoredHeight(0, h - 1);
    s = (1 - t) * gen.EdgeSlope(2 * w + h - 1) + t * gen.EdgeSlope(w);
    d = std::sqrt(fx * fx + (fz - fh) * (fz - fh));
    break;
  }
  case 8:
  {
    float t = VertexHeightsBlend(std::fabs(std::atan2(fz - fh, fx - fw)) / VertexHeightsQuarterTurn);
    f = gen.StoredHeight(w - 1, h - 1);
    s = t * gen.EdgeSlope(2 * w - 1) + (1 - t) * gen.EdgeSlope(2 * w + 2 * h - 1);
    d = std::sqrt((fx - fw) * (fx - fw) + (fz - fh) * (fz - fh));
    break;
  }
  default:
    return g;
  }
  if (!(d < VertexHeightsFadeDistance))
    return g;
  float b = VertexHeightsBlend(d / VertexHeightsFadeDistance);
  return (f + d * s) * (1 - b) + b * g;
}

} // namespace

float Landscape::VertexHeight(int32_t x, int32_t z, const TerrainCache *cache) const
{
  (void)cache; // generated blocks are not cached yet: the generator answers every vertex
  if (IsInsideTerrain(x, z))
    return _heights[x + z * _terrainRange];
  if (!_outsideTerrain)
  {
    x = x < 0 ? 0 : (x > _terrainRangeMask ? _terrainRangeMask : x);
    z = z < 0 ? 0 : (z > _terrainRangeMask ? _terrainRangeMask : z);
    return _heights[x + z * _terrainRange];
  }
  if (!_outsideTerrain->HasHeights())
    return 0;
  return VertexHeightsOutside(*_outsideTerrain, x, z);
}

float Landscape::VertexHeightZX(int32_t z, int32_t x) const
{
  return VertexHeight(x, z);
}

float Landscape::HeightAboveOutsideTerrain(int32_t x, int32_t z, float y) const
{
  if (IsInsideLand(x, z) || !_outsideTerrain)
    return -3.4028235e38f;
  // The land cell's corner vertices in the terrain grid.
  int32_t shift = _terrainRangeLog - _landRangeLog;
  int64_t x0 = int64_t(x) << shift, z0 = int64_t(z) << shift;
  int64_t x1 = int64_t(x + int64_t(1)) << shift, z1 = int64_t(z + int64_t(1)) << shift;
  auto clampVertex = [](int64_t v)
  { return int32_t(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v)); };
  float lowest = 0, highest = 0;
  _outsideTerrain->HeightRange(clampVertex(x0), clampVertex(z0), clampVertex(x1), clampVertex(z1), lowest,
                               highest);
  return y - highest;
}

void Landscape::LodVertexHeights(float out[3], int32_t x, int32_t z, int32_t level) const
{
  level = level < 0 ? 0 : (level > 2 ? 2 : level);
  if (level == 0)
    out[0] = VertexHeight(x, z);
  for (int32_t k = level > 1 ? level : 1; k <= 2; k++)
  {
    int32_t size = 1 << k;
    int32_t x0 = x & ~(size - 1), z0 = z & ~(size - 1);
    float u = float(x - x0) / float(size), v = float(z - z0) / float(size);
    float h00 = VertexHeight(x0, z0);
    float h10 = VertexHeight(x0 + size, z0);
    float h01 = VertexHeight(x0, z0 + size);
    if (u + v <= 1)
      out[k] = h00 + v * (h01 - h00) + u * (h10 - h00);
    else
    {
      float h11 = VertexHeight(x0 + size, z0 + size);
      out[k] = h10 + h01 - h11 + u * (h11 - h01) + v * (h11 - h10);
    }
  }
  for (int32_t i = 0; i < level; i++)
    out[i] = out[level];
}

Vector3P Landscape::VertexNormal(int32_t x, int32_t z) const
{
  Vector3P n(VertexHeight(x + 1, z) - VertexHeight(x - 1, z), -_terrainGrid,
             VertexHeight(x, z + 1) - VertexHeight(x, z - 1));
  return n.Normalized();
}

void Landscape::SurfacePlane(float x, float z, Vector3P &normal, float &d) const
{
  float gx = x * _invTerrainGrid, gz = z * _invTerrainGrid;
  float cellX = std::floor(gx), cellZ = std::floor(gz);
  // Far points and points that are not numbers take the plane of a vertex at the limit.
  constexpr float limit = 1e9f;
  cellX = cellX > -limit ? (cellX < limit ? cellX : limit) : -limit;
  cellZ = cellZ > -limit ? (cellZ < limit ? cellZ : limit) : -limit;
  int32_t cx = int32_t(cellX), cz = int32_t(cellZ);
  float u = gx - cellX, v = gz - cellZ;
  float g = _terrainGrid;
  float h10 = VertexHeight(cx + 1, cz), h01 = VertexHeight(cx, cz + 1);
  if (u + v <= 1)
  {
    float h00 = VertexHeight(cx, cz);
    normal = Vector3P(-(h10 - h00) / g, 1, -(h01 - h00) / g);
  }
  else
  {
    float h11 = VertexHeight(cx + 1, cz + 1);
    normal = Vector3P(-(h11 - h01) / g, 1, -(h11 - h10) / g);
  }
  // The plane passes through vertex (cx + 1, cz) on the shared diagonal.
  Vector3P point(float(cx + 1) * g, h10, float(cz) * g);
  d = -normal.DotProduct(point);
}

void Landscape::SetVertexHeight(int32_t x, int32_t z, float height)
{
  if (!IsInsideTerrain(x, z))
    return;
  _heights[x + z * _terrainRange] = height;
  if (height > _highestTerrainHeight)
    _highestTerrainHeight = height;
}

void Landscape::InitOutsideTerrain()
{
  // Blocks generated from the old heights are stale.
  _terrainCache = nullptr;
  delete _outsideTerrain;
  _outsideTerrain = nullptr;
  if (!_outsideTerrainEnabled)
    return;
  _outsideTerrain = new OutsideTerrainGenerator();
  _outsideTerrain->Init(_heights.Data(), _terrainRange, _terrainRange, _terrainRange, _terrainGrid);
}

float Landscape::SurfaceOffsetAt(float x, float z) const
{
  // Stand-in: the world file's offset grid is not read yet, so every vertex offset is 0.
  (void)x, (void)z;
  return 0;
}
