// The analysis of a world after its heights and static objects exist: the cell-information
// word of every land cell, the road network, the configured object replacement, the
// environment types and the mounts; and the height summaries the water drawing reads.
#include "landscape/Landscape.h"

#include "ai/path/RoadNet.h"
#include "core/GlobalAliveInterface.h"
#include "core/Progress.h"
#include "landscape/terrain/LandCache.h"
#include "world/WorldName.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace TerrainAnalysisFile
{
// The depth class of a terrain height in metres (sea level 0).
inline uint16_t DepthClass(float h)
{
  if (h < -2.5f)
    return 3;
  if (h < -1.0f)
    return 2;
  if (h < -0.5f)
    return 1;
  return 0;
}

// The slope class of the steepest slope estimate of a cell.
inline uint16_t SlopeClass(float s)
{
  static const double limits[] = {0.95, 0.6, 0.4, 0.25, 0.15, 0.1, 0.05};
  for (int32_t i = 0; i < 7; i++)
    if (double(s) >= limits[i])
      return uint16_t(7 - i);
  return 0;
}

// Destruction types of a model's "damage" property that matter to hard coverage.
enum AnalysisDestructType : int32_t
{
  AnalysisDestructNo = 0,
  AnalysisDestructTree = 3,
  AnalysisDestructTent = 4,
  AnalysisDestructOther = 1,
};

AnalysisDestructType DestructTypeOf(const LODShape &shape)
{
  const char *damage = shape._damage.Text();
  if (std::strcmp(damage, "no") == 0)
    return AnalysisDestructNo;
  if (std::strcmp(damage, "tree") == 0)
    return AnalysisDestructTree;
  if (std::strcmp(damage, "tent") == 0)
    return AnalysisDestructTent;
  return AnalysisDestructOther;
}

// Map types of a model's "map" property that the analysis reads.
constexpr uint8_t MapTree = 0;
constexpr uint8_t MapSmallTree = 1;
constexpr uint8_t MapForestBorder = 5;
constexpr uint8_t MapForestTriangle = 6;
constexpr uint8_t MapForestSquare = 7;

// A word's field set to value (shifted into the mask).
inline uint16_t WithField(uint16_t word, uint16_t mask, uint16_t value)
{
  int32_t shift = 0;
  while (!((mask >> shift) & 1))
    shift++;
  return uint16_t((word & ~mask) | ((value << shift) & mask));
}
inline uint16_t FieldOf(uint16_t word, uint16_t mask)
{
  int32_t shift = 0;
  while (!((mask >> shift) & 1))
    shift++;
  return uint16_t((word & mask) >> shift);
}
} // namespace TerrainAnalysisFile

float EstimateSlope(float a, float b)
{
  float diagonal = (a + b) * 0.5f * 1.4142135f;
  float s = a > b ? a : b;
  return diagonal > s ? diagonal : s;
}

struct Landscape::CellCoverage
{
  int32_t _trees = 0;
  int32_t _count = 0;
  float _area = 0;
  int32_t _hardCount = 0;
  float _hardArea = 0;
};

void Landscape::AddCellCoverage(CellCoverage &coverage, uint16_t &word, int32_t x, int32_t z, int32_t cx,
                                int32_t cz) const
{
  using namespace TerrainAnalysisFile;
  const ObjectListFull *list = _objectLists.Get(cx, cz);
  if (!list)
    return;
  const float L = _landGrid;
  const float x0 = float(x) * L, x1 = float(x + 1) * L;
  const float z0 = float(z) * L, z1 = float(z + 1) * L;
  const bool own = cx == x && cz == z;
  for (const Ref<Object> &object : *list)
  {
    const LODShape *shape = object ? object->GetShape() : nullptr;
    if (!shape)
      continue;
    if (own)
    {
      if (std::strcmp(shape->GetClassName().Text(), "road") == 0)
      {
        word |= CellInfoRoad;
        continue;
      }
      if (shape->_mapType == MapTree || shape->_mapType == MapSmallTree)
        coverage._trees++;
      else if (shape->_mapType == MapForestBorder)
        continue;
      else if (shape->_mapType == MapForestTriangle || shape->_mapType == MapForestSquare)
        word |= CellInfoForest;
    }
    if (object->GetKind() != 1 || shape->_mass < 10.0f || shape->_geometryLevel < 0)
      continue;
    const ConvexComponents *components = shape->GetConvexComponents(shape->_geometryLevel);
    const Shape *geometry = shape->Level(shape->_geometryLevel);
    if (!components || components->Size() < 1 || !geometry)
      continue;
    if (shape->_boundingCenter.y + geometry->Min().y > 4.0f)
      continue;
    float M = shape->_minMax[1].x > shape->_minMax[1].z ? shape->_minMax[1].x : shape->_minMax[1].z;
    Vector3P centre = object->WorldPosition() + object->GetFrame().Orientation() * ((geometry->Min() + geometry->Max()) * 0.5f);
    float cx0 = centre.x - M, cx1 = centre.x + M, cz0 = centre.z - M, cz1 = centre.z + M;
    if (x0 >= cx1 || cx0 >= x1 || z0 >= cz1 || cz0 >= z1)
      continue;
    float area = ((cx1 < x1 ? cx1 : x1) - (x0 > cx0 ? x0 : cx0)) * ((cz1 < z1 ? cz1 : z1) - (z0 > cz0 ? z0 : cz0));
    coverage._count++;
    coverage._area += area;
    // Forests cover the ground but are never hard.
    if (std::strcmp(shape->GetClassName().Text(), "forest") == 0)
      continue;
    switch (DestructTypeOf(*shape))
    {
    case AnalysisDestructNo:
      coverage._hardCount += 2;
      coverage._hardArea += 4 * area;
      break;
    case AnalysisDestructTree:
    case AnalysisDestructTent:
      break;
    default:
      coverage._hardCount += 1;
      coverage._hardArea += area;
      break;
    }
  }
}

