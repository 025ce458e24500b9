// The land cache: segment layout from the view distance and the terrain detail, the
// recency lists and origin tables of land and water segments, and release on demand.
#include "landscape/terrain/LandCache.h"

#include "core/FormatString.h"
#include "landscape/Landscape.h"
#include "shapes/Shape.h"
#include "textures/MaterialNames.h"
#include "textures/TexMaterial.h"
#include "world/World.h"

#include <cmath>
#include <cstdlib>

namespace land_cache
{

// Buckets of a new origin table.
constexpr int32_t InitialBuckets = 15;

// Rounds down to a multiple of step (step > 0), also for negative values.
int32_t FloorToMultiple(int32_t value, int32_t step)
{
  int32_t r = value % step;
  return r < 0 ? value - r - step : value - r;
}

// The non-negative remainder of value by step (step > 0).
int32_t PositiveMod(int32_t value, int32_t step)
{
  int32_t r = value % step;
  return r < 0 ? r + step : r;
}

// Whether a pixel shader blends the satellite tiles: "TerrainX" or "Terrain1".."Terrain15".
bool IsTiledTerrainShader(int32_t id)
{
  return id == PSTerrainX || (id >= PSTerrain1 && id <= PSTerrain15);
}

// The first stage texture of the material of land cell (0, z), or null without material.
TexMaterial *CellMaterial(const Landscape &land, int32_t x, int32_t z)
{
  return land.GetTerrainMaterial(land.GetTextureIndexGrid().Get(x, z));
}

// Cells from z = start down the column x = 0 whose material's first stage shows the same
// texture as the cell at start (a cell without material at the start is a run of 1).
int32_t TileRun(const Landscape &land, int32_t start)
{
  const int32_t range = land.GetLandRange();
  if (start >= range)
    return 0;
  TexMaterial *first = CellMaterial(land, 0, start);
  if (!first || first->NStages() <= 0)
    return 1;
  Texture *texture = first->GetStageTexture(0);
  int32_t run = 1;
  for (int32_t z = start + 1; z < range; z++)
  {
    TexMaterial *material = CellMaterial(land, 0, z);
    if (!material || material->NStages() <= 0 || material->GetStageTexture(0) != texture)
      break;
    run++;
  }
  return run;
}

} // namespace land_cache

bool LandSegmentLevel::IsBuilt() const { return _mesh && _mesh->NVertex() > 0 && _mesh->NFaces() > 0; }

void LandSegmentLevel::Clear()
{
  _mesh = nullptr;
  _roads = nullptr;
  for (auto &range : _sectionRanges)
    range[0] = range[1] = -1;
  _flag = false;
}

void LandSegment::Reset()
{
  _rect = GridRectangle{2147483647, 2147483647, -2147483647 - 1, -2147483647 - 1};
  _valid = false;
  _origin = Vector3P(0, 0, 0);
  for (auto &level : _levels)
    level.Clear();
  _terrainNeeds.Clear();
  _roadNeeds.Clear();
}

bool LandSegment::Covers(const GridRectangle &rect) const
{
  return _valid && _rect.x0 <= rect.x0 && rect.x1 <= _rect.x1 && _rect.z0 <= rect.z0 && rect.z1 <= _rect.z1;
}

// ---- origin tables

void LandCache::SegmentTable::Init(int32_t buckets, bool unsignedKeys)
{
  Clear();
  _buckets.Clear();
  _buckets.Resize(buckets);
  _unsignedKeys = unsignedKeys;
}

int32_t LandCache::SegmentTable::Bucket(int32_t x0, int32_t z0) const
{
  const int32_t n = _buckets.Size();
  if (_unsignedKeys)
    return int32_t((uint32_t(z0) * 33u + uint32_t(x0)) % uint32_t(n));
  int64_t key = int64_t(z0) * 33 + int64_t(x0);
  int64_t r = key % n;
  return int32_t(r < 0 ? r + n : r);
}

LandSegmentBase *LandCache::SegmentTable::Find(int32_t x0, int32_t z0) const
{
  const AutoArray<Ref<LandSegmentBase>> &bucket = _buckets[Bucket(x0, z0)];
  for (int32_t i = 0; i < bucket.Size(); i++)
    if (bucket[i]->_rect.x0 == x0 && bucket[i]->_rect.z0 == z0)
      return bucket[i].GetRef();
  return nullptr;
}

