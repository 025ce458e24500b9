// The land cache: the segment layout chosen from the view distance, the terrain detail and
// the texture tiles; the cache limits; the recency lists and origin tables; release on demand;
// the segment lattice around a point, the table of lowest and highest heights per segment and
// the boxes built from it, and the two levels a segment is built at for a camera, on their own
// and through the data preload.
#include "landscape/terrain/LandCache.h"

#include "app/engine/EngineDummy.h"
#include "landscape/Landscape.h"
#include "shapes/Shape.h"
#include "shapes/TimeBudget.h"
#include "tests/landscape/TerrainLandFixture.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WorldFileWriter.h"
#include "world/OutsideTerrain.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace land_cache_test
{

// A test builder: makes (or fills) a segment with one triangle at the level asked for.
int32_t GBuilds = 0;

Ref<LandSegment> OneTriangleBuilder(Landscape &land, const GridRectangle &rect, LandSegment *segment, int32_t lod)
{
  (void)land;
  GBuilds++;
  Ref<LandSegment> result(segment ? segment : new LandSegment());
  result->_rect = rect;
  result->_valid = true;
  Ref<Shape> mesh(new Shape());
  UVPair inv{};
  for (int32_t i = 0; i < 3; i++)
    mesh->AddVertex(Vector3P(float(i), 0, float(i & 1)), Vector3P(0, -1, 0), 0, inv, 0, 0);
  const uint16_t face[3] = {0, 1, 2};
  mesh->Faces().AddFace(face, 3);
  result->_levels[lod]._mesh = mesh;
  return result;
}

Ref<LandSegment> FailingBuilder(Landscape &, const GridRectangle &, LandSegment *, int32_t) { return Ref<LandSegment>(); }

GridRectangle Rect(int32_t x0, int32_t z0, int32_t s) { return GridRectangle{x0, z0, x0 + s, z0 + s}; }

TEST(LandCacheLayoutTest, SizeLevelsAndWaterFollowTheViewDistanceAndTheTerrainDetail)
{
  struct Case
  {
    int32_t _ratio;
    float _landGrid;
    float _view;
    int32_t _period, _offset;
    int32_t _size, _offsetOut, _levels, _water;
  };
  const Case cases[] = {
      // Up to 1200 m the wanted size is 500 m: 50 m cells give 10 + 2 = 12.
      {1, 50.0f, 900.0f, 1, 0, 12, 0, 3, 4},
      {1, 50.0f, 1200.0f, 1, 0, 12, 0, 3, 4},
      // Above it 0.41666666 of the view distance: 2400 m -> 1000 m -> 20 + 2 -> 20, bounded by 12.
      {1, 50.0f, 2400.0f, 1, 0, 12, 0, 3, 4},
      // 1500 m on 100 m cells: 625 m -> 6.25 -> 6 + 2 = 8.
      {1, 100.0f, 1500.0f, 1, 0, 8, 0, 3, 4},
      // Terrain 8 times finer: bounded by floor(sqrt(128)) = 11; 16 times: 5 (one level).
      {8, 12.5f, 900.0f, 1, 0, 11, 0, 1, 4},
      {16, 12.5f, 900.0f, 1, 0, 5, 0, 1, 4},
      // A tile period below the wanted size: the nearer multiple not above the bound; s = 6
      // gives two levels, and the offset follows the tiles.
      {1, 50.0f, 900.0f, 6, 2, 12, 2, 3, 4},
      {1, 100.0f, 1500.0f, 6, 2, 6, 2, 2, 4},
      {1, 50.0f, 900.0f, 9, 4, 9, 4, 1, 4},
      // A period above the wanted size: its nearest divisor not above the bound.
      {1, 50.0f, 900.0f, 24, 5, 12, 5, 3, 4},
      // 18 above 12: 9 is nearer than 18 / 3 = 6.
      {2, 50.0f, 900.0f, 18, 0, 9, 0, 1, 4},
      // The water segments switch to 8 cells above 3000 m.
      {1, 50.0f, 3000.0f, 1, 0, 12, 0, 3, 4},
      {1, 50.0f, 3001.0f, 1, 0, 12, 0, 3, 8},
      // Very coarse cells round the wanted size to 0: the segment stays one cell.
      {1, 1000.0f, 900.0f, 1, 0, 1, 0, 1, 4},
      {1, 0.0f, 900.0f, 1, 0, 12, 0, 3, 4},
  };
  for (const Case &c : cases)
  {
    LandCacheLayout layout = LandCache::ChooseLayout(c._ratio, c._landGrid, c._view, c._period, c._offset);
    EXPECT_EQ(layout._segmentSize, c._size) << c._ratio << " " << c._landGrid << " " << c._view << " " << c._period;
    EXPECT_EQ(layout._segmentOffset, c._offsetOut) << c._period;
    EXPECT_EQ(layout._levelCount, c._levels) << c._size;
    EXPECT_EQ(layout._waterSegmentSize, c._water) << c._view;
    EXPECT_EQ(layout._tileAligned, c._period % layout._segmentSize == 0);
  }
  // The level counts by size alone.
  EXPECT_EQ(LandCache::ChooseLayout(1, 50.0f, 900.0f, 12, 0)._levelCount, 3);
}

TEST(LandCacheLayoutTest, SegmentCacheLimitIsThreeTimesTheSquareAboveFortyNine)
{
  struct Case
  {
    float _edge, _view;
    int32_t _limit;
  };
  const Case cases[] = {
      {600.0f, 1500.0f, 150}, // n = 3: 49 is not above 49
      {500.0f, 1500.0f, 243}, // 3.5 rounds to even: n = 4, m = 81
      {200.0f, 3000.0f, 3 * 33 * 33}, // 15.5 rounds to 16
      {0.0f, 1500.0f, 150},
  };
  for (const Case &c : cases)
    EXPECT_EQ(LandCache::SegmentCacheLimit(c._edge, c._view), c._limit) << c._edge << " " << c._view;
}

TEST(LandCacheLayoutTest, RectanglesWidenToTheLatticeAndDistancesKeepTheirMinimum)
{
  struct Case
  {
    GridRectangle _in;
    int32_t _s, _offset;
    GridRectangle _out;
  };
  const Case cases[] = {
      {{1, 1, 7, 7}, 8, 0, {0, 0, 8, 8}},
      {{0, 0, 8, 8}, 8, 0, {0, 0, 8, 8}},
      {{-3, -3, 9, 9}, 8, 4, {-8, -4, 16, 12}},
      {{5, 5, 6, 6}, 8, 4, {0, 4, 8, 12}},
      {{5, 5, 6, 6}, 0, 4, {5, 5, 6, 6}}, // no lattice: unchanged
  };
  for (const Case &c : cases)
  {
    GridRectangle rect = c._in;
    AlignRectToSegments(rect, c._s, c._offset);
    EXPECT_EQ(rect.x0, c._out.x0) << c._in.x0 << " " << c._s << " " << c._offset;
    EXPECT_EQ(rect.z0, c._out.z0) << c._in.z0 << " " << c._s << " " << c._offset;
    EXPECT_EQ(rect.x1, c._out.x1) << c._in.x1 << " " << c._s << " " << c._offset;
    EXPECT_EQ(rect.z1, c._out.z1) << c._in.z1 << " " << c._s << " " << c._offset;
  }
  const GridRectangle segment{0, 0, 8, 8}; // 0 .. 400 m
  EXPECT_FLOAT_EQ(RectDistance(100, 100, 50, 1, segment), 1.0f); // inside
  EXPECT_FLOAT_EQ(RectDistance(-30, 440, 50, 1, segment), 50.0f);
  EXPECT_FLOAT_EQ(RectDistance(500, 200, 50, 1, segment), 100.0f);
  EXPECT_FLOAT_EQ(RectDistance(std::nanf(""), 200, 50, 1, segment), 1.0f);
}

class LandCacheTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    GBuilds = 0;
    _world.SetViewDistance(900.0f);
    _land.SetDimensions(64, 64, 64, 64, 50.0f);
    _cache.Configure(_land, true);
    _cache.SetBuilder(&OneTriangleBuilder);
  }

  CaptureAppFrame _frame;
  World _world{nullptr};
  Landscape _land{nullptr, &_world};
  LandCache _cache;
};