uint16_t Landscape::AnalyseCell(int32_t x, int32_t z) const
{
  using namespace TerrainAnalysisFile;
  const int32_t r = _terrainRange / _landRange > 0 ? _terrainRange / _landRange : 1;
  auto height = [&](int32_t i, int32_t j)
  { return IsInsideTerrain(i, j) ? _heights[i + j * _terrainRange] : VertexHeight(i, j); };
  uint16_t word = 0;
  // Water depth of the highest and the lowest sample (border samples belong to both cells).
  float hmax = -3.4028235e38f, hmin = 3.4028235e38f;
  for (int32_t j = z * r; j <= (z + 1) * r; j++)
    for (int32_t i = x * r; i <= (x + 1) * r; i++)
    {
      float h = height(i, j);
      hmax = h > hmax ? h : hmax;
      hmin = h < hmin ? h : hmin;
    }
  uint16_t deep = DepthClass(hmax);
  word = WithField(word, CellInfoDeepWater, deep);
  word = WithField(word, CellInfoWater, DepthClass(hmin));
  // Slope of the steepest triangle.
  if (deep == 0)
  {
    const float g = _invTerrainGrid;
    float S = 0;
    for (int32_t j = z * r; j < z * r + r; j++)
      for (int32_t k = x * r; k < x * r + r; k++)
      {
        float h00 = height(k, j), h10 = height(k + 1, j), h01 = height(k, j + 1), h11 = height(k + 1, j + 1);
        float s1 = EstimateSlope(std::fabs(g * (h10 - h00)), std::fabs(g * (h01 - h00)));
        float s2 = EstimateSlope(std::fabs(g * (h11 - h01)), std::fabs(g * (h11 - h10)));
        S = s1 > S ? s1 : S;
        S = s2 > S ? s2 : S;
      }
    word = WithField(word, CellInfoSlope, SlopeClass(S));
  }
  // Objects of the 3 x 3 cells around.
  CellCoverage coverage;
  for (int32_t cz = z - 1; cz <= z + 1; cz++)
    for (int32_t cx = x - 1; cx <= x + 1; cx++)
      if (IsInsideLand(cx, cz))
        AddCellCoverage(coverage, word, x, z, cx, cz);
  if (const ObjectListFull *own = _objectLists.Get(x, z); own && own->Size() > 0)
  {
    word |= CellInfoHasObjects;
    for (const Ref<Object> &object : *own)
      if (object && object->GetShape() && object->GetShape()->_roadwayLevel >= 0)
        word |= CellInfoHasRoadway;
  }
  const float L2 = _landGrid * _landGrid;
  if (coverage._area >= 9 * L2 / 10)
    word = uint16_t(WithField(word, CellInfoCoverage, 0) | CellInfoFullyCovered);
  else
  {
    uint16_t c = 0;
    if (coverage._area >= 0.5f * L2 || coverage._count > 19)
      c = 3;
    else if (coverage._area >= 0.25f * L2 || coverage._count > 9)
      c = 2;
    else if (coverage._count > 0)
      c = 1;
    word = WithField(word, CellInfoCoverage, c);
  }
  uint16_t hard = 0;
  if (coverage._hardArea >= L2 / 3 || coverage._hardCount > 7)
    hard = 3;
  else if (coverage._hardArea >= L2 / 6 || coverage._hardCount > 3)
    hard = 2;
  else if (coverage._hardCount > 0)
    hard = 1;
  word = WithField(word, CellInfoHardCoverage, hard);
  if (word & CellInfoRoad)
  {
    word &= uint16_t(~CellInfoFullyCovered);
    if (FieldOf(word, CellInfoSlope) > 5)
      word = WithField(word, CellInfoSlope, 5);
    if (FieldOf(word, CellInfoCoverage) > 2)
      word = WithField(word, CellInfoCoverage, 2);
  }
  if (_forestThreshold > 0 && coverage._trees >= _forestThreshold)
    word |= CellInfoForest;
  return word;
}

