// Terrain materials: the outside material from "OutsideTerrain", the simple material of
// each segment when the satellite tiles line up with the segments, and layer merging.
#include "landscape/terrain/TerrainMaterials.h"

#include "app/engine/EngineDummy.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "landscape/Landscape.h"
#include "landscape/terrain/LandCache.h"
#include "tests/landscape/TerrainLandFixture.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "tests/support/TempFolder.h"
#include "textures/MaterialNames.h"
#include "textures/TexMaterial.h"
#include "textures/TexMaterialType.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace terrain_materials_test
{

const char *const WorldsText = R"(
  class CfgWorlds
  {
    class Outside
    {
      class OutsideTerrain
      {
        enableTerrainSynth = 1;
        satellite = "Data\Sat_LCO.PNG";
        class Layers { class Layer0 { nopx = "data\grass_nopx.paa"; texture = "Data\Grass_CO.tga"; }; };
      };
    };
    class Inside {};
  };
)";

class TerrainMaterialsTest : public TerrainLandFixture
{
protected:
  void SetUp() override
  {
    ParamFile config;
    ASSERT_EQ(ParseConfigText(config, WorldsText), 0);
    GetGameConfig().Update(config, true);
    TerrainLandFixture::SetUp();
    WriteLayeredTerrainMaterials(); // "a" with layer 0, "b" with layer 2
  }
  void TearDown() override
  {
    TerrainLandFixture::TearDown();
    ClearGlobalConfigs();
  }
  const ParamEntry *WorldClass(const char *name)
  {
    return GetGameConfig().FindEntry("CfgWorlds")->FindEntry(name).GetEntry();
  }

};

TEST_F(TerrainMaterialsTest, TheOutsideMaterialComesFromTheClassOrFromCellZeroZero)
{
  _land.SetTerrainMaterial(1, "data\\a.qzmat");
  TexMaterial *cell = _land.GetTerrainMaterial(1);
  ASSERT_NE(cell, nullptr);
  bool flag = false;
  Ref<TexMaterial> outside = _land.BuildOutsideMaterial(WorldClass("Outside"), cell, flag);
  EXPECT_TRUE(flag);
  ASSERT_TRUE(outside);
  EXPECT_EQ(outside->_pixelShaderID, PSTerrainX);
  EXPECT_EQ(outside->_vertexShaderID, VSTerrain);
  EXPECT_EQ(outside->NStages(), 5);
  EXPECT_EQ(outside->_terrainLayerMask, 1);
  EXPECT_NE(outside->_renderFlags & 4u, 0u);
  // Capitals and ".png" / ".tga": the lower-case ".paa" names.
  ASSERT_NE(outside->GetStageTexture(0), nullptr);
  EXPECT_STREQ(outside->GetStageTexture(0)->GetName().Text(), "data\\sat_lco.paa");
  ASSERT_NE(outside->GetStageTexture(4), nullptr);
  EXPECT_STREQ(outside->GetStageTexture(4)->GetName().Text(), "data\\grass_co.paa");
  EXPECT_EQ(outside->GetStage(1)._filter, TFPoint);
  EXPECT_EQ(outside->GetStage(1)._texGenIndex, 4);
  EXPECT_EQ(outside->_texGen[3]._uvSource, UVWorldPos);
  EXPECT_EQ(outside->NTexGens(), 5);

  // Without the class: no material, flag 0; configuring takes cell (0, 0)'s material.
  flag = true;
  EXPECT_FALSE(_land.BuildOutsideMaterial(WorldClass("Inside"), cell, flag));
  EXPECT_FALSE(flag);
  _land.GetTextureIndexGrid().Fill(1);
  ASSERT_EQ(_land.GetOutsideMaterial(), nullptr);
  _land.ConfigureLandCache(true);
  EXPECT_EQ(_land.GetOutsideMaterial(), cell);
  // Cells beyond the map answer the outside material.
  EXPECT_EQ(_land.CellMaterial(-1, 3), cell);
}

