// A landscape on its own world, with the dummy engine installed and a temporary working
// folder that holds a "data" folder for the test's files; shared by the terrain tests.
#pragma once

#include "app/engine/EngineDummy.h"
#include "landscape/Landscape.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/TempFolder.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

class TerrainLandFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    _previousEngine = GEngine;
    GEngine = &_engine;
    std::filesystem::create_directory("data");
  }
  void TearDown() override { GEngine = _previousEngine; }

  // Two layered terrain materials: data/a.qzmat with layer 0 (stages 0, 3 and 4) and
  // data/b.qzmat with layer 2 (stages 0, 7 and 8).
  static void WriteLayeredTerrainMaterials()
  {
    std::ofstream("data/a.qzmat") << "PixelShaderID=\"TerrainX\"; VertexShaderID=\"Terrain\";\n"
                                     "class Stage0 { texture = \"a_sat.paa\"; };\n"
                                     "class Stage3 { texture = \"a_nopx.paa\"; };\n"
                                     "class Stage4 { texture = \"a_co.paa\"; };\n";
    std::ofstream("data/b.qzmat") << "PixelShaderID=\"TerrainX\"; VertexShaderID=\"Terrain\";\n"
                                     "class Stage0 { texture = \"b_sat.paa\"; };\n"
                                     "class Stage7 { texture = \"b_nopx.paa\"; };\n"
                                     "class Stage8 { texture = \"b_co.paa\"; };\n";
  }

  // 64 x 64 cells of 50 m whose satellite tiles (down column 0: 4 cells of data\a.qzmat, 8
  // of data\b.qzmat, then a) make a lattice of 8 cells offset by 4 along z.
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

  TempFolder _folder;
  CaptureAppFrame _frame;
  EngineDummy _engine;
  Engine *_previousEngine = nullptr;
  World _world{nullptr};
  Landscape _land{nullptr, &_world};
};
