// The landscape object as a whole: its construction state, the land-cell grids and their
// cell-information query, the terrain detail bias, the clean-up of identifier holders and
// the list of feature objects.
#include "landscape/Landscape.h"

#include "ai/path/OperCache.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "landscape/ObjectId.h"
#include "objects/VehicleTypeBank.h"
#include "shapes/LODShape.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

class LandscapeGridsTest : public ::testing::Test
{
protected:
  CaptureAppFrame _frame;
  Landscape _land{nullptr, nullptr};
};

TEST_F(LandscapeGridsTest, AtConstructionEveryGridIsThirtyTwoCellsOfDefaults)
{
  EXPECT_EQ(_land.GetLandRange(), 32);
  EXPECT_EQ(_land.GetTerrainRange(), 32);
  EXPECT_FLOAT_EQ(_land.GetLandGrid(), 50.0f);
  EXPECT_FLOAT_EQ(_land.SurfaceY(1599.0f, 3.0f), -5.0f);
  EXPECT_EQ(_land.GetLastObjectId(), -1);
  EXPECT_EQ(_land.GetLastObjectIdAtLoad(), -1);
  EXPECT_EQ(_land.CountObjects(), 0);
  EXPECT_EQ(_land.CountObjectIdHolders(), 0);
  EXPECT_EQ(_land.GetRoadNet(), nullptr);
  EXPECT_NE(_land.GetOperCache(), nullptr);
  EXPECT_NE(_land.GetSuppressCache(), nullptr);
  EXPECT_NE(_land.GetLockCache(), nullptr);
  EXPECT_NE(_land.GetLandCache(), nullptr);
  for (int32_t z = 0; z < 32; z += 3)
    for (int32_t x = 0; x < 32; x += 5)
    {
      ASSERT_EQ(_land.GetCellInfoClamped(x, z), 0);
      ASSERT_EQ(_land.GetTextureIndexGrid().Get(x, z), 0); // material 0
      ASSERT_EQ(_land.GetEnvTypeGrid().Get(x, z), 0);
      ASSERT_EQ(_land.GetMapObjects(x, z), nullptr);
    }
  // Every land-cell grid covers the land range and nothing was split.
  EXPECT_EQ(_land.GetCellInfoGrid().GetXRange(), 32);
  EXPECT_FALSE(_land.GetCellInfoGrid().IsRootNode());
  EXPECT_TRUE(_frame.Logs().empty());
  EXPECT_TRUE(_frame.Reports().empty());
}

TEST_F(LandscapeGridsTest, ANewGridSizeResizesEveryGridAndDropsWhatWasOnIt)
{
  _land.GetCellInfoGrid().Set(3, 3, 0x8000);
  Ref<Object> object(new Object());
  object->SetPosition(Vector3P(10, 0, 10));
  _land.AddObject(object.GetRef());
  ASSERT_TRUE(_land.SetDimensions(512, 512, 2048, 2048, 10.0f));
  EXPECT_FLOAT_EQ(_land.GetTerrainGrid(), 2.5f);
  EXPECT_FLOAT_EQ(_land.GetLandGrid() * float(_land.GetLandRange()), 5120.0f);
  EXPECT_EQ(_land.GetCellInfoGrid().GetXRange(), 512);
  EXPECT_EQ(_land.GetCellInfoGrid().GetZRange(), 512);
  EXPECT_EQ(_land.GetCellInfoClamped(3, 3), 0);
  EXPECT_EQ(_land.CountObjects(), 0);
  // Objects now land in cells of the new grid.
  object->SetPosition(Vector3P(5115, 0, 25));
  _land.AddObject(object.GetRef());
  EXPECT_EQ(_land.GetObjects(511, 2).Size(), 1);
}

TEST_F(LandscapeGridsTest, OutsideTheMapOnlyTheWaterDepthClassesOfTheEdgeCellRemain)
{
  _land.GetCellInfoGrid().Set(0, 5, 0xffff);
  _land.GetCellInfoGrid().Set(31, 5, 0x4061);
  _land.GetCellInfoGrid().Set(31, 31, 0x00a2);
  _land.GetCellInfoGrid().Set(0, 0, 0x8003);
  struct
  {
    int32_t _x, _z;
    uint16_t _word;
  } cases[] = {
      {0, 5, 0xffff},   // inside: the stored word
      {-1, 5, 0x0063},  // bits 0-1 and 5-6 of cell (0, 5)
      {-1000, 5, 0x0063},
      {32, 5, 0x0061},  // cell (31, 5)
      {31, 5, 0x4061},
      {40, 40, 0x0022}, // cell (31, 31)
      {-1, -1, 0x0003}, // cell (0, 0)
      {5, 32, 0x0000},
  };
  for (const auto &c : cases)
    EXPECT_EQ(_land.GetCellInfoClamped(c._x, c._z), c._word) << c._x << "," << c._z;
}

