// Terrain vertex heights inside and beyond the map: clamping without a generator, the
// regions beyond the edge faded into the generated relief, the heights of coarser levels,
// setting one vertex and the height above the outside terrain.
#include "landscape/Landscape.h"

#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

class VertexHeightsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // 8 x 8 cells of 40 m, 16 x 16 vertices 20 m apart, a slope rising along x and z.
    _land.SetDimensions(8, 8, 16, 16, 40.0f);
    for (int32_t z = 0; z < 16; z++)
      for (int32_t x = 0; x < 16; x++)
        _land.SetVertexHeight(x, z, float(x) + 0.5f * float(z));
  }
  void EnableGenerator()
  {
    _land.SetOutsideTerrainEnabled(true);
    _land.InitOutsideTerrain();
    ASSERT_NE(_land.GetOutsideTerrain(), nullptr);
  }
  static float Blend(float t) { return -1.3333334f * t * t * t + 2.0f * t * t + 0.33333334f * t; }

  CaptureAppFrame _frame;
  Landscape _land{nullptr, nullptr};
};

TEST_F(VertexHeightsTest, WithoutAGeneratorTheNearestEdgeVertexAnswers)
{
  struct
  {
    int32_t _x, _z, _readX, _readZ;
  } cases[] = {{-5, 3, 0, 3}, {16 + 10, 0, 15, 0}, {4, -1000, 4, 0}, {-1, 99, 0, 15}, {7, 9, 7, 9}};
  for (const auto &c : cases)
  {
    EXPECT_FLOAT_EQ(_land.VertexHeight(c._x, c._z), float(c._readX) + 0.5f * float(c._readZ))
        << c._x << "," << c._z;
    EXPECT_FLOAT_EQ(_land.VertexHeightZX(c._z, c._x), _land.VertexHeight(c._x, c._z));
  }
  EXPECT_EQ(_land.GetOutsideTerrain(), nullptr);
  // Enabling only takes effect when the generator is made.
  _land.SetOutsideTerrainEnabled(false);
  _land.InitOutsideTerrain();
  EXPECT_EQ(_land.GetOutsideTerrain(), nullptr);
}

TEST_F(VertexHeightsTest, BeyondTheEdgeTheSlopeFadesIntoTheGeneratedRelief)
{
  EnableGenerator();
  const OutsideTerrainGenerator &gen = *_land.GetOutsideTerrain();
  const int32_t w = 16, h = 16;
  struct
  {
    int32_t _x, _z, _region;
    float _f, _slope, _d; // edge height, slope and distance of the region
  } cases[] = {
      {5, -10, 1, gen.StoredHeight(5, 0), gen.EdgeSlope(5), 10},
      {-10, 6, 2, gen.StoredHeight(0, 6), gen.EdgeSlope(2 * w + 6), 10},
      {5, h + 10, 3, gen.StoredHeight(5, h - 1), gen.EdgeSlope(w + 5), 10},
      {w + 3, 6, 4, gen.StoredHeight(w - 1, 6), gen.EdgeSlope(2 * w + h + 6), 3},
      {5, -64, 1, 0, 0, 64}, // from 64 vertices out the relief alone
      {5, -100, 1, 0, 0, 100},
      {5, -129, 0, 0, 0, 129}, // beyond the regions
  };
  for (const auto &c : cases)
  {
    EXPECT_EQ(gen.Region(c._x, c._z), c._region) << c._x << "," << c._z;
    float g = gen.GeneratedHeight(c._x, c._z);
    float expected = g;
    if (c._d < 64)
    {
      float b = Blend(c._d / 64);
      expected = (c._f + c._d * c._slope) * (1 - b) + b * g;
    }
    EXPECT_NEAR(_land.VertexHeight(c._x, c._z), expected, 1e-4f) << c._x << "," << c._z;
  }
  // On a corner's diagonal both edges' slopes count, by blend(0.5) and 1 - blend(0.5).
  float t = Blend(0.5f);
  float slope = (1 - t) * gen.EdgeSlope(2 * w) + t * gen.EdgeSlope(0);
  float d = std::sqrt(200.0f);
  float b = Blend(d / 64);
  EXPECT_EQ(gen.Region(-10, -10), 5);
  EXPECT_NEAR(_land.VertexHeight(-10, -10),
              (gen.StoredHeight(0, 0) + d * slope) * (1 - b) + b * gen.GeneratedHeight(-10, -10), 1e-4f);
  // The edge itself continues: one vertex out is close to the edge plus its slope.
  EXPECT_NEAR(_land.VertexHeight(-1, 6), gen.StoredHeight(0, 6) + gen.EdgeSlope(2 * w + 6), 0.5f);
  // Inside the map nothing changes.
  EXPECT_FLOAT_EQ(_land.VertexHeight(3, 4), 5.0f);
}