void LandCache::SegmentTable::Add(LandSegmentBase *segment)
{
  // Keeps the chains short: more buckets once the average chain passes two.
  if (_count >= 2 * _buckets.Size())
  {
    AutoArray<Ref<LandSegmentBase>> all;
    for (int32_t b = 0; b < _buckets.Size(); b++)
      for (int32_t i = 0; i < _buckets[b].Size(); i++)
        all.Add(_buckets[b][i]);
    const int32_t buckets = 2 * _buckets.Size() + 1;
    _buckets.Clear();
    _buckets.Resize(buckets);
    for (int32_t i = 0; i < all.Size(); i++)
      _buckets[Bucket(all[i]->_rect.x0, all[i]->_rect.z0)].Add(all[i]);
  }
  _buckets[Bucket(segment->_rect.x0, segment->_rect.z0)].Add(Ref<LandSegmentBase>(segment));
  _count++;
}

void LandCache::SegmentTable::Remove(LandSegmentBase *segment)
{
  AutoArray<Ref<LandSegmentBase>> &bucket = _buckets[Bucket(segment->_rect.x0, segment->_rect.z0)];
  for (int32_t i = 0; i < bucket.Size(); i++)
    if (bucket[i].GetRef() == segment)
    {
      bucket.Delete(i);
      _count--;
      return;
    }
}

void LandCache::SegmentTable::Clear()
{
  for (int32_t b = 0; b < _buckets.Size(); b++)
    _buckets[b].Clear();
  _count = 0;
}

// ---- the cache

LandCache::LandCache()
{
  _landList.InitHead();
  _waterList.InitHead();
  _landTable.Init(land_cache::InitialBuckets, false);
  _waterTable.Init(land_cache::InitialBuckets, true);
}

LandCache::~LandCache()
{
  Clear();
  ClearSegmentMaterials();
  IMemoryFreeOnDemand::Unlink();
}

LandCacheLayout LandCache::ChooseLayout(int32_t terrainRatio, float landGrid, float viewDistance, int32_t tilePeriod,
                                        int32_t tileOffset)
{
  LandCacheLayout layout;
  const int32_t p = tilePeriod > 1 ? tilePeriod : 1;
  const float ratio = float(terrainRatio > 0 ? terrainRatio : 1);
  int32_t h = int32_t(std::floor(std::sqrt(8192.0f / (ratio * ratio))));
  h = h < 1 ? 1 : (h > 12 ? 12 : h);
  const float wantedMetres = viewDistance > 1200.0f ? viewDistance * 0.41666666f : 500.0f;
  // A land grid of 0 (or one that is no finite number) has no wanted size: the bound is taken.
  const float f = landGrid > 0 && std::isfinite(landGrid) ? wantedMetres / landGrid : float(h);
  int32_t m = (int32_t(std::nearbyint(f < 65536.0f ? f : 65536.0f)) + 2) & ~3;
  m = m < h ? m : h;
  int32_t s = m;
  if (p < m)
  {
    const int32_t r1 = p * (m / p);
    const int32_t r2 = r1 + p;
    s = (r2 > h || std::abs(r2 - m) >= std::abs(r1 - m)) ? r1 : r2;
  }
  else if (m < p && p > 1)
  {
    int32_t candidates[3] = {p, 0, 0};
    int32_t count = 1;
    if (p % 2 == 0 && 2 < p)
      candidates[count++] = p / 2;
    if (p % 3 == 0 && 3 < p)
      candidates[count++] = p / 3;
    int32_t best = -1;
    for (int32_t i = 0; i < count; i++)
    {
      if (candidates[i] > h)
        continue;
      if (best < 0 || std::abs(candidates[i] - m) < std::abs(best - m))
        best = candidates[i];
    }
    if (best > 0)
      s = best;
  }
  // Very coarse land grids round the wanted size to 0: a segment is at least one cell.
  s = s < 1 ? 1 : s;
  layout._segmentSize = s;
  layout._segmentOffset = land_cache::PositiveMod(tileOffset, s);
  layout._levelCount = 1 + (s % 2 == 0 ? 1 : 0) + (s % 4 == 0 ? 1 : 0);
  layout._waterSegmentSize = viewDistance > 3000.0f ? 8 : 4;
  layout._tileAligned = p % s == 0;
  return layout;
}