TEST(LandscapeGridsBiasTest, TheTerrainBiasFollowsTheViewDistanceAndClearsTheLandCacheWhenItChanges)
{
  CaptureAppFrame frame;
  World world{nullptr};
  world._terrainGridHard = 25.0f; // the preferred terrain grid
  Landscape land{nullptr, &world};
  // 32 cells of 50 m over 128 vertices: a terrain grid of 12.5 m.
  land.SetDimensions(32, 32, 128, 128, 50.0f);
  ASSERT_FLOAT_EQ(land.GetTerrainGrid(), 12.5f);
  EXPECT_NEAR(land.GetTerrainLodBias(), std::log2(0.96f), 1e-5);
  EXPECT_FALSE(land.UpdateTerrainLodBias());
  world.SetViewDistance(1500.0f);
  EXPECT_TRUE(land.UpdateTerrainLodBias());
  EXPECT_NEAR(land.GetTerrainLodBias(), std::log2(1.6f), 1e-5);
  EXPECT_FALSE(land.UpdateTerrainLodBias());
  // A terrain grid of 0 has no ratio: the bias is not a number, which always counts as a change.
  land.SetLandGrid(0.0f);
  EXPECT_TRUE(std::isnan(land.GetTerrainLodBias()));
  EXPECT_TRUE(land.UpdateTerrainLodBias());
  // Without a world nothing is computed.
  Landscape alone{nullptr, nullptr};
  EXPECT_FALSE(alone.UpdateTerrainLodBias());
}

TEST_F(LandscapeGridsTest, CleanUpReportsEveryHolderStillAliveAndEmptiesIt)
{
  ObjectIdAutoDestroy staticHolder(MakeStaticObjectId(3, 4, 5), &_land);
  ObjectIdAutoDestroy vehicleHolder(42, &_land);
  ObjectIdAutoDestroy none(0, &_land);
  {
    ObjectIdAutoDestroy gone(7, &_land); // leaves the list with its life
  }
  EXPECT_EQ(_land.CountObjectIdHolders(), 2);
  EXPECT_FALSE(none.IsLinked());
  _land.CleanUp();
  EXPECT_EQ(_frame.Reports(), (std::vector<std::string>{"Link to 80801805 (Obj-3,4:5) not released",
                                                        "Link to 2a (Veh-41) not released"}));
  EXPECT_EQ(staticHolder.GetId(), 0);
  EXPECT_EQ(vehicleHolder.GetId(), 0);
  EXPECT_FALSE(staticHolder.IsLinked());
  EXPECT_EQ(_land.CountObjectIdHolders(), 0);
  // A second clean-up has nothing to report.
  _land.CleanUp();
  EXPECT_EQ(_frame.Reports().size(), 2u);
  // A holder made without a landscape argument joins the global landscape's list.
  GLandscape = &_land;
  ObjectIdAutoDestroy global(MakeStaticObjectId(0, 0, 1));
  EXPECT_EQ(_land.CountObjectIdHolders(), 1);
  GLandscape = nullptr;
}

// A static object with a shape class and an entity type.
class LandscapeGridsFeature : public Object
{
public:
  LandscapeGridsFeature(int32_t id, const char *shapeClass, EntityType *type, uint8_t kind) : Object(id), _type(type)
  {
    Ref<LODShape> shape(new LODShape());
    shape->SetClassName(shapeClass);
    SetShape(shape.GetRef());
    SetKind(kind);
  }
  EntityType *GetEntityType() const override { return _type.GetRef(); }

private:
  Ref<EntityType> _type;
};

