// The world configuration: named locations with their importances, angles and types, the
// lower-cased texture names, the thresholds, the water surface and the reset of the grids.
#include "landscape/Landscape.h"

#include "app/engine/EngineDummy.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace LandscapeWorldConfigTestFile
{

const char *const ConfigText = R"(
  class CfgLocationTypes
  {
    class Name { importance = 0.5; drawStyle = "name"; };
    class NameCity { importance = 2; drawStyle = "name"; };
    class Mount { importance = 0; drawStyle = "mount"; };
  };
  class CfgSurfaces { class Water { files = "more_*"; rough = 0.25; dust = 0.5; soundEnviron = "water"; }; };
  class CfgWorlds
  {
    class Island
    {
      midDetailTexture = "Data\Mid.paa"; seaTexture = "Data\Sea.PAA"; seaMaterial = ""; shoreMaterial = "";
      shoreFoamMaterial = ""; shoreWetMaterial = ""; terrainMaterial = "";
      class Rain { texture = "data\rain.paa"; };
      class Weather {};
      clouds[] = {"", "", "", ""};
      clutterGrid = 1.5; clutterDist = 60; noDetailDist = 400; fullDetailDist = 15;
      minTreesInForestSquare = 7; minRocksInRockSquare = 3;
      class Names
      {
        class Town { name = "Town"; position[] = {100, 200}; type = "NameCity"; angle = 450; radiusA = 50; radiusB = 30;
                     speech[] = {"town"}; class SpeechVariants { class dative { speech[] = {"townish"}; }; }; };
        notAClass = 1;
        class Hill { name = "Hill"; position[] = {300, 400}; angle = -90; };
        class Lost { name = "Lost"; position[] = {500, 600}; type = "NoSuchType"; };
      };
    };
    class Bare
    {
      midDetailTexture = ""; seaTexture = ""; seaMaterial = ""; shoreMaterial = "";
      shoreFoamMaterial = ""; shoreWetMaterial = ""; terrainMaterial = "";
      class Rain { texture = ""; };
      class Weather {};
      clouds[] = {"", "", "", ""};
      clutterGrid = 1; clutterDist = 50; noDetailDist = 500; fullDetailDist = 10;
    };
  };
)";

class LandscapeWorldConfigTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ParamFile config;
    ASSERT_EQ(ParseConfigText(config, ConfigText), 0);
    GetGameConfig().Update(config, true);
    _previousEngine = GEngine;
    GEngine = &_engine;
  }
  void TearDown() override
  {
    GEngine = _previousEngine;
    ClearLocationTypes();
    ClearGlobalConfigs();
  }
  const ParamEntry *WorldClass(const char *name)
  {
    return GetGameConfig().FindEntry("CfgWorlds")->FindEntry(name).GetEntry();
  }
  const Location *FindLocation(const char *name)
  {
    for (const LocationsItem &item : _land.GetLocations().GetItems())
      for (const Ref<Location> &location : item._locations)
        if (location->_name == name)
          return location.GetRef();
    return nullptr;
  }

  CaptureAppFrame _frame;
  EngineDummy _engine;
  Engine *_previousEngine = nullptr;
  Landscape _land{nullptr, nullptr};
};

TEST_F(LandscapeWorldConfigTest, NamedLocationsTakeImportanceAngleAndType)
{
  _land.InitWorldConfig(WorldClass("Island"));
  ASSERT_EQ(_land.GetLocations().Count(), 3);
  struct
  {
    const char *_name;
    const char *_type; // "" for none
    float _importance, _angle, _x, _z;
  } cases[] = {
      // Three classes among four entries: 3/3, 2/3 and 1/3 above the type's importance.
      {"Town", "NameCity", 1.0f + 2.0f, 1.5707964f, 100, 200},
      {"Hill", "Name", 2.0f / 3.0f + 0.5f, 4.712389f, 300, 400},
      {"Lost", "", 1.0f / 3.0f, 0, 500, 600},
  };
  for (const auto &c : cases)
  {
    const Location *location = FindLocation(c._name);
    ASSERT_NE(location, nullptr) << c._name;
    if (c._type[0])
    {
      ASSERT_NE(location->_locationType, nullptr) << c._name;
      EXPECT_STREQ(location->_locationType->_name.Text(), c._type);
    }
    else
      EXPECT_EQ(location->_locationType, nullptr);
    EXPECT_NEAR(location->_importance, c._importance, 1e-6f) << c._name;
    EXPECT_NEAR(location->_angle, c._angle, 1e-5f) << c._name;
    EXPECT_FLOAT_EQ(location->_position.x, c._x);
    EXPECT_FLOAT_EQ(location->_position.z, c._z);
  }
  const Location *town = FindLocation("Town");
  EXPECT_FLOAT_EQ(town->_radiusA, 50);
  EXPECT_FLOAT_EQ(town->_radiusB, 30);
  ASSERT_EQ(town->_speech.Size(), 1);
  EXPECT_STREQ(town->_speech[0].Text(), "town");
  ASSERT_EQ(town->_speechVariants.Size(), 1);
  EXPECT_STREQ(town->_speechVariants[0]._name.Text(), "dative");
  EXPECT_EQ(town->_side, Location::NoSide);
  // Spacing within the "name" draw style: the most important has none, the other its
  // distance to it; a location without a type takes no part.
  EXPECT_FLOAT_EQ(town->_spacing, 1.8446743e19f);
  EXPECT_NEAR(FindLocation("Hill")->_spacing, std::sqrt(200.0f * 200.0f * 2), 1e-3f);
  EXPECT_TRUE(_frame.Reports().empty());
}

