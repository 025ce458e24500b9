// The terrain analysis: the cell-information word of each land cell (water depth, slope,
// coverage, hard coverage, roads, forest), the stop on a world already analysed, and the
// water minimum heights.
#include "landscape/Landscape.h"

#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "animation/ConvexComponent.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "world/WorldName.h"

#include <gtest/gtest.h>

#include <functional>

namespace TerrainAnalysisTestFile
{

// The field of a cell word under mask.
int32_t Field(uint16_t word, uint16_t mask)
{
  int32_t shift = 0;
  while (!((mask >> shift) & 1))
    shift++;
  return (word & mask) >> shift;
}

class TerrainAnalysisTest : public ::testing::Test
{
public:
  // 8 x 8 cells of 10 m, one terrain quad per cell, flat at 1 m.
  void SetUp() override { Reset(); }
  void Reset()
  {
    _land.SetDimensions(8, 8, 8, 8, 10.0f);
    SetHeights([](int32_t, int32_t) { return 1.0f; });
  }
  void SetHeights(const std::function<float(int32_t, int32_t)> &height)
  {
    for (int32_t z = 0; z < 8; z++)
      for (int32_t x = 0; x < 8; x++)
        _land.SetVertexHeight(x, z, height(x, z));
  }
  // A model with a geometry level of one component: a box of half-size m across and
  // height h from its lowest point at bottom; damage names its destruction type.
  static Ref<LODShape> CoverShape(float m, float bottom, const char *damage, float mass = 100)
  {
    Ref<Shape> geometry(new Shape());
    geometry->AddVertex(Vector3P(-m, bottom, -m), Vector3P(0, 1, 0), 0, UVPair{0, 0}, 0, 0);
    geometry->AddVertex(Vector3P(m, bottom + 2, m), Vector3P(0, 1, 0), 0, UVPair{0, 0}, 0, 0);
    geometry->CalculateMinMax();
    Ref<LODShape> shape(new LODShape());
    shape->AddLevel(new Shape(), 1);
    shape->_geometryLevel = int8_t(shape->AddLevel(geometry.GetRef(), 1e13f));
    Ref<ConvexComponents> components(new ConvexComponents());
    components->Add(new ConvexComponent());
    shape->SetConvexComponents(shape->_geometryLevel, components.GetRef());
    shape->_minMax[0] = Vector3P(-m, bottom, -m);
    shape->_minMax[1] = Vector3P(m, bottom + 2, m);
    shape->_mass = mass;
    shape->_damage = damage;
    return shape;
  }
  Object *Place(LODShape *shape, float x, float z, uint8_t kind = 1)
  {
    Ref<Object> object(new Object());
    object->SetShape(shape);
    object->SetKind(kind);
    object->SetPosition(Vector3P(x, 0, z));
    _land.AddObject(object.GetRef());
    return object.GetRef();
  }

