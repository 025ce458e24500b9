// The land segment lattice around a point, the table of lowest and highest heights per
// segment and the bounding boxes built from it, and the two levels a segment is built at
// for a camera, on their own and through the data preload.
#include "landscape/terrain/LandCache.h"

#include "app/engine/EngineDummy.h"
#include "landscape/Landscape.h"
#include "shapes/Shape.h"
#include "shapes/TimeBudget.h"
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

namespace segment_bounds_test
{

// A builder that fills the level asked for with one triangle and counts its calls.
int32_t GLevelBuilds = 0;

Ref<LandSegment> TriangleLevelBuilder(Landscape &, const GridRectangle &rect, LandSegment *segment, int32_t lod)
{
  GLevelBuilds++;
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

class SegmentBoundsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    GLevelBuilds = 0;
    GTimeBudget.Reset(0);
    _previousEngine = GEngine;
    GEngine = &_engine;
    std::filesystem::create_directory("data");
    std::ofstream("data/a.qzmat") << "PixelShaderID=\"TerrainX\"; VertexShaderID=\"Terrain\";\n"
                                     "class Stage0 { texture = \"a_sat.paa\"; };\n";
    std::ofstream("data/b.qzmat") << "PixelShaderID=\"TerrainX\"; VertexShaderID=\"Terrain\";\n"
                                     "class Stage0 { texture = \"b_sat.paa\"; };\n";
    _world.SetViewDistance(900.0f);
  }
  void TearDown() override { GEngine = _previousEngine; }

  // 64 x 64 cells of 50 m whose satellite tiles (down column 0: 4 cells of a, 8 of b, then
  // a) make a lattice of 8 cells offset by 4 along z.
  void TiledMap()
  {
    _land.SetDimensions(64, 64, 64, 64, 50.0f);
    _land.SetTerrainMaterial(1, "data\\a.qzmat");
    _land.SetTerrainMaterial(2, "data\\b.qzmat");
    for (int32_t z = 0; z < 64; z++)
      for (int32_t x = 0; x < 64; x++)
        _land.GetTextureIndexGrid().Set(x, z, z >= 4 && z < 12 ? 2 : 1);
    _land.ConfigureLandCache(true);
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

  TempFolder _folder;
  CaptureAppFrame _frame;
  EngineDummy _engine;
  Engine *_previousEngine = nullptr;
  World _world{nullptr};
  Landscape _land{nullptr, &_world};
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
  cache.SetBuilder(&TriangleLevelBuilder);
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
    GLevelBuilds = 0;
    _land.FillCacheSegment(0, 0, c._camera);
    LandSegment *segment = cache.FindSegment(0, 0);
    ASSERT_NE(segment, nullptr) << c._what;
    for (int32_t level = 0; level < 3; level++)
      EXPECT_EQ(segment->_levels[level].IsBuilt(), c._levels[level]) << c._what << " " << level;
    EXPECT_EQ(GLevelBuilds, c._builds) << c._what;
  }
  // Levels already built are not built again.
  GLevelBuilds = 0;
  _land.FillCacheSegment(0, 0, Vector3P(7600, 0, 300));
  EXPECT_EQ(GLevelBuilds, 0);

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
  _land.BuildSegmentHeightRanges();
  LandCache &cache = *_land.GetLandCache();
  cache.SetBuilder(&TriangleLevelBuilder);
  // 900 m around (100, 100): cells -24 .. 24, 4 x 4 segments of 12 cells (600 m). The one
  // at (-24, -24) has its centre 1414 m away, farther than its half diagonal (424 m) and
  // the view distance together; (12, 12) at 1131 m is near enough.
  EXPECT_TRUE(_land.PreloadData(Vector3P(100, 0, 100), 100, 0.2f, 0, nullptr));
  EXPECT_EQ(cache.LandSegmentCount(), 15);
  EXPECT_EQ(cache.FindSegment(-24, -24), nullptr);
  ASSERT_NE(cache.FindSegment(12, 12), nullptr);
  EXPECT_NE(cache.FindSegment(-24, 12), nullptr);
  // Every one of them near enough for levels 0 and 1.
  EXPECT_TRUE(cache.FindSegment(12, 12)->_levels[1].IsBuilt());
  EXPECT_EQ(GLevelBuilds, 30);
}

} // namespace segment_bounds_test
