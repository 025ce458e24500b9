// The land cache: the segment layout chosen from the view distance, the terrain detail and
// the texture tiles; the cache limits; the recency lists and origin tables; release on demand.
#include "landscape/terrain/LandCache.h"

#include "landscape/Landscape.h"
#include "shapes/Shape.h"
#include "tests/support/CaptureAppFrame.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cmath>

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

} // namespace land_cache_test