void Landscape::AnalyseTerrain()
{
  // A world whose mounts exist has been analysed.
  Ref<LocationType> mountType = FindLocationType("Mount");
  if (mountType)
  {
    AutoArray<Ref<Location>> mounts;
    _locations.CollectOfType(mountType.GetRef(), mounts);
    if (mounts.Size() > 0)
      return;
  }
  DeleteRoadNet();
  _roadNet = new RoadNet();
  _roadNet->Build(*this);
  // The world name: the one the switch recorded, else the world file's name without its
  // folders and extension.
  char worldName[256] = {};
  if (const char *current = ::GetWorldName(); current && *current)
    std::snprintf(worldName, sizeof(worldName), "%s", current);
  else
  {
    const char *file = _worldName.Text();
    if (const char *slash = std::strrchr(file, '\\'))
      file = slash + 1;
    std::snprintf(worldName, sizeof(worldName), "%s", file);
    if (char *dot = std::strchr(worldName, '.'))
      *dot = 0;
  }
  for (int32_t z = 0; z < _landRange; z++)
  {
    GlobalAlive();
    Progress::Refresh();
    for (int32_t x = 0; x < _landRange; x++)
      _cellInfo.Set(x, z, AnalyseCell(x, z));
  }
  // The cell words see the objects before their replacement, the environment types and
  // the mounts after it.
  if (worldName[0])
    ReplaceObjects(worldName);
  GlobalAlive();
  Progress::Refresh();
  InitEnvTypes();
  for (int32_t i = 0; i < 2; i++)
  {
    GlobalAlive();
    Progress::Refresh();
  }
  FindMounts();
}

void Landscape::BuildWaterMinHeights(bool clear)
{
  const int32_t segment = _landCache ? _landCache->GetWaterSegmentSize() : LandCache::DefaultWaterSegmentSize;
  const float block = 50.0f * float(segment);
  int32_t n = int32_t(std::nearbyint(float(_landRange) * _landGrid / block + 0.5f));
  n = n > 0 ? n : 1;
  _waterMinHeightsSize = n;
  _waterMinHeights.Clear();
  _waterMinHeights.Resize(n * n);
  if (clear)
  {
    for (int32_t i = 0; i < n * n; i++)
      _waterMinHeights[i] = 0;
    _highestTerrainHeight = 0;
    return;
  }
  for (int32_t i = 0; i < n; i++)
    for (int32_t j = 0; j < n; j++)
    {
      int32_t c0 = int32_t(std::nearbyint(float(j) * block * _invTerrainGrid - 0.5f));
      int32_t c1 = int32_t(std::nearbyint(float(j + 1) * block * _invTerrainGrid + 0.5f));
      int32_t r0 = int32_t(std::nearbyint(float(i) * block * _invTerrainGrid - 0.5f));
      int32_t r1 = int32_t(std::nearbyint(float(i + 1) * block * _invTerrainGrid + 0.5f));
      float u = 3.4028235e38f;
      for (int32_t r = r0; r <= r1; r++)
        for (int32_t c = c0; c <= c1; c++)
        {
          float h = IsInsideTerrain(c, r) ? _heights[c + r * _terrainRange] : VertexHeight(c, r);
          u = h < u ? h : u;
        }
      float v = 20.0f * u;
      v = v < -127.0f ? -127.0f : (v > 127.0f ? 127.0f : v);
      _waterMinHeights[j + i * n] = int8_t(std::nearbyint(v));
    }
}

void Landscape::UpdateHeightSummaries(bool clear)
{
  BuildWaterMinHeights(clear);
  if (clear)
  {
    _highestTerrainHeight = 0;
    return;
  }
  float highest = 0;
  for (int32_t i = 0; i < _heights.Size(); i++)
    highest = _heights[i] > highest ? _heights[i] : highest;
  _highestTerrainHeight = highest;
}
