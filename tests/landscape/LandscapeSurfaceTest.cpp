// Terrain and water heights: triangle interpolation inside and beyond the map, gradients,
// thinned levels, the water surface and the terrain lifted to it, and finite answers for
// any point.
#include "landscape/Landscape.h"

#include "app/engine/TextureDummy.h"
#include "core/Random.h"
#include "tests/support/CaptureAppFrame.h"
#include "textures/Texture.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

class LandscapeSurfaceTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // 8 x 8 cells of 40 m, 16 x 16 vertices 20 m apart.
    _land.SetDimensions(8, 8, 16, 16, 40.0f);
  }
  // The plain reference: floor, then each vertex fetched on its own.
  float Reference(float x, float z) const
  {
    float gx = x / 20.0f, gz = z / 20.0f;
    int32_t x0 = int32_t(std::floor(gx)), z0 = int32_t(std::floor(gz));
    float fx = gx - float(x0), fz = gz - float(z0);
    float h00 = _land.VertexHeight(x0, z0), h10 = _land.VertexHeight(x0 + 1, z0);
    float h01 = _land.VertexHeight(x0, z0 + 1), h11 = _land.VertexHeight(x0 + 1, z0 + 1);
    if (fx + fz <= 1)
      return h00 + fx * (h10 - h00) + fz * (h01 - h00);
    return h10 + h01 - h11 + fx * (h11 - h01) + fz * (h11 - h10);
  }

  CaptureAppFrame _frame;
  Landscape _land{nullptr, nullptr};
};

TEST_F(LandscapeSurfaceTest, TheSplitSquareGivesTheDiagonalAndBothTrianglesWithTheirSlopes)
{
  // h00 = 0, h10 = 1, h01 = 1, h11 = 0 in the square of vertex (2, 3).
  _land.SetVertexHeight(2, 3, 0);
  _land.SetVertexHeight(3, 3, 1);
  _land.SetVertexHeight(2, 4, 1);
  _land.SetVertexHeight(3, 4, 0);
  struct
  {
    float _fx, _fz, _y, _dX, _dZ;
  } cases[] = {
      {0.5f, 0.5f, 1.0f, 0.05f, 0.05f},    // on the diagonal
      {0.25f, 0.25f, 0.5f, 0.05f, 0.05f},  // lower triangle: slopes (h10 - h00), (h01 - h00)
      {0.75f, 0.75f, 0.5f, -0.05f, -0.05f}, // upper triangle: (h11 - h01), (h11 - h10)
      {0, 0, 0, 0.05f, 0.05f},             // on a vertex
      {1, 1, 0, -0.05f, -0.05f},
  };
  for (const auto &c : cases)
  {
    float x = (2 + c._fx) * 20.0f, z = (3 + c._fz) * 20.0f;
    float dX = 9, dZ = 9;
    EXPECT_NEAR(_land.SurfaceY(x, z), c._y, 1e-5f) << c._fx;
    EXPECT_NEAR(_land.SurfaceYWithGradient(x, z, &dX, &dZ, nullptr), c._y, 1e-5f) << c._fx;
    if (c._fx == 0.25f || c._fx == 0.75f) // on a grid line either square may answer
    {
      EXPECT_NEAR(dX, c._dX, 1e-6f) << c._fx;
      EXPECT_NEAR(dZ, c._dZ, 1e-6f) << c._fx;
    }
    EXPECT_NEAR(_land.SurfaceYAtLevel(x, z, 0), c._y, 1e-5f);
  }
  // The normal leans against the slope.
  Vector3P n = _land.SurfaceNormal(2.25f * 20, 3.25f * 20);
  EXPECT_LT(n.x, 0);
  EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0f, 1e-5f);
}