int32_t LandCache::SegmentCacheLimit(float edge, float viewDistance)
{
  if (!(edge > 0) || !std::isfinite(viewDistance))
    return 150;
  float q = viewDistance / edge + 0.5f;
  int64_t n = int64_t(std::nearbyint(q < 1e6f ? q : 1e6f));
  int64_t m = (2 * n + 1) * (2 * n + 1);
  if (m <= 49)
    return 150;
  return m > 700000000 ? 2100000000 : int32_t(3 * m);
}

void LandCache::Configure(Landscape &land, bool force)
{
  _land = &land;
  float viewDistance = 0, terrainGrid = 0;
  if (World *world = land.GetWorld())
    world->GetDistances(viewDistance, terrainGrid);
  // The satellite texture tiles, measured down the column x = 0.
  int32_t period = 1, offset = 0;
  TexMaterial *first = land_cache::CellMaterial(land, 0, 0);
  if (first && land_cache::IsTiledTerrainShader(first->GetPixelShaderID()))
  {
    const int32_t a = land_cache::TileRun(land, 0);
    const int32_t b = land_cache::TileRun(land, a);
    period = a > b ? a : b;
    period = period > 0 ? period : 1;
    offset = a % period;
  }
  const int32_t landRange = land.GetLandRange();
  const int32_t ratio = landRange > 0 ? land.GetTerrainRange() / landRange : 1;
  const LandCacheLayout layout = ChooseLayout(ratio, land.GetLandGrid(), viewDistance, period, offset);
  const bool changed = layout._segmentSize != _segmentSize || layout._segmentOffset != _segmentOffset;
  if (changed)
  {
    // Segments of the old lattice would never be found again.
    _landTable.Clear();
    _landList.ClearList();
    _landCount = 0;
  }
  _tilePeriod = period;
  _tileOffset = offset;
  _segmentSize = layout._segmentSize;
  _segmentOffset = layout._segmentOffset;
  _invSegmentSize = 1.0f / float(_segmentSize);
  _levelCount = layout._levelCount;
  _tileAligned = layout._tileAligned;
  if (layout._waterSegmentSize != _waterSegmentSize)
  {
    _waterSegmentSize = layout._waterSegmentSize;
    ClearWater();
    for (auto &mesh : _waterMeshes)
      mesh = nullptr;
  }
  _maxLandSegments = SegmentCacheLimit(float(_segmentSize) * land.GetLandGrid(), viewDistance);
  _maxWaterSegments = SegmentCacheLimit(float(_waterSegmentSize) * 50.0f, viewDistance);
  if (period <= 1 || (!changed && !force))
    return;
  if (_tileAligned)
    BuildSegmentMaterials(land);
  else
    ClearSegmentMaterials();
  land.BuildSegmentHeightRanges();
}

void LandCache::LatticeOrigin(int32_t x, int32_t z, int32_t &x0, int32_t &z0) const
{
  x0 = land_cache::FloorToMultiple(x, _segmentSize);
  z0 = land_cache::FloorToMultiple(z - _segmentOffset, _segmentSize) + _segmentOffset;
}

LandSegment *LandCache::FindSegment(int32_t x0, int32_t z0) const
{
  return static_cast<LandSegment *>(_landTable.Find(x0, z0));
}

void LandCache::DropLand(LandSegmentBase *segment)
{
  Ref<LandSegmentBase> keep(segment);
  segment->TLinkBidir<1>::Unlink();
  _landTable.Remove(segment);
  _landCount = _landTable._count;
}

void LandCache::DropWater(LandSegmentBase *segment)
{
  Ref<LandSegmentBase> keep(segment);
  segment->TLinkBidir<1>::Unlink();
  _waterTable.Remove(segment);
  _waterCount = _waterTable._count;
}