TEST_F(LandscapeWorldConfigTest, TexturesThresholdsAndWaterComeFromTheClasses)
{
  _land.InitWorldConfig(WorldClass("Island"));
  ASSERT_NE(_land.GetSeaTexture(), nullptr);
  EXPECT_STREQ(_land.GetSeaTexture()->GetName().Text(), "data\\sea.paa");
  ASSERT_NE(_land.GetMidDetailTexture(), nullptr);
  EXPECT_STREQ(_land.GetMidDetailTexture()->GetName().Text(), "data\\mid.paa");
  ASSERT_NE(_land.GetRainTexture(), nullptr);
  EXPECT_NE(_land.GetNoiseTexture(), nullptr);
  EXPECT_EQ(_land.GetSeaMaterial(), nullptr);
  EXPECT_EQ(_land.GetForestThreshold(), 7);
  EXPECT_EQ(_land.GetRockThreshold(), 3);
  EXPECT_FLOAT_EQ(_land.GetClutterGrid(), 1.5f);
  EXPECT_FLOAT_EQ(_land.GetClutterDist(), 60);
  EXPECT_FLOAT_EQ(_land.GetNoDetailDist(), 400);
  EXPECT_FLOAT_EQ(_land.GetFullDetailDist(), 15);
  EXPECT_STREQ(_land.GetWaterSurface()._files.Text(), "more_*");
  EXPECT_FLOAT_EQ(_land.GetWaterSurface()._rough, 0.25f);
  EXPECT_FLOAT_EQ(_land.GetWaterSurface()._dust, 0.5f);
  EXPECT_STREQ(_land.GetWaterSurface()._soundEnviron.Text(), "water");
  for (int32_t i = 0; i < Landscape::CloudCount; i++)
    EXPECT_NE(_land.GetCloud(i), nullptr);
  // A world without thresholds or names: 0, and the locations of the last world are gone.
  _land.InitWorldConfig(WorldClass("Bare"));
  EXPECT_EQ(_land.GetForestThreshold(), 0);
  EXPECT_EQ(_land.GetRockThreshold(), 0);
  EXPECT_TRUE(_land.GetLocations().IsEmpty());
  EXPECT_EQ(_land.GetSeaTexture(), nullptr);
  EXPECT_TRUE(_frame.Reports().empty());
}

TEST_F(LandscapeWorldConfigTest, AnUnsafeTextureNameCountsAsMissingAndMissingKeysAreReported)
{
  ParamFile config;
  ASSERT_EQ(ParseConfigText(config, R"(
    class CfgWorlds { class Broken { seaTexture = "..\..\etc\passwd"; class Names { class Far { name = "Far"; position[] = {1e39, 0}; }; }; }; };
  )"), 0);
  GetGameConfig().Update(config, true);
  _land.InitWorldConfig(WorldClass("Broken"));
  EXPECT_EQ(_land.GetSeaTexture(), nullptr);
  EXPECT_TRUE(_land.GetLocations().IsEmpty());
  bool refused = false, missing = false, skipped = false;
  for (const std::string &line : _frame.Reports())
  {
    refused |= line.find("Refused content name") != std::string::npos;
    missing |= line.find("midDetailTexture") != std::string::npos;
    skipped |= line.find("position that is not a number") != std::string::npos;
  }
  for (const std::string &line : _frame.Logs())
    missing |= line.find("midDetailTexture") != std::string::npos;
  EXPECT_TRUE(refused);
  EXPECT_TRUE(missing);
  EXPECT_TRUE(skipped);
}

TEST_F(LandscapeWorldConfigTest, TheResetLeavesFlatGroundOfMaterialZeroWithoutObjects)
{
  _land.SetDimensions(8, 8, 16, 16, 40.0f);
  for (int32_t z = 0; z < 16; z++)
    for (int32_t x = 0; x < 16; x++)
      _land.SetVertexHeight(x, z, float(x + z));
  _land.SetTerrainMaterial(1, "");
  _land.GetTextureIndexGrid().Set(3, 3, 1);
  Ref<Object> object(new Object());
  object->SetPosition(Vector3P(100, 0, 100));
  _land.AddObject(object.GetRef());
  _land.SetLastObjectIdForTest(40);
  _land.InitWorldConfig(WorldClass("Bare"));
  for (int32_t z = 0; z < 16; z++)
    for (int32_t x = 0; x < 16; x++)
      ASSERT_EQ(_land.GetHeight(x, z), 0.0f) << x << "," << z;
  for (int32_t z = 0; z < 8; z++)
    for (int32_t x = 0; x < 8; x++)
      ASSERT_EQ(_land.GetTextureIndexGrid().Get(x, z), 0);
  EXPECT_EQ(_land.GetTerrainMaterialCount(), 1);
  EXPECT_EQ(_land.CountObjects(), 0);
  EXPECT_EQ(_land.GetLastObjectId(), -1);
  EXPECT_FLOAT_EQ(_land.GetHighestTerrainHeight(), 0);
  EXPECT_NE(_land.GetOperCache(), nullptr);
}

} // namespace LandscapeWorldConfigTestFile