TEST_F(LandscapeSurfaceTest, PointsBeyondTheMapTakeTheHeightsBeyondItNeverAWrappedIndex)
{
  // The far edge is high, the near edge low: a wrapped index would read the far edge.
  for (int32_t i = 0; i < 16; i++)
  {
    _land.SetVertexHeight(15, i, 100);
    _land.SetVertexHeight(i, 15, 100);
    _land.SetVertexHeight(0, i, 3);
    _land.SetVertexHeight(i, 0, 3);
  }
  for (float p : {-0.5f, -10.0f, -19.9f, -1000.0f})
  {
    EXPECT_FLOAT_EQ(_land.SurfaceY(p, 100), 3.0f) << p;
    EXPECT_FLOAT_EQ(_land.SurfaceY(100, p), 3.0f) << p;
  }
  // With the generated outside terrain the corners come from it.
  _land.SetOutsideTerrainEnabled(true);
  _land.InitOutsideTerrain();
  for (float p : {-5.0f, -30.0f, 330.0f})
    EXPECT_NEAR(_land.SurfaceY(p, 110), Reference(p, 110), 1e-3f) << p;
}

TEST_F(LandscapeSurfaceTest, RandomPointsMatchTheReferenceAndOddPointsGiveFiniteAnswers)
{
  RandomGenerator random(77, 78);
  for (int32_t z = 0; z < 16; z++)
    for (int32_t x = 0; x < 16; x++)
      _land.SetVertexHeight(x, z, random.PlusMinus(0, 50));
  for (int32_t i = 0; i < 2000; i++)
  {
    float x = random.PlusMinus(160, 300), z = random.PlusMinus(160, 300);
    ASSERT_NEAR(_land.SurfaceY(x, z), Reference(x, z), 1e-3f) << x << "," << z;
  }
  const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(), 1e30f, -1e30f, 0.0f};
  _land.SetWavesSimulated(true);
  for (float x : odd)
    for (float z : odd)
    {
      float dX = 0, dZ = 0, bump = 0;
      EXPECT_TRUE(std::isfinite(_land.SurfaceY(x, z))) << x << "," << z;
      EXPECT_TRUE(std::isfinite(_land.SurfaceYWithGradient(x, z, &dX, &dZ, nullptr)));
      EXPECT_TRUE(std::isfinite(dX) && std::isfinite(dZ));
      EXPECT_TRUE(std::isfinite(_land.SurfaceYWithBump(x, z, &dX, &dZ, nullptr, 1.0f, &bump)));
      EXPECT_TRUE(std::isfinite(_land.SurfaceYAtLevel(x, z, 3)));
      EXPECT_TRUE(std::isfinite(_land.SurfaceYAboveWater(x, z, &dX, &dZ, nullptr)));
      EXPECT_TRUE(std::isfinite(_land.SurfaceYAboveSea(x, z)));
      EXPECT_TRUE(std::isfinite(_land.WaveHeight(x, z)));
      EXPECT_TRUE(std::isfinite(_land.ValueNoise(x, z, 1.0f)));
      EXPECT_TRUE(std::isfinite(_land.RoadSurfaceYAboveWater(x, z)));
    }
}

TEST_F(LandscapeSurfaceTest, TheThinnedGridReadsEveryOtherVertex)
{
  // Heights rise with x only at the even vertices; odd vertices are spikes.
  for (int32_t z = 0; z < 16; z++)
    for (int32_t x = 0; x < 16; x++)
      _land.SetVertexHeight(x, z, x % 2 ? 1000.0f : float(x));
  EXPECT_NEAR(_land.SurfaceYAtLevel(20, 0, 1), 1.0f, 1e-4f); // between vertices 0 and 2
  EXPECT_NEAR(_land.SurfaceYAtLevel(60, 40, 1), 3.0f, 1e-4f);
  EXPECT_FLOAT_EQ(_land.SurfaceYAtPlacementLevel(20, 0), _land.SurfaceY(20, 0));
}