TEST_F(TerrainMaterialsTest, MergingCopiesOnlyTheMissingLayersAndJoinsTheMasks)
{
  _land.SetTerrainMaterial(1, "data\\a.qzmat");
  _land.SetTerrainMaterial(2, "data\\b.qzmat");
  TexMaterial *a = _land.GetTerrainMaterial(1);
  TexMaterial *b = _land.GetTerrainMaterial(2);
  ASSERT_TRUE(a && b);
  Ref<TexMaterial> target(new TexMaterial());
  target->_pixelShaderID = PSTerrainX;
  target->_lastStage = 4;
  target->_stage[3]._texture = a->GetStageTexture(3);
  target->_stage[4]._texture = a->GetStageTexture(4);
  target->_terrainLayerMask = 1;
  Ref<TexMaterial> source(new TexMaterial());
  source->_pixelShaderID = PSTerrainX;
  source->_lastStage = 8;
  for (int32_t stage : {3, 4, 7, 8})
    source->_stage[stage]._texture = b->GetStageTexture(stage == 3 || stage == 4 ? stage + 4 : stage);
  source->_terrainLayerMask = 5;
  MergeTerrainLayers(*target, *source);
  EXPECT_EQ(target->GetStageTexture(3), a->GetStageTexture(3)); // its own layer 0 stays
  EXPECT_EQ(target->GetStageTexture(7), b->GetStageTexture(7));
  EXPECT_EQ(target->GetStageTexture(8), b->GetStageTexture(8));
  EXPECT_EQ(target->_lastStage, 8);
  EXPECT_EQ(target->_terrainLayerMask, 5);
  // A source that is no layered material changes nothing; a plain target still takes the mask.
  source->_pixelShaderID = PSNormal;
  source->_terrainLayerMask = 8;
  MergeTerrainLayers(*target, *source);
  EXPECT_EQ(target->_terrainLayerMask, 5);
  source->_pixelShaderID = PSTerrainX;
  target->_pixelShaderID = PSNormal;
  MergeTerrainLayers(*target, *source);
  EXPECT_EQ(target->_terrainLayerMask, 13);
  EXPECT_EQ(target->_lastStage, 8);
}

TEST_F(TerrainMaterialsTest, AlignedTilesGiveEverySegmentASimpleMaterial)
{
  _world.SetViewDistance(900.0f);
  _land.SetDimensions(64, 64, 64, 64, 50.0f);
  _land.SetTerrainMaterial(1, "data\\a.qzmat");
  _land.SetTerrainMaterial(2, "data\\b.qzmat");
  // Down column 0: 4 cells of a, 8 of b, then a: tiles of 8 cells offset by 4.
  for (int32_t z = 0; z < 64; z++)
    for (int32_t x = 0; x < 64; x++)
      _land.GetTextureIndexGrid().Set(x, z, z >= 4 && z < 12 ? 2 : 1);
  _land.GetTextureIndexGrid().Set(3, 20, 2);
  // The first configuration makes cell (0, 0)'s material the outside one after the grid
  // was built: the rows beyond the map get none until the next forced one.
  _land.ConfigureLandCache(true);
  EXPECT_EQ(_land.GetLandCache()->SegmentMaterial(8, -4), nullptr);
  _land.ConfigureLandCache(true);
  LandCache &cache = *_land.GetLandCache();
  int32_t period = 0, offset = 0;
  cache.TextureTiling(period, offset);
  EXPECT_EQ(period, 8);
  EXPECT_EQ(offset, 4);
  ASSERT_EQ(cache.SegmentSize(), 8);
  ASSERT_EQ(cache.SegmentOffset(), 4);
  EXPECT_TRUE(cache.IsTileAligned());
  // Rows from z = -4: 9 rows of 8 columns; the first and the last leave the map.
  EXPECT_EQ(cache.GetSegmentMaterialZ0(), -4);
  EXPECT_EQ(cache.GetSegmentMaterialWidth(), 8);
  EXPECT_EQ(cache.GetSegmentMaterialHeight(), 9);
  TexMaterial *a = _land.GetTerrainMaterial(1);
  TexMaterial *b = _land.GetTerrainMaterial(2);
  ASSERT_EQ(_land.GetOutsideMaterial(), a);
  TexMaterial *inside = cache.SegmentMaterial(0, 4);
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(inside->GetName(), b->GetName());
  auto *type = dynamic_cast<TexMaterialTypeSimpleTerrain *>(inside->_type.GetRef());
  ASSERT_NE(type, nullptr);
  EXPECT_FLOAT_EQ(type->GetOffset().x, 200.0f);
  EXPECT_FLOAT_EQ(type->GetOffset().z, 400.0f);
  ASSERT_NE(cache.SegmentMaterial(8, -4), nullptr);
  EXPECT_EQ(cache.SegmentMaterial(8, -4)->GetName(), a->GetName());
  ASSERT_NE(cache.SegmentMaterial(56, 60), nullptr);
  // The segment holding one cell of b merges b's layer 2 into a's copy.
  TexMaterial *merged = cache.SegmentMaterial(0, 20);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->GetName(), a->GetName());
  EXPECT_EQ(merged->GetStageTexture(7), b->GetStageTexture(7));
  EXPECT_EQ(merged->GetStageTexture(3), a->GetStageTexture(3));
  // Not forced and nothing changed: the grid keeps its materials.
  Ref<TexMaterial> kept = cache.SegmentMaterial(0, 4);
  _land.ConfigureLandCache(false);
  EXPECT_EQ(cache.SegmentMaterial(0, 4), kept.GetRef());
}

} // namespace terrain_materials_test