  CaptureAppFrame _frame;
  Landscape _land{nullptr, nullptr};
};

TEST_F(TerrainAnalysisTest, WaterDepthAndSlopeFollowTheHeightsOfTheCell)
{
  struct
  {
    const char *_what;
    std::function<float(int32_t, int32_t)> _height;
    int32_t _deep, _water, _slope;
  } cases[] = {
      {"deep and steep", [](int32_t x, int32_t) { return -3.5f - 2.0f * float(x); }, 3, 3, 0},
      {"shore", [](int32_t x, int32_t) { return x == 3 ? -0.6f : 2.0f; }, 0, 1, 4},
      {"ramp 0.2 in x", [](int32_t x, int32_t) { return 0.2f * 10.0f * float(x); }, 0, 0, 3},
      {"flat", [](int32_t, int32_t) { return 1.0f; }, 0, 0, 0},
  };
  for (const auto &c : cases)
  {
    Reset();
    SetHeights(c._height);
    uint16_t word = _land.AnalyseCell(3, 2);
    EXPECT_EQ(Field(word, CellInfoDeepWater), c._deep) << c._what;
    EXPECT_EQ(Field(word, CellInfoWater), c._water) << c._what;
    EXPECT_EQ(Field(word, CellInfoSlope), c._slope) << c._what;
  }
  // The last column reads its far border beyond the map: without outside terrain the edge
  // repeats, so the ramp flattens there.
  Reset();
  SetHeights([](int32_t x, int32_t) { return 0.2f * 10.0f * float(x); });
  EXPECT_EQ(Field(_land.AnalyseCell(7, 2), CellInfoSlope), 0);
  EXPECT_FLOAT_EQ(EstimateSlope(0.2f, 0), 0.2f);
  EXPECT_FLOAT_EQ(EstimateSlope(0.2f, 0.2f), 0.28284270f);
}

TEST_F(TerrainAnalysisTest, ObjectsAroundGiveCoverageHardCoverageRoadsAndForest)
{
  struct
  {
    const char *_what;
    std::function<void(TerrainAnalysisTest &)> _place;
    int32_t _fully, _coverage, _hard, _road, _forest;
  } cases[] = {
      {"one big object", [](TerrainAnalysisTest &t) { t.Place(CoverShape(6, 0, "building").GetRef(), 35, 25); },
       1, 0, 3, 0, 0},
      {"big object on a road",
       [](TerrainAnalysisTest &t)
       {
         t.Place(CoverShape(6, 0, "building").GetRef(), 35, 25);
         Ref<LODShape> road(new LODShape());
         road->SetClassName("road");
         t.Place(road.GetRef(), 32, 22);
       },
       0, 0, 3, 1, 0},
      {"twenty small objects",
       [](TerrainAnalysisTest &t)
       {
         Ref<LODShape> small = CoverShape(0.1f, 0, "tree");
         for (int32_t i = 0; i < 20; i++)
           t.Place(small.GetRef(), 31 + 0.4f * float(i), 25);
       },
       0, 3, 0, 0, 0},
      {"indestructible quarter", [](TerrainAnalysisTest &t) { t.Place(CoverShape(2.5f, 0, "no").GetRef(), 32.5f, 22.5f); },
       0, 2, 3, 0, 0},
      {"neighbour overlapping", [](TerrainAnalysisTest &t) { t.Place(CoverShape(2.5f, 0, "tent").GetRef(), 29, 25); },
       0, 1, 0, 0, 0},
      {"too light, too high, not primary",
       [](TerrainAnalysisTest &t)
       {
         t.Place(CoverShape(6, 0, "building", 5).GetRef(), 35, 25);
         t.Place(CoverShape(6, 4.5f, "building").GetRef(), 35, 25);
         t.Place(CoverShape(6, 0, "building").GetRef(), 35, 25, 0);
       },
       0, 0, 0, 0, 0},
      {"forest square",
       [](TerrainAnalysisTest &t)
       {
         Ref<LODShape> forest(new LODShape());
         forest->_mapType = 7;
         t.Place(forest.GetRef(), 35, 25);
       },
       0, 0, 0, 0, 1},
  };
  for (const auto &c : cases)
  {
    Reset();
    c._place(*this);
    uint16_t word = _land.AnalyseCell(3, 2);
    EXPECT_EQ((word & CellInfoFullyCovered) != 0, c._fully != 0) << c._what;
    EXPECT_EQ(Field(word, CellInfoCoverage), c._coverage) << c._what;
    EXPECT_EQ(Field(word, CellInfoHardCoverage), c._hard) << c._what;
    EXPECT_EQ((word & CellInfoRoad) != 0, c._road != 0) << c._what;
    EXPECT_EQ((word & CellInfoForest) != 0, c._forest != 0) << c._what;
  }
}

TEST_F(TerrainAnalysisTest, TreesSetTheForestBitOnlyFromAThreshold)
{
  Ref<LODShape> tree(new LODShape());
  tree->_mapType = 0;
  for (int32_t i = 0; i < 3; i++)
    Place(tree.GetRef(), 31 + float(i), 21);
  uint16_t word = _land.AnalyseCell(3, 2);
  EXPECT_EQ(word & CellInfoForest, 0);
  EXPECT_NE(word & CellInfoHasObjects, 0);
  EXPECT_EQ(word & CellInfoHasRoadway, 0);
  _land.SetForestThreshold(3);
  EXPECT_NE(_land.AnalyseCell(3, 2) & CellInfoForest, 0);
  _land.SetForestThreshold(4);
  EXPECT_EQ(_land.AnalyseCell(3, 2) & CellInfoForest, 0);
}

TEST_F(TerrainAnalysisTest, TheAnalysisWritesEveryCellUnlessAMountExists)
{
  ParamFile config;
  ASSERT_EQ(ParseConfigText(config, "class CfgLocationTypes { class Mount { drawStyle = \"mount\"; }; };"), 0);
  GetGameConfig().Update(config, true);
  SetWorldName("");
  SetHeights([](int32_t x, int32_t z) { return x == 4 && z == 4 ? 30.0f : -4.0f; });
  Place(CoverShape(6, 0, "building").GetRef(), 35, 25);
  _land.AnalyseTerrain();
  EXPECT_NE(_land.GetRoadNet(), nullptr);
  EXPECT_EQ(Field(_land.GetCellInfoGrid().Get(0, 0), CellInfoDeepWater), 3);
  EXPECT_TRUE(_land.GetCellInfoGrid().Get(3, 2) & CellInfoFullyCovered);
  // Sea everywhere near the deep cells, and one mount at the peak.
  EXPECT_EQ(_land.GetEnvTypeGrid().Get(0, 0) & 3, 3);
  ASSERT_EQ(_land.GetLocations().Count(), 1);
  // A second analysis stops at the mount: nothing is recomputed.
  _land.GetCellInfoGrid().Set(0, 0, 0);
  _land.AnalyseTerrain();
  EXPECT_EQ(_land.GetCellInfoGrid().Get(0, 0), 0);
  EXPECT_EQ(_land.GetLocations().Count(), 1);
  ClearLocationTypes();
  ClearGlobalConfigs();
}

TEST_F(TerrainAnalysisTest, WaterMinimumHeightsAreTwentiethsOfAMetreLimitedTo127)
{
  // 16 cells of 50 m: 800 m in blocks of 200 m, 4 x 4 blocks.
  _land.SetDimensions(16, 16, 16, 16, 50.0f);
  for (int32_t z = 0; z < 16; z++)
    for (int32_t x = 0; x < 16; x++)
      _land.SetVertexHeight(x, z, x < 4 && z < 4 ? 0.03f : 5.0f);
  _land.SetVertexHeight(10, 10, -10.0f);
  _land.UpdateHeightSummaries(false);
  ASSERT_EQ(_land.GetWaterMinHeightsSize(), 4);
  const AutoArray<int8_t> &heights = _land.GetWaterMinHeights();
  EXPECT_EQ(heights[0], 1);         // 0.6 rounds to 1
  EXPECT_EQ(heights[2 + 2 * 4], -127);
  EXPECT_EQ(heights[3 + 0 * 4], 100); // 5 m
  EXPECT_FLOAT_EQ(_land.GetHighestTerrainHeight(), 5.0f);
  _land.UpdateHeightSummaries(true);
  EXPECT_EQ(_land.GetWaterMinHeights()[2 + 2 * 4], 0);
  EXPECT_FLOAT_EQ(_land.GetHighestTerrainHeight(), 0);
}

} // namespace TerrainAnalysisTestFile