TEST_F(LandscapeGridsTest, FeatureObjectsAreTheObjectsWhoseTypeHasAFeatureSize)
{
  Ref<EntityType> feature(new EntityType("Lighthouse"));
  feature->SetFeatureSize(40.0f);
  Ref<EntityType> plain(new EntityType("Shed"));
  struct
  {
    const char *_class;
    EntityType *_type;
    uint8_t _kind;
    float _x, _z;
    bool _listed;
  } cases[] = {
      {"house", feature.GetRef(), 1, 75, 125, true},
      {"house", plain.GetRef(), 1, 10, 10, false},   // featureSize 0
      {"", feature.GetRef(), 1, 20, 10, false},      // no shape class
      {"house", feature.GetRef(), 2, 30, 10, false}, // not a primary object
      {"house", nullptr, 1, 40, 10, false},          // no type
  };
  RefArray<Object> objects;
  for (int32_t i = 0; i < int32_t(sizeof(cases) / sizeof(cases[0])); i++)
  {
    const auto &c = cases[i];
    Ref<Object> object(new LandscapeGridsFeature(MakeStaticObjectId(int32_t(c._x / 50), int32_t(c._z / 50), i),
                                                 c._class, c._type, c._kind));
    object->SetPosition(Vector3P(c._x, 0, c._z));
    _land.AddObject(object.GetRef());
    objects.Add(object);
  }
  PlacedEntity &placedFeature = _land.GetPlacedEntities().Append();
  placedFeature._type = feature;
  placedFeature._position = Vector3P(500, 0, 500);
  placedFeature._id = 0;
  PlacedEntity &placedPlain = _land.GetPlacedEntities().Append();
  placedPlain._type = plain;
  _land.GetPlacedEntities().Append(); // no type

  _land.BuildFeatureObjects();
  const AutoArray<FeatureObject> &features = _land.GetFeatureObjects();
  ASSERT_EQ(features.Size(), 2);
  EXPECT_FLOAT_EQ(features[0]._position.x, 500.0f); // placed entities first
  EXPECT_EQ(features[1]._holder->GetId(), objects[0]->GetObjectId());
  EXPECT_FLOAT_EQ(features[1]._position.z, 125.0f);
  EXPECT_EQ(features[1]._type.GetRef(), feature.GetRef());
  // The static object's holder is live; rebuilding does not add a second one.
  EXPECT_EQ(_land.CountObjectIdHolders(), 1);
  _land.BuildFeatureObjects();
  EXPECT_EQ(_land.GetFeatureObjects().Size(), 2);
  EXPECT_EQ(_land.CountObjectIdHolders(), 1);
  // Clean-up empties the feature list before it looks for holders left behind.
  _land.CleanUp();
  EXPECT_EQ(_land.GetFeatureObjects().Size(), 0);
  EXPECT_EQ(_land.CountObjectIdHolders(), 0);
  EXPECT_TRUE(_frame.Reports().empty());
}

TEST(LandscapeGridsConfigTest, TheDefaultWorldConfiguresQuietlyAndTypesReadTheirFeatureSize)
{
  CaptureAppFrame frame;
  ParamFile config;
  ASSERT_EQ(ParseConfigText(config, R"(
    class CfgWorlds
    {
      class DefaultWorld
      {
        midDetailTexture = ""; seaTexture = ""; seaMaterial = ""; shoreMaterial = "";
        shoreFoamMaterial = ""; shoreWetMaterial = ""; terrainMaterial = "";
        class Rain { texture = ""; };
        class Weather {};
        clouds[] = {"", "", "", ""};
        clutterGrid = 1; clutterDist = 50; noDetailDist = 500; fullDetailDist = 10;
      };
    };
    class CfgVehicles
    {
      class House { model = ""; simulation = "house"; featureSize = 30; };
      class Shed : House { featureSize = 0; };
    };
  )"),
            0);
  GetGameConfig().Update(config, true);
  {
    Landscape land(nullptr, nullptr);
    EXPECT_EQ(land.GetLandRange(), 32);
  }
  EXPECT_FLOAT_EQ(VehicleTypes.New("House")->GetFeatureSize(), 30.0f);
  EXPECT_FLOAT_EQ(VehicleTypes.New("Shed")->GetFeatureSize(), 0.0f);
  EXPECT_TRUE(frame.Logs().empty());
  EXPECT_TRUE(frame.Reports().empty());
  VehicleTypes.Clear();
  ClearGlobalConfigs();
}

} // namespace