Ref<LandSegment> LandCache::GetSegment(Landscape &land, const GridRectangle &rect, int32_t lod)
{
  LandSegment *found = FindSegment(rect.x0, rect.z0);
  if (found)
  {
    found->TLinkBidir<1>::Unlink();
    found->InsertBefore(&_landList);
    if (lod >= 0 && lod < LandSegment::LevelCount && found->_levels[lod].IsBuilt())
      return Ref<LandSegment>(found);
  }
  else if (_landCount >= _maxLandSegments && !_landList.IsEmptyList())
    DropLand(static_cast<LandSegmentBase *>(_landList.Next()));
  if (!_builder)
    return Ref<LandSegment>();
  Ref<LandSegment> built = _builder(land, rect, found, lod);
  if (built && built.GetRef() != found)
  {
    // A rebuilt segment replaces the one found.
    if (found)
      DropLand(found);
    built->InsertBefore(&_landList);
    _landTable.Add(built.GetRef());
    _landCount = _landTable._count;
  }
  return built;
}

Ref<WaterSegment> LandCache::GetWaterSegment(Landscape &land, const GridRectangle &rect)
{
  (void)land;
  if (LandSegmentBase *found = _waterTable.Find(rect.x0, rect.z0))
  {
    found->TLinkBidir<1>::Unlink();
    found->InsertBefore(&_waterList);
    return Ref<WaterSegment>(static_cast<WaterSegment *>(found));
  }
  if (_waterCount >= _maxWaterSegments && !_waterList.IsEmptyList())
    DropWater(static_cast<LandSegmentBase *>(_waterList.Next()));
  Ref<WaterSegment> segment(new WaterSegment());
  segment->_rect = rect;
  segment->InsertBefore(&_waterList);
  _waterTable.Add(segment.GetRef());
  _waterCount = _waterTable._count;
  return segment;
}

void LandCache::InvalidateSegment(int32_t x, int32_t z)
{
  int32_t x0 = 0, z0 = 0;
  LatticeOrigin(x, z, x0, z0);
  if (LandSegment *segment = FindSegment(x0, z0))
    DropLand(segment);
}

void LandCache::ClearWater()
{
  _waterList.ClearList();
  _waterTable.Clear();
  _waterCount = 0;
}

void LandCache::Clear()
{
  _landList.ClearList();
  _landTable.Clear();
  _landCount = 0;
  ClearWater();
  for (auto &mesh : _waterMeshes)
    mesh = nullptr;
}

void LandCache::SetWaterMesh(int32_t index, Shape *mesh)
{
  if (index >= 0 && index < WaterMeshCount)
    _waterMeshes[index] = mesh;
}

float LandCache::LodLevel(const Landscape &land, float distance) const
{
  return std::log2(distance) + float(_levelCount - 12) + land.GetTerrainLodBias();
}

RefString LandCache::GetDebugName()
{
  return FormatString("Terrain %g", _land ? double(_land->GetTerrainGrid()) : 0.0);
}

uint32_t LandCache::MemoryControlled()
{
  return LandSegmentBytes() * uint32_t(_landCount) + WaterSegmentBytes * uint32_t(_waterCount);
}

uint32_t LandCache::FreeOneItem()
{
  if (_waterCount < _landCount)
  {
    if (_landList.IsEmptyList())
      return 0;
    DropLand(static_cast<LandSegmentBase *>(_landList.Next()));
    return LandSegmentBytes();
  }
  if (_waterList.IsEmptyList())
    return 0;
  DropWater(static_cast<LandSegmentBase *>(_waterList.Next()));
  return WaterSegmentBytes;
}

void AlignRectToSegments(GridRectangle &rect, int32_t s, int32_t offset)
{
  if (s <= 0)
    return;
  rect.x0 = land_cache::FloorToMultiple(rect.x0, s);
  rect.x1 = -land_cache::FloorToMultiple(-rect.x1, s);
  rect.z0 = land_cache::FloorToMultiple(rect.z0 - offset, s) + offset;
  rect.z1 = -land_cache::FloorToMultiple(-(rect.z1 - offset), s) + offset;
}