TEST_F(LandscapeSurfaceTest, LowTerrainYieldsToTheSeaWithTheSeaTextureAndFlatGradient)
{
  Ref<Texture> sea(new TextureDummy());
  _land.SetSeaTexture(sea.GetRef());
  _land.SetSeaLevel(2.0f);
  _land.SetVertexHeight(2, 2, 0); // a slope so the gradient is not 0 by itself
  struct
  {
    float _terrain, _y;
    bool _sea;
  } cases[] = {{1.74f, 2.0f, true}, {1.75f, 1.75f, false}, {-20.0f, 2.0f, true}, {5.0f, 5.0f, false}};
  for (const auto &c : cases)
  {
    for (int32_t z = 0; z < 16; z++)
      for (int32_t x = 0; x < 16; x++)
        _land.SetVertexHeight(x, z, c._terrain);
    _land.SetVertexHeight(9, 9, c._terrain + 0.0001f); // a slope too small to matter
    float dX = 7, dZ = 7;
    Texture *texture = nullptr;
    EXPECT_FLOAT_EQ(_land.SurfaceYAboveWater(60, 60, &dX, &dZ, &texture), c._y) << c._terrain;
    EXPECT_EQ(texture == sea.GetRef(), c._sea) << c._terrain;
    if (c._sea)
    {
      EXPECT_TRUE(dX == 0 && dZ == 0) << c._terrain;
    }
    EXPECT_FLOAT_EQ(_land.SurfaceYAboveSea(60, 60), c._y) << c._terrain;
    EXPECT_FLOAT_EQ(_land.HeightAboveSurfaceOrWater(Vector3P(60, 10, 60)), 10 - c._y);
    EXPECT_FLOAT_EQ(_land.PointOnSurface(60, 0.5f, 60).y, c._y + 0.5f);
    EXPECT_FLOAT_EQ(_land.HeightAboveSurface(Vector3P(60, 10, 60)), 10 - _land.SurfaceY(60, 60));
  }
}

TEST_F(LandscapeSurfaceTest, WithoutWavesTheWaterIsTheSeaLevelWithWavesItStaysWithinTheAmplitude)
{
  _land.SetSeaLevel(1.5f);
  for (float p : {0.0f, 33.0f, -500.0f, 1e6f})
    EXPECT_FLOAT_EQ(_land.WaveHeight(p, p * 0.5f), 1.5f) << p;
  EXPECT_FLOAT_EQ(_land.MaxWaveLevel(), 1.5f);
  _land.SetWavesSimulated(true);
  float amplitude = _land.WaveAmplitude();
  EXPECT_FLOAT_EQ(_land.MaxWaveLevel(), 1.5f + amplitude);
  for (float p : {0.0f, 33.0f, 77.7f})
  {
    float w = _land.WaveHeight(p, p);
    EXPECT_LE(std::fabs(w - 1.5f), amplitude + 1e-5f) << p;
  }
  // The polar coordinates around the map centre (160 m, scaled by 0.02 to 3.2).
  float u = 0, v = 0;
  _land.WavePolarCoords(u, v, 3.2f + 3.0f, 3.2f + 4.0f);
  EXPECT_NEAR(u, 5.0f, 1e-5f);
  EXPECT_NEAR(v, std::atan2(3.0, 4.0) * 79.57747, 1e-3);
}

TEST_F(LandscapeSurfaceTest, ValueNoiseRepeatsEverySixtyFourMetresAndStaysInItsRange)
{
  for (float x : {0.3f, 5.5f, 17.25f})
    for (float z : {0.0f, 2.75f, 40.5f})
    {
      float n = _land.ValueNoise(x, z, 2.0f);
      EXPECT_LE(std::fabs(n), 1.0f + 1e-5f);
      EXPECT_NEAR(_land.ValueNoise(x + 64, z, 2.0f), n, 1e-4f);
      EXPECT_NEAR(_land.ValueNoise(x, z - 128, 2.0f), n, 1e-4f);
    }
  // Without a texture the bump is left alone.
  float bump = 42;
  _land.SurfaceYWithBump(10, 10, nullptr, nullptr, nullptr, 1.0f, &bump);
  EXPECT_EQ(bump, 42);
}

} // namespace
