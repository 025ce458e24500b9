// The environment types of the land cells: trees and houses from the shape classes of the
// objects, sea from the water depth of the cells, meadow where neither is, and the
// intensity read between cell centres and beyond the map.
#include "landscape/Landscape.h"

#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace EnvTypesTestFile
{

class EnvTypesTest : public ::testing::Test
{
protected:
  void SetUp() override { _land.SetDimensions(8, 8, 8, 8, 10.0f); }
  // An object of a model of the shape class in the middle of cell (x, z).
  void AddOfClass(const char *cls, int32_t x, int32_t z)
  {
    Ref<LODShape> shape(new LODShape());
    shape->SetClassName(cls);
    Ref<Object> object(new Object());
    object->SetShape(shape.GetRef());
    object->SetPosition(Vector3P(x * 10.0f + 5, 0, z * 10.0f + 5));
    _land.AddObject(object.GetRef());
  }
  int32_t Level(int32_t x, int32_t z, int32_t type) { return (_land.GetEnvTypeGrid().Get(x, z) >> (2 * type)) & 3; }

  CaptureAppFrame _frame;
  Landscape _land{nullptr, nullptr};
};

TEST_F(EnvTypesTest, ObjectsRaiseTheirTypeInTheThreeByThreeBlockAndMeadowTakesTheRest)
{
  struct
  {
    std::vector<const char *> _classes;
    int32_t _trees, _houses, _meadow;
  } cases[] = {
      {{"treehard"}, 2, 0, 1},            // 1.5 rounds to 2
      {{"treesoft"}, 1, 0, 2},            // 0.99 rounds to 1
      {{"treehard", "treehard"}, 3, 0, 0},
      {{"bushsoft"}, 0, 0, 3},            // 0.09 rounds to 0
      {{"forest"}, 3, 0, 0},
      {{"house"}, 0, 2, 1},
      {{"church"}, 0, 3, 0},
      {{"house", "church"}, 0, 3, 0},     // 4.5 is capped
      {{"treehard", "house"}, 2, 2, 0},   // (1/3)(1/3) x 3 rounds to 0
      {{"vehicle"}, 0, 0, 3},
  };
  for (const auto &c : cases)
  {
    _land.SetDimensions(8, 8, 8, 8, 10.0f);
    for (const char *cls : c._classes)
      AddOfClass(cls, 4, 4);
    _land.InitEnvTypes();
    for (int32_t z = 2; z <= 6; z++)
      for (int32_t x = 2; x <= 6; x++)
      {
        bool inside = x >= 3 && x <= 5 && z >= 3 && z <= 5;
        ASSERT_EQ(Level(x, z, Landscape::EnvTrees), inside ? c._trees : 0) << c._classes[0] << " " << x << "," << z;
        ASSERT_EQ(Level(x, z, Landscape::EnvHouses), inside ? c._houses : 0) << c._classes[0];
        ASSERT_EQ(Level(x, z, Landscape::EnvMeadow), inside ? c._meadow : 3) << c._classes[0];
      }
  }
}

TEST_F(EnvTypesTest, WaterSpreadsSeaOverFiveByFiveCutAtTheEdges)
{
  _land.GetCellInfoGrid().Set(0, 1, CellInfoWater & 0x0020); // depth class 1 of the lowest point
  _land.GetCellInfoGrid().Set(6, 6, CellInfoDeepWater);      // only the highest point: no sea
  AddOfClass("treesoft", 1, 1);
  _land.InitEnvTypes();
  for (int32_t z = 0; z < 8; z++)
    for (int32_t x = 0; x < 8; x++)
    {
      bool sea = x <= 2 && z <= 3;
      ASSERT_EQ(Level(x, z, Landscape::EnvSea), sea ? 3 : 0) << x << "," << z;
      if (sea)
        ASSERT_EQ(Level(x, z, Landscape::EnvMeadow), 0);
    }
  EXPECT_EQ(Level(1, 1, Landscape::EnvTrees), 1);
}

TEST_F(EnvTypesTest, IntensityBlendsCellCentresAndReadsTheEdgeBeyondTheMap)
{
  // Cell (2, 2): trees 3, meadow 0; cell (3, 2): trees 1, meadow 2; everything else 0.
  _land.SetCellByte(2, 2, uint8_t((3 << 2) | (0 << 4)));
  _land.SetCellByte(3, 2, uint8_t((1 << 2) | (2 << 4)));
  // Cell (0, 0) at the corner: sea 2, trees 3, meadow 1, houses 3.
  _land.SetCellByte(0, 0, uint8_t(2 | (3 << 2) | (1 << 4) | (3 << 6)));
  struct
  {
    float _x, _z;
    int32_t _type;
    float _intensity;
  } cases[] = {
      {25, 25, Landscape::EnvTrees, 1.0f},               // a cell centre
      {35, 25, Landscape::EnvTrees, 0.33333334f},
      {30, 25, Landscape::EnvTrees, 2.0f / 3.0f},        // halfway: the mean
      {30, 25, Landscape::EnvMeadow, 1.0f / 3.0f},
      {27.5f, 25, Landscape::EnvTrees, 0.8333333f},
      {-50, -70, Landscape::EnvSea, 2.0f / 3.0f},        // beyond the corner: its sea
      {-50, -70, Landscape::EnvMeadow, 1.0f / 3.0f},
      {-50, -70, Landscape::EnvTrees, 0},                // but no trees
      {-50, -70, Landscape::EnvHouses, 0},
      {1e30f, 25, Landscape::EnvTrees, 0},
  };
  for (const auto &c : cases)
    EXPECT_NEAR(_land.GetEnvTypeIntensity(Vector3P(c._x, 0, c._z), c._type), c._intensity, 1e-6f)
        << c._x << "," << c._z << " type " << c._type;
  // The environment values the sounds read are the same intensities.
  EXPECT_NEAR(_land.GetEnvironmentValue(Landscape::EnvTrees, 30, 25), 2.0f / 3.0f, 1e-6f);
  // The forest value blends the forest bits of the cell words the same way; beyond the map
  // there is no forest.
  _land.GetCellInfoGrid().Set(2, 2, CellInfoForest);
  _land.GetCellInfoGrid().Set(0, 0, CellInfoForest);
  EXPECT_FLOAT_EQ(_land.GetForestValue(25, 25), 1.0f);
  EXPECT_FLOAT_EQ(_land.GetForestValue(30, 25), 0.5f);
  EXPECT_FLOAT_EQ(_land.GetForestValue(-50, -70), 0.0f);
  EXPECT_TRUE(_frame.Logs().empty());
}

TEST_F(EnvTypesTest, ABadTypeReadsZeroAndIsLogged)
{
  EXPECT_EQ(_land.GetEnvTypeIntensity(Vector3P(25, 0, 25), 4), 0.0f);
  EXPECT_EQ(_frame.Logs(), std::vector<std::string>(4, "Bad EnvType"));
  _frame.Clear();
  // Spreading logs each cell once for the read and once for the write-back.
  _land.SpreadEnvType(0, 0, 1, -1, 1.0f);
  EXPECT_EQ(_frame.Logs(), std::vector<std::string>(8, "Bad EnvType"));
  for (int32_t z = 0; z < 2; z++)
    for (int32_t x = 0; x < 2; x++)
      EXPECT_EQ(_land.GetEnvTypeGrid().Get(x, z), 0);
}

} // namespace EnvTypesTestFile