float RectDistance(float x, float z, float gridSize, float minimum, const GridRectangle &rect)
{
  const float left = float(rect.x0) * gridSize, right = float(rect.x1) * gridSize;
  const float top = float(rect.z0) * gridSize, bottom = float(rect.z1) * gridSize;
  const float dx = x < left ? left - x : (x > right ? x - right : 0.0f);
  const float dz = z < top ? top - z : (z > bottom ? z - bottom : 0.0f);
  const float distance = std::sqrt(dx * dx + dz * dz);
  // Not a number (a position that is no finite number) gives the minimum, never less.
  return distance > minimum ? distance : minimum;
}

void Landscape::InvalidateSegment(int32_t x, int32_t z)
{
  if (_landCache)
    _landCache->InvalidateSegment(x, z);
}

// ---- segment rectangles, bounds and height ranges

void Landscape::SegmentRectAround(const Vector3P &point, float radius, GridRectangle &rect) const
{
  rect = GridRectangle{};
  // Stand-in: the scene keeps no object drawing range yet, so the radius alone bounds the
  // rectangle; the scene core's range will limit it further.
  if (!std::isfinite(point.x) || !std::isfinite(point.z) || !(_landGrid > 0))
    return;
  const double r = radius > 0 ? double(radius) : 0.0; // not a number counts as 0
  const double g = double(_landGrid);
  // Far points and huge radii stop at 2^20 cells, so the lattice steps cannot overflow.
  auto cell = [](double value)
  {
    constexpr double Limit = 1048576.0;
    return int32_t(value < -Limit ? -Limit : (value > Limit ? Limit : value));
  };
  rect.x0 = cell(std::floor((double(point.x) - r) / g));
  rect.x1 = cell(std::ceil((double(point.x) + r) / g));
  rect.z0 = cell(std::floor((double(point.z) - r) / g));
  rect.z1 = cell(std::ceil((double(point.z) + r) / g));
  if (_landCache)
    AlignRectToSegments(rect, _landCache->SegmentSize(), _landCache->SegmentOffset());
}

void Landscape::ClearSegmentHeightRanges()
{
  _segmentHeights.Clear();
  _segmentHeightColumns = 0;
  _segmentHeightRows = 0;
  _segmentHeightSize = 0;
  _segmentHeightOffset = 0;
}

bool Landscape::GetSegmentHeightRange(int32_t column, int32_t row, float &lowest, float &highest) const
{
  if (column < 0 || column >= _segmentHeightColumns || row < 0 || row >= _segmentHeightRows)
    return false;
  const int32_t i = 2 * (column + row * _segmentHeightColumns);
  lowest = _segmentHeights[i];
  highest = _segmentHeights[i + 1];
  return true;
}

void Landscape::BuildSegmentHeightRanges()
{
  ClearSegmentHeightRanges();
  if (!_landCache || _landRange <= 0 || _terrainRange <= 0)
    return;
  const int32_t s = _landCache->SegmentSize();
  const int32_t offset = _landCache->SegmentOffset();
  const int32_t ratio = _terrainRange / _landRange > 0 ? _terrainRange / _landRange : 1;
  // In terrain vertices: the segment edge and where the lattice rows start (at or below 0)
  // and end (the first lattice row at or beyond the grid's end).
  const int32_t edge = s * ratio;
  const int32_t rowOffset = ratio * offset;
  const int32_t zStart = rowOffset > 0 ? rowOffset - edge : 0;
  const int32_t columns = (_terrainRange + edge - 1) / edge;
  const int32_t rows = (_terrainRange - zStart + edge - 1) / edge;
  _segmentHeights.Resize(2 * columns * rows);
  for (int32_t row = 0; row < rows; row++)
    for (int32_t column = 0; column < columns; column++)
    {
      const int32_t x0 = column * edge, z0 = zStart + row * edge;
      float lowest = 3.4028235e38f, highest = -3.4028235e38f;
      for (int32_t z = z0; z <= z0 + edge; z++)
        for (int32_t x = x0; x <= x0 + edge; x++)
        {
          const float y = VertexHeight(x, z);
          lowest = y < lowest ? y : lowest;
          highest = y > highest ? y : highest;
        }
      _segmentHeights[2 * (column + row * columns)] = lowest;
      _segmentHeights[2 * (column + row * columns) + 1] = highest;
    }
  _segmentHeightColumns = columns;
  _segmentHeightRows = rows;
  _segmentHeightSize = s;
  _segmentHeightOffset = offset;
}