TEST_F(VertexHeightsTest, CoarserLevelsShowTheirTrianglesAndCornersKeepTheirHeight)
{
  float out[3];
  for (int32_t level : {0, 1, 2})
  {
    _land.LodVertexHeights(out, 4, 8, level);
    for (float value : out)
      EXPECT_FLOAT_EQ(value, 4.0f + 4.0f) << level;
  }
  // A vertex between the corners of a level-2 cell: on a plane every level agrees, so bend
  // the plane at one corner first.
  _land.SetVertexHeight(4, 4, 100.0f);
  _land.LodVertexHeights(out, 5, 5, 0);
  EXPECT_FLOAT_EQ(out[0], _land.VertexHeight(5, 5));
  // Level 1: cell (4, 4)-(6, 6), u = v = 0.5, the lower triangle from the raised corner.
  float h00 = 100, h10 = _land.VertexHeight(6, 4), h01 = _land.VertexHeight(4, 6);
  EXPECT_FLOAT_EQ(out[1], h00 + 0.5f * (h01 - h00) + 0.5f * (h10 - h00));
  // Level 2 at (6, 6): cell (4, 4)-(8, 8), u = v = 0.5 again.
  _land.LodVertexHeights(out, 6, 6, 2);
  float k10 = _land.VertexHeight(8, 4), k01 = _land.VertexHeight(4, 8);
  float level2 = h00 + 0.5f * (k01 - h00) + 0.5f * (k10 - h00);
  EXPECT_FLOAT_EQ(out[2], level2);
  EXPECT_FLOAT_EQ(out[0], level2);
  EXPECT_FLOAT_EQ(out[1], level2);
}

TEST_F(VertexHeightsTest, SettingAVertexRaisesTheHighestHeightOnly)
{
  float highest = _land.GetHighestTerrainHeight();
  EXPECT_FLOAT_EQ(highest, 15.0f + 7.5f);
  _land.SetVertexHeight(2, 2, -30.0f);
  EXPECT_FLOAT_EQ(_land.VertexHeight(2, 2), -30.0f);
  EXPECT_FLOAT_EQ(_land.GetHighestTerrainHeight(), highest);
  _land.SetVertexHeight(2, 2, 40.0f);
  EXPECT_FLOAT_EQ(_land.GetHighestTerrainHeight(), 40.0f);
  _land.SetVertexHeight(-1, 2, 90.0f); // outside: nothing
  EXPECT_FLOAT_EQ(_land.GetHighestTerrainHeight(), 40.0f);
}

TEST_F(VertexHeightsTest, HeightAboveTheOutsideTerrainNeedsAGeneratorAndACellOutside)
{
  const float none = -3.4028235e38f;
  EXPECT_EQ(_land.HeightAboveOutsideTerrain(-1, 0, 50), none);
  EnableGenerator();
  EXPECT_EQ(_land.HeightAboveOutsideTerrain(3, 3, 50), none);
  // Land cell (-1, 2) covers vertices (-2, 4) to (0, 6).
  float lowest = 0, highest = 0;
  _land.GetOutsideTerrain()->HeightRange(-2, 4, 0, 6, lowest, highest);
  EXPECT_FLOAT_EQ(_land.HeightAboveOutsideTerrain(-1, 2, 50), 50 - highest);
  EXPECT_LE(lowest + 2, highest);
}

TEST_F(VertexHeightsTest, NormalsPointDownAndPlanesHoldTheirTriangle)
{
  Vector3P n = _land.VertexNormal(5, 5);
  // Slope 1 m per vertex (20 m) along x and 0.5 m along z, taken over two vertices;
  // normals point down.
  EXPECT_LT(n.y, 0);
  EXPECT_NEAR(n.x / -n.y, 2.0f / 20.0f, 1e-5f);
  EXPECT_NEAR(n.z / -n.y, 1.0f / 20.0f, 1e-5f);
  for (float x : {25.0f, 35.0f})
  {
    Vector3P normal;
    float d = 0;
    _land.SurfacePlane(x, 27.0f, normal, d);
    float y = -(d + normal.x * x + normal.z * 27.0f) / normal.y;
    EXPECT_NEAR(y, _land.SurfaceY(x, 27.0f), 1e-4f) << x;
  }
}

} // namespace