TEST_F(LandCacheTest, SegmentsAreFoundByOriginAndTheLeastRecentlyUsedIsDroppedAtTheLimit)
{
  ASSERT_EQ(_cache.SegmentSize(), 12);
  ASSERT_EQ(_cache.GetMaxLandSegments(), 150);
  Ref<LandSegment> first = _cache.GetSegment(_land, Rect(0, 0, 12), 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(GBuilds, 1);
  // Built levels come from the table; another level fills the same segment.
  EXPECT_EQ(_cache.GetSegment(_land, Rect(0, 0, 12), 0).GetRef(), first.GetRef());
  EXPECT_EQ(GBuilds, 1);
  EXPECT_EQ(_cache.GetSegment(_land, Rect(0, 0, 12), 1).GetRef(), first.GetRef());
  EXPECT_EQ(GBuilds, 2);
  EXPECT_EQ(_cache.LandSegmentCount(), 1);
  // Fill to the limit, touch the first again: the next new one drops the least recently used.
  for (int32_t i = 1; i < 150; i++)
    ASSERT_TRUE(_cache.GetSegment(_land, Rect(12 * i, i == 1 ? 0 : 12 * i, 12), 0));
  EXPECT_EQ(_cache.LandSegmentCount(), 150);
  ASSERT_TRUE(_cache.GetSegment(_land, Rect(0, 0, 12), 0));
  ASSERT_TRUE(_cache.GetSegment(_land, Rect(-24, -24, 12), 0));
  EXPECT_EQ(_cache.LandSegmentCount(), 150);
  EXPECT_NE(_cache.FindSegment(0, 0), nullptr);
  EXPECT_EQ(_cache.FindSegment(12, 0), nullptr);
  // A builder that fails enters nothing.
  _cache.SetBuilder(&FailingBuilder);
  EXPECT_FALSE(_cache.GetSegment(_land, Rect(-12, -12, 12), 0));
  EXPECT_EQ(_cache.FindSegment(-12, -12), nullptr);
  // Invalidating drops the segment of a cell; a cell without segment changes nothing.
  _cache.InvalidateSegment(5, 11);
  EXPECT_EQ(_cache.FindSegment(0, 0), nullptr);
  const int32_t count = _cache.LandSegmentCount();
  _cache.InvalidateSegment(5, 11);
  EXPECT_EQ(_cache.LandSegmentCount(), count);
  // The caller's reference outlives the cache's.
  EXPECT_EQ(first->RefCounter(), 1);
  EXPECT_FALSE(first->TLinkBidir<1>::IsLinked());
  _cache.Clear();
  EXPECT_EQ(_cache.LandSegmentCount(), 0);
  EXPECT_EQ(_cache.MemoryControlled(), 0u);
}

TEST_F(LandCacheTest, FreeingOnDemandTakesWaterWhileItIsNotOutnumbered)
{
  Ref<LandSegment> land = _cache.GetSegment(_land, Rect(0, 0, 12), 0);
  Ref<WaterSegment> water = _cache.GetWaterSegment(_land, Rect(0, 0, 4));
  EXPECT_EQ(_cache.GetWaterSegment(_land, Rect(0, 0, 4)).GetRef(), water.GetRef());
  const uint32_t landBytes = 32 * 12 * 12 + 2332;
  EXPECT_EQ(_cache.MemoryControlled(), landBytes + 1344u);
  // Equal counts: the water segment goes first, then the land segment, then nothing.
  EXPECT_EQ(_cache.FreeOneItem(), 1344u);
  EXPECT_EQ(_cache.WaterSegmentCount(), 0);
  EXPECT_EQ(_cache.FreeOneItem(), landBytes);
  EXPECT_EQ(_cache.FreeOneItem(), 0u);
  EXPECT_EQ(_cache.MemoryControlled(), 0u);
  EXPECT_EQ(_cache.Priority(), 0.25f);
}

TEST_F(LandCacheTest, CrossingThreeThousandMetresDropsTheWaterSegmentsOnce)
{
  _cache.GetWaterSegment(_land, Rect(0, 0, 4));
  EXPECT_EQ(_cache.WaterSegmentSize(), 4);
  _world.SetViewDistance(3500.0f);
  _cache.Configure(_land, false);
  EXPECT_EQ(_cache.WaterSegmentSize(), 8);
  EXPECT_EQ(_cache.WaterSegmentCount(), 0);
  _cache.GetWaterSegment(_land, Rect(0, 0, 8));
  _cache.Configure(_land, false);
  EXPECT_EQ(_cache.WaterSegmentCount(), 1);
}

void ExpectRect(const GridRectangle &rect, const GridRectangle &expected, const char *what)
{
  EXPECT_EQ(rect.x0, expected.x0) << what;
  EXPECT_EQ(rect.z0, expected.z0) << what;
  EXPECT_EQ(rect.x1, expected.x1) << what;
  EXPECT_EQ(rect.z1, expected.z1) << what;
}

void ExpectPoint(const Vector3P &point, float x, float y, float z, const std::string &what)
{
  EXPECT_FLOAT_EQ(point.x, x) << what;
  EXPECT_FLOAT_EQ(point.y, y) << what;
  EXPECT_FLOAT_EQ(point.z, z) << what;
}

class SegmentBoundsTest : public TerrainLandFixture
{
protected:
  void SetUp() override
  {
    GBuilds = 0;
    GTimeBudget.Reset(0);
    TerrainLandFixture::SetUp();
    std::ofstream("data/a.qzmat") << "PixelShaderID=\"TerrainX\"; VertexShaderID=\"Terrain\";\n"
                                     "class Stage0 { texture = \"a_sat.paa\"; };\n";
    std::ofstream("data/b.qzmat") << "PixelShaderID=\"TerrainX\"; VertexShaderID=\"Terrain\";\n"
                                     "class Stage0 { texture = \"b_sat.paa\"; };\n";
    _world.SetViewDistance(900.0f);
  }
  // A world file of 8 x 8 cells of 50 m over 128 x 128 vertices (segments of 5 cells, 80
  // vertices), flat at 5 m but for a peak, a pit and a vertex on a shared segment corner.
  void WrittenMap()
  {
    WorldFileWriter writer;
    writer._landRange = 8;
    writer._terrainRange = 128;
    writer._heights.assign(128 * 128, 5.0f);
    writer._heights[85 + 3 * 128] = 40.0f;   // column 1, row 0
    writer._heights[79 + 100 * 128] = -12.0f; // column 0, row 1
    writer._heights[80 + 80 * 128] = 20.0f;  // the corner all four segments share
    writer.Write("heights.wrp");
    ASSERT_EQ(_land.LoadWorld("heights.wrp", nullptr), 0);
  }

};

TEST_F(SegmentBoundsTest, RectanglesAroundAPointWidenToTheOffsetLatticeAndStayBounded)
{
  TiledMap();
  ASSERT_EQ(_land.GetLandCache()->SegmentSize(), 8);
  ASSERT_EQ(_land.GetLandCache()->SegmentOffset(), 4);
  const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
  struct Case
  {
    const char *_what;
    Vector3P _point;
    float _radius;
    GridRectangle _rect;
  };
  const Case cases[] = {
      {"inside", Vector3P(1000, 0, 1000), 100, {16, 12, 24, 28}},
      {"on a lattice line, no radius", Vector3P(400, 0, 400), 0, {8, 4, 8, 12}},
      {"beyond the low edges", Vector3P(-130, 0, -130), 20, {-8, -4, 0, 4}},
      {"radius not a number", Vector3P(1010, 0, 1010), nan, {16, 20, 24, 28}},
      {"negative radius", Vector3P(1010, 0, 1010), -50, {16, 20, 24, 28}},
      {"huge radius", Vector3P(1000, 0, 1000), 1e30f, {-1048576, -1048580, 1048576, 1048580}},
      {"far point", Vector3P(-1e30f, 0, 1e30f), 10, {-1048576, 1048572, -1048576, 1048580}},
      {"point not a number", Vector3P(nan, 0, 10), 10, {0, 0, 0, 0}},
      {"infinite point", Vector3P(10, 0, inf), 10, {0, 0, 0, 0}},
  };
  for (const Case &c : cases)
  {
    GridRectangle rect{99, 99, 99, 99};
    _land.SegmentRectAround(c._point, c._radius, rect);
    ExpectRect(rect, c._rect, c._what);
  }
}

TEST_F(SegmentBoundsTest, HeightRangesCoverEverySegmentOfTheLatticeWithItsFarEdges)
{
  WrittenMap();
  LandCache &cache = *_land.GetLandCache();
  ASSERT_EQ(cache.SegmentSize(), 5); // 16 vertices per cell allow no more
  // The map has no satellite tiles: loading it builds no table, and boxes have no heights.
  EXPECT_EQ(_land.GetSegmentHeightColumns(), 0);
  Vector3P box[2];
  _land.SegmentBounds(GridRectangle{0, 0, 5, 5}, box);
  EXPECT_GT(box[0].y, box[1].y);

  _land.BuildSegmentHeightRanges();
  ASSERT_EQ(_land.GetSegmentHeightColumns(), 2); // ceil(128 / 80)
  ASSERT_EQ(_land.GetSegmentHeightRows(), 2);
  struct Entry
  {
    int32_t _column, _row;
    float _lowest, _highest;
  };
  // Vertices past the grid read its edge (no terrain beyond the map).
  const Entry entries[] = {{0, 0, 5, 20}, {1, 0, 5, 40}, {0, 1, -12, 20}, {1, 1, 5, 20}};
  for (const Entry &e : entries)
  {
    float lowest = 0, highest = 0;
    ASSERT_TRUE(_land.GetSegmentHeightRange(e._column, e._row, lowest, highest));
    EXPECT_EQ(lowest, e._lowest) << e._column << " " << e._row;
    EXPECT_EQ(highest, e._highest) << e._column << " " << e._row;
  }
  float unused = 0;
  EXPECT_FALSE(_land.GetSegmentHeightRange(2, 0, unused, unused));
  EXPECT_FALSE(_land.GetSegmentHeightRange(0, -1, unused, unused));

  // Boxes: 2 m below the lowest height; a rectangle past the map's edge widens by the
  // nearest segment of the table.
  struct Bounds
  {
    GridRectangle _rect;
    float _x0, _y0, _z0, _x1, _y1, _z1;
  };
  const Bounds bounds[] = {
      {{0, 0, 5, 5}, 0, 3, 0, 250, 20, 250},
      {{5, 0, 10, 5}, 250, 3, 0, 500, 40, 250},
      {{0, 5, 5, 10}, 0, -14, 250, 250, 20, 500},
      {{-5, 0, 0, 5}, -250, 3, 0, 0, 20, 250},
      {{5, 500, 10, 505}, 250, 3, 25000, 500, 20, 25250},
  };
  for (const Bounds &b : bounds)
  {
    _land.SegmentBounds(b._rect, box);
    const std::string what = std::to_string(b._rect.x0) + " " + std::to_string(b._rect.z0);
    ExpectPoint(box[0], b._x0, b._y0, b._z0, what);
    ExpectPoint(box[1], b._x1, b._y1, b._z1, what);
  }

  // With generated terrain beyond the map the heights widen by the generator's over the
  // rectangle's vertices (alone for a segment outside the table).
  _land.SetOutsideTerrainEnabled(true);
  _land.InitOutsideTerrain();
  const OutsideTerrainGenerator &outside = *_land.GetOutsideTerrain();
  float lowest = 0, highest = 0;
  outside.HeightRange(80, 0, 160, 80, lowest, highest);
  _land.SegmentBounds(GridRectangle{5, 0, 10, 5}, box);
  EXPECT_FLOAT_EQ(box[0].y, std::fmin(lowest, 5.0f) - 2.0f);
  EXPECT_FLOAT_EQ(box[1].y, std::fmax(highest, 40.0f));
  outside.HeightRange(-80, 0, 0, 80, lowest, highest);
  _land.SegmentBounds(GridRectangle{-5, 0, 0, 5}, box);
  EXPECT_FLOAT_EQ(box[0].y, lowest - 2.0f);
  EXPECT_FLOAT_EQ(box[1].y, highest);

  // A new world empties the table.
  _land.SetDimensions(8, 8, 8, 8, 50.0f);
  EXPECT_EQ(_land.GetSegmentHeightColumns(), 0);
}

TEST_F(SegmentBoundsTest, TiledTerrainBuildsTheTableOnTheOffsetLattice)
{
  TiledMap();
  // Rows start at z = -4 (the lattice row at or below 0) and end at 68.
  EXPECT_EQ(_land.GetSegmentHeightColumns(), 8);
  EXPECT_EQ(_land.GetSegmentHeightRows(), 9);
  for (int32_t z = 0; z < 64; z++)
    for (int32_t x = 0; x < 64; x++)
      _land.SetVertexHeight(x, z, -5.0f);
  _land.SetVertexHeight(17, 3, 30.0f); // the segment of cells 16..24, -4..4
  _land.SetVertexHeight(17, 4, 12.0f); // on the edge it shares with the next row
  _land.BuildSegmentHeightRanges();
  float lowest = 0, highest = 0;
  ASSERT_TRUE(_land.GetSegmentHeightRange(2, 0, lowest, highest));
  EXPECT_EQ(highest, 30.0f);
  ASSERT_TRUE(_land.GetSegmentHeightRange(2, 1, lowest, highest));
  EXPECT_EQ(highest, 12.0f);
  Vector3P box[2];
  _land.SegmentBounds(GridRectangle{16, -4, 24, 4}, box);
  ExpectPoint(box[0], 800, -7, -200, "low corner");
  ExpectPoint(box[1], 1200, 30, 200, "high corner");
  _land.SegmentBounds(GridRectangle{16, 4, 24, 12}, box);
  EXPECT_EQ(box[1].y, 12.0f);
}

TEST_F(SegmentBoundsTest, ASegmentIsBuiltAtTheLevelItsDistanceCallsForAndTheNextCoarser)
{
  _land.SetDimensions(64, 64, 64, 64, 50.0f);
  _land.ConfigureLandCache(true);
  LandCache &cache = *_land.GetLandCache();
  cache.SetBuilder(&OneTriangleBuilder);
  ASSERT_EQ(cache.SegmentSize(), 12);
  ASSERT_EQ(cache.LevelCount(), 3);
  // Terrain detail 12.5 m over 50 m cells: level log2(distance) - 9 + log2(0.2).
  ASSERT_NEAR(_land.GetTerrainLodBias(), std::log2(0.2f), 1e-4f);
  struct Case
  {
    const char *_what;
    Vector3P _camera;
    bool _levels[3];
    int32_t _builds;
  };
  const float nan = std::nanf("");
  const Case cases[] = {
      {"inside", Vector3P(300, 0, 300), {true, true, false}, 2},
      {"7 km off", Vector3P(7600, 0, 300), {true, true, false}, 2},
      {"10 km off", Vector3P(10600, 0, 300), {false, true, true}, 2},
      {"1000 km off", Vector3P(300, 0, 1e6f), {false, false, true}, 1},
      {"camera not a number", Vector3P(nan, 0, nan), {true, true, false}, 2},
  };
  for (const Case &c : cases)
  {
    cache.Clear();
    GBuilds = 0;
    _land.FillCacheSegment(0, 0, c._camera);
    LandSegment *segment = cache.FindSegment(0, 0);
    ASSERT_NE(segment, nullptr) << c._what;
    for (int32_t level = 0; level < 3; level++)
      EXPECT_EQ(segment->_levels[level].IsBuilt(), c._levels[level]) << c._what << " " << level;
    EXPECT_EQ(GBuilds, c._builds) << c._what;
  }
  // Levels already built are not built again.
  GBuilds = 0;
  _land.FillCacheSegment(0, 0, Vector3P(7600, 0, 300));
  EXPECT_EQ(GBuilds, 0);

  // Cells of 0 m give no terrain detail bias: a level that is no number builds the finest two.
  _land.SetDimensions(64, 64, 64, 64, 0.0f);
  _land.ConfigureLandCache(true);
  ASSERT_TRUE(std::isnan(_land.GetTerrainLodBias()));
  _land.FillCacheSegment(0, 0, Vector3P(300, 0, 300));
  LandSegment *segment = cache.FindSegment(0, 0);
  ASSERT_NE(segment, nullptr);
  EXPECT_TRUE(segment->_levels[0].IsBuilt());
  EXPECT_TRUE(segment->_levels[1].IsBuilt());
  EXPECT_FALSE(segment->_levels[2].IsBuilt());
}

TEST_F(SegmentBoundsTest, ThePreloadBuildsTheSegmentsWhoseSphereComesWithinTheViewDistance)
{
  _land.SetDimensions(64, 64, 64, 64, 50.0f);
  _land.ConfigureLandCache(true);
  LandCache &cache = *_land.GetLandCache();
  cache.SetBuilder(&OneTriangleBuilder);
  // 900 m around (100, 100): cells -24 .. 24, 4 x 4 segments of 12 cells (600 m). Without
  // a height table no segment has a box, and every one is built.
  EXPECT_TRUE(_land.PreloadData(Vector3P(100, 0, 100), 100, 0.2f, 0, nullptr));
  EXPECT_EQ(cache.LandSegmentCount(), 16);
  EXPECT_NE(cache.FindSegment(-24, -24), nullptr);
  // With the table the one at (-24, -24) has its centre 1414 m away, farther than its half
  // diagonal (424 m) and the view distance together; (12, 12) at 1131 m is near enough.
  _land.BuildSegmentHeightRanges();
  cache.Clear();
  GBuilds = 0;
  EXPECT_TRUE(_land.PreloadData(Vector3P(100, 0, 100), 100, 0.2f, 0, nullptr));
  EXPECT_EQ(cache.LandSegmentCount(), 15);
  EXPECT_EQ(cache.FindSegment(-24, -24), nullptr);
  ASSERT_NE(cache.FindSegment(12, 12), nullptr);
  EXPECT_NE(cache.FindSegment(-24, 12), nullptr);
  // Every one of them near enough for levels 0 and 1.
  EXPECT_TRUE(cache.FindSegment(12, 12)->_levels[1].IsBuilt());
  EXPECT_EQ(GBuilds, 30);
}

} // namespace land_cache_test