void Landscape::SegmentBounds(const GridRectangle &rect, Vector3P box[2]) const
{
  float lowest = 3.4028235e38f, highest = -3.4028235e38f;
  const int32_t s = _landCache ? _landCache->SegmentSize() : 1;
  const int32_t offset = _landCache ? _landCache->SegmentOffset() : 0;
  // A table built for another lattice answers for no segment.
  const bool table = _segmentHeightColumns > 0 && _segmentHeightSize == s && _segmentHeightOffset == offset;
  // The segment's column, and its row counted from the lattice row at or below 0.
  auto floorDivide = [](int64_t value, int64_t step)
  { return value / step - (value % step < 0 ? 1 : 0); };
  const int64_t column = floorDivide(rect.x0, s);
  const int64_t row = floorDivide(int64_t(rect.z0) + land_cache::PositiveMod(-offset, s), s);
  const bool inTable = column >= 0 && column < _segmentHeightColumns && row >= 0 && row < _segmentHeightRows;
  float entryLowest = 0, entryHighest = 0;
  if (table && inTable && GetSegmentHeightRange(int32_t(column), int32_t(row), entryLowest, entryHighest))
  {
    lowest = entryLowest < 3.4028235e38f ? entryLowest : 3.4028235e38f;
    highest = entryHighest > -3.4028235e38f ? entryHighest : -3.4028235e38f;
  }
  // The rectangle in terrain vertices: past the grid the terrain beyond the map counts too.
  const int32_t shift = _terrainRangeLog > _landRangeLog ? _terrainRangeLog - _landRangeLog : 0;
  const int64_t tx0 = int64_t(rect.x0) << shift, tz0 = int64_t(rect.z0) << shift;
  const int64_t tx1 = int64_t(rect.x1) << shift, tz1 = int64_t(rect.z1) << shift;
  if (tx0 < 0 || tz0 < 0 || tx1 > _terrainRange || tz1 > _terrainRange)
  {
    float widenLowest = 3.4028235e38f, widenHighest = -3.4028235e38f;
    auto clampVertex = [](int64_t v)
    { return int32_t(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v)); };
    if (_outsideTerrain)
      _outsideTerrain->HeightRange(clampVertex(tx0), clampVertex(tz0), clampVertex(tx1), clampVertex(tz1),
                                   widenLowest, widenHighest);
    else if (table)
    {
      const int64_t c = column < 0 ? 0 : (column >= _segmentHeightColumns ? _segmentHeightColumns - 1 : column);
      const int64_t r = row < 0 ? 0 : (row >= _segmentHeightRows ? _segmentHeightRows - 1 : row);
      GetSegmentHeightRange(int32_t(c), int32_t(r), widenLowest, widenHighest);
    }
    lowest = widenLowest < lowest ? widenLowest : lowest;
    highest = widenHighest > highest ? widenHighest : highest;
  }
  box[0] = Vector3P(float(rect.x0) * _landGrid, lowest - 2.0f, float(rect.z0) * _landGrid);
  box[1] = Vector3P(float(rect.x1) * _landGrid, highest, float(rect.z1) * _landGrid);
}

void Landscape::FillCacheSegment(int32_t x, int32_t z, const Vector3P &camera)
{
  if (!_landCache)
    return;
  const int32_t s = _landCache->SegmentSize();
  const GridRectangle rect{x, z, x + s, z + s};
  const float level = _landCache->LodLevel(*this, RectDistance(camera.x, camera.z, _landGrid, 1.0f, rect));
  // The finer level the distance calls for and the next coarser one, both within the
  // cache's levels; a level that is no number (no terrain detail bias) takes the finest.
  const int32_t top = _landCache->LevelCount() - 1;
  const float wanted = std::floor(level - 0.5f);
  const int32_t fine = wanted > 0 ? (wanted < float(top) ? int32_t(wanted) : top) : 0;
  const int32_t coarse = fine + 1 < top ? fine + 1 : top;
  // Stand-in: the levels' textures are not prepared for the distance; that waits for the
  // scene's texture preparation of the drawing path.
  _landCache->GetSegment(*this, rect, fine);
  if (coarse != fine)
    _landCache->GetSegment(*this, rect, coarse);
}
