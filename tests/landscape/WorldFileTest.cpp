// World files "OPRW" of every version read into the landscape: the sections each version
// holds, the cell-information re-coding, the texture table and its layered names, offsets,
// entity records, the December model swap, broken files and the failure of a load.
#include "landscape/worldfile/WorldFile.h"

#include "ai/path/RoadNet.h"
#include "config/GameConfig.h"
#include "core/AppFrameFunctions.h"
#include "core/Progress.h"
#include "files/QIStream.h"
#include "landscape/Landscape.h"
#include "objects/VehicleTypeBank.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WorldFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

class WorldFileTest : public ::testing::Test
{
protected:
  // Reads bytes as the world file "test.wrp"; answers LoadWorldStream's result.
  bool Read(const std::string &bytes, const ParamEntry *worldClass = nullptr)
  {
    QIStrStream in(bytes.data(), bytes.size());
    return _land.LoadWorldStream(in, worldClass);
  }

  // The material files the test worlds name, so that their texture tables fill quietly.
  struct MaterialFiles
  {
    MaterialFiles()
    {
      std::filesystem::create_directory("data");
      for (const char *name : {"data/sand.qzmat", "data/grass.qzmat"})
        std::ofstream(name) << "PixelShaderID=\"Normal\";\n";
    }
  };

  TempFolder _folder;
  MaterialFiles _materials;
  CaptureAppFrame _frame;
  Landscape _land{nullptr, nullptr};
};

// A world of 8 x 8 cells and 16 x 16 vertices whose every grid differs from cell to cell.
WorldFileWriter WorldFileTestWorld(int32_t version)
{
  WorldFileWriter w;
  w._version = version;
  w._landRange = 8;
  w._terrainRange = 16;
  w._landGrid = 40;
  for (int32_t i = 0; i < 64; i++)
  {
    w._cellWords.push_back(i * 1031 & 0xffff);
    w._envTypes.push_back(uint8_t(i * 7));
    w._textureIndex.push_back(int16_t(i % 2));
  }
  for (int32_t i = 0; i < 256; i++)
  {
    w._heights.push_back(float(i % 16) - float(i / 16) * 0.5f);
    w._coverage.push_back(uint8_t(i));
    w._clutterTypes.push_back(uint8_t(255 - i));
  }
  w._mounts = {100, 12.5f, 200};
  w._textures = {"data\\sand.qzmat", "data\\grass.qzmat"};
  w._models = {"data3d\\house.p3d", "data3d\\tree.p3d"};
  w._roads = "roads";
  w._highestId = 77;
  return w;
}

// The cell word as the reader keeps it: version 3 unpacks the old packing, versions up to
// 18 re-code the depth bits.
uint16_t WorldFileTestExpectedWord(int32_t version, int32_t stored)
{
  uint32_t w = uint32_t(stored);
  uint16_t c = version == 3 ? uint16_t(((w >> 1) & ~7u) | (w & 7u)) : uint16_t(w);
  if (version <= 18)
  {
    const uint16_t depth[4] = {0, 0, 1, 3};
    c = uint16_t((c & 0xFF9C) | depth[c & 3] | ((c & 3) << 5));
  }
  return c;
}

TEST_F(WorldFileTest, EveryAcceptedVersionReadsItsSections)
{
  for (int32_t version : {3, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24})
  {
    CaptureAppFrame frame;
    WorldFileWriter w = WorldFileTestWorld(version);
    ASSERT_TRUE(Read(w.Bytes())) << version;
    EXPECT_FALSE(_land.IsWorldLoadFailed()) << version;
    EXPECT_TRUE(frame.Reports().empty()) << version << ": " << frame.Reports()[0];
    EXPECT_EQ(_land.GetWorldVersion(), version);
    EXPECT_EQ(_land.GetWorldUseLZO(), version >= 23) << version;
    EXPECT_EQ(_land.IsStreamingObjects(), version != 3) << version;
    EXPECT_EQ(_land.GetLandRange(), 8);
    EXPECT_EQ(_land.GetTerrainRange(), 16);
    // Version 3 takes the cell size from the world class: none given, the default.
    EXPECT_FLOAT_EQ(_land.GetLandGrid(), version == 3 ? 50.0f : 40.0f) << version;
    bool cellsMatch = true;
    for (int32_t i = 0; i < 64; i++)
    {
      int32_t x = i % 8, z = i / 8;
      cellsMatch &= _land.GetCellInfoGrid().Get(x, z) == WorldFileTestExpectedWord(version, w._cellWords[i]);
      cellsMatch &= _land.GetEnvTypeGrid().Get(x, z) == w._envTypes[i];
      cellsMatch &= _land.GetTextureIndexGrid().Get(x, z) == uint16_t(w._textureIndex[i]);
    }
    EXPECT_TRUE(cellsMatch) << version;
    EXPECT_FLOAT_EQ(_land.GetHeight(5, 3), 5.0f - 1.5f) << version;
    EXPECT_FLOAT_EQ(_land.GetHeight(15, 15), 15.0f - 7.5f) << version;
    ASSERT_EQ(_land.GetMounts().Size(), 1);
    EXPECT_FLOAT_EQ(_land.GetMounts()[0].y, 12.5f);
    // Coverage from version 18, the clutter type grid from 22 (before it all zero).
    EXPECT_EQ(_land.GetClutterCoverage().Size(), version >= 18 ? 256 : 0) << version;
    if (version >= 18)
    {
      EXPECT_EQ(_land.GetClutterCoverage()[200], 200);
      EXPECT_EQ(_land.GetClutterCoverage2()[200], 200);
    }
    ASSERT_EQ(_land.GetClutterTypes().Size(), 256);
    EXPECT_EQ(_land.GetClutterTypes()[10], version >= 22 ? 245 : 0) << version;
    ASSERT_EQ(_land.GetTextureNames().Size(), 2);
    EXPECT_STREQ(_land.GetTextureNames()[1].Text(), "data\\grass.qzmat");
    // Version 3 creates its objects at once and drops the model names; the streaming form
    // keeps them, its highest id and its road network's block.
    EXPECT_EQ(_land.GetModelNames().Size(), version == 3 ? 0 : 2) << version;
    EXPECT_EQ(_land.GetLastObjectId(), version == 3 ? -1 : 77) << version;
    ASSERT_NE(_land.GetRoadNet(), nullptr);
    EXPECT_EQ(_land.GetRoadNet()->GetData().Size(), version == 3 ? 0 : 5) << version;
  }
}

TEST_F(WorldFileTest, TheWorldClassGivesVersionThreeItsCellSizeAndTurnsOnTheOutsideTerrain)
{
  ParamFile config;
  ASSERT_EQ(ParseConfigText(
                config, "class Synth { LandGrid = 25; class OutsideTerrain { enableTerrainSynth = 1; }; };"
                        "class Plain { LandGrid = 30; };"),
            0);
  for (int32_t version : {3, 24})
  {
    ASSERT_TRUE(Read(WorldFileTestWorld(version).Bytes(), config.FindEntry("Synth").GetEntry()));
    EXPECT_FLOAT_EQ(_land.GetLandGrid(), version == 3 ? 25.0f : 40.0f);
    EXPECT_TRUE(_land.IsOutsideTerrainEnabled());
    ASSERT_NE(_land.GetOutsideTerrain(), nullptr);
    EXPECT_EQ(_land.GetOutsideTerrain()->GetWidth(), 16);
    ASSERT_TRUE(Read(WorldFileTestWorld(version).Bytes(), config.FindEntry("Plain").GetEntry()));
    EXPECT_FALSE(_land.IsOutsideTerrainEnabled());
    EXPECT_EQ(_land.GetOutsideTerrain(), nullptr);
  }
}

TEST_F(WorldFileTest, ArraysFromAThousandAndTwentyFourBytesAreStoredCompressed)
{
  // 16 x 16 heights are 1024 bytes: flat ground packs them far below their size. The
  // 8 x 8 grids of version 3 (64 to 256 bytes) stay raw.
  WorldFileWriter flat;
  flat._version = 24;
  flat._landRange = 1;
  flat._terrainRange = 16;
  flat._textures.clear();
  EXPECT_LT(flat.Bytes().size(), 1024u);
  ASSERT_TRUE(Read(flat.Bytes()));
  EXPECT_FALSE(_land.IsWorldLoadFailed());
  EXPECT_FLOAT_EQ(_land.GetHeight(3, 3), 0.0f);
}

TEST_F(WorldFileTest, LayeredTextureNamesGiveTheirSegmentLayersAndVariants)
{
  struct
  {
    const char *_name;
    int32_t _layers, _x, _z, _variants;
  } cases[] = {
      {"p_001-002_l00_l01.qzmat", 2, 1, 2, 0},
      {"p_001-002_l00_l01_n.qzmat", 3, 1, 2, 1},
      {"p_010-000_nn", 1, 10, 0, 2},
      {"p_001-002_", 1, 1, 2, 0},
      {"p_001-002", -1, 0, 0, 0}, // shorter than the pattern: bytes beyond it are not read
      {"p_", -1, 0, 0, 0},
      {"", -1, 0, 0, 0},
      {"q_001-002_l00.qzmat", -1, 0, 0, 0},
      {"p_001_002_l00.qzmat", -1, 0, 0, 0},
  };
  for (const auto &c : cases)
  {
    int32_t x = -7, z = -7, variants = -7;
    EXPECT_EQ(ParseLayerTextureName(c._name, x, z, variants), c._layers) << c._name;
    if (c._layers >= 0)
    {
      EXPECT_EQ(x, c._x) << c._name;
      EXPECT_EQ(z, c._z) << c._name;
      EXPECT_EQ(variants, c._variants) << c._name;
    }
  }
}

TEST_F(WorldFileTest, VariantTexturesMapToTheirBaseAndBadIndexesBecomeZero)
{
  WorldFileWriter w = WorldFileTestWorld(24);
  w._textures = {"data\\sea.qzmat", "p_001-002_l00_l01.qzmat", "p_001-002_l00_l01_n.qzmat",
                 "p_900-002_l00_n.qzmat"};
  w._textureIndex.assign(64, 0);
  w._textureIndex[1] = 1;
  w._textureIndex[2] = 2;         // the variant: uses its base, entry 1
  w._textureIndex[3] = 3;         // a segment beyond the land grid: no base, keeps its entry
  w._textureIndex[4 + 8 * 5] = 4; // not in the table of 4
  w._textureIndex[6 + 8 * 7] = -1;
  for (const char *name : {"p_001-002_l00_l01.qzmat", "p_900-002_l00_n.qzmat"})
    std::ofstream(name) << "PixelShaderID=\"Normal\";\n";
  ASSERT_TRUE(Read(w.Bytes()));
  // Each entry the cells use gets its material; the variant's entry stays empty.
  ASSERT_EQ(_land.GetTerrainMaterialCount(), 4);
  EXPECT_EQ(_land.GetTerrainMaterial(0), nullptr);
  ASSERT_NE(_land.GetTerrainMaterial(1), nullptr);
  EXPECT_STREQ(_land.GetTerrainMaterial(1)->GetName().Text(), "p_001-002_l00_l01.qzmat");
  EXPECT_EQ(_land.GetTerrainMaterial(2), nullptr);
  EXPECT_NE(_land.GetTerrainMaterial(3), nullptr);
  const QuadTree<uint16_t> &grid = _land.GetTextureIndexGrid();
  EXPECT_EQ(grid.Get(1, 0), 1);
  EXPECT_EQ(grid.Get(2, 0), 1);
  EXPECT_EQ(grid.Get(3, 0), 3);
  EXPECT_EQ(grid.Get(4, 5), 0);
  EXPECT_EQ(grid.Get(6, 7), 0);
  EXPECT_EQ(_frame.Reports(),
            (std::vector<std::string>{"Bad land texture on 4,5", "Bad land texture on 6,7"}));
  const AutoArray<RefString> &names = _land.GetTextureNames();
  ASSERT_EQ(names.Size(), 4);
  EXPECT_STREQ(names[1].Text(), "p_001-002_l00_l01.qzmat");
  EXPECT_TRUE(names[2].IsEmpty());
  EXPECT_STREQ(names[3].Text(), "p_900-002_l00_n.qzmat");
  EXPECT_FALSE(_land.IsWorldLoadFailed());

  // A world whose every cell is bad reports a few cells and counts the rest.
  CaptureAppFrame frame;
  w._textures = {"data\\sea.qzmat"};
  w._textureIndex.assign(64, 5);
  ASSERT_TRUE(Read(w.Bytes()));
  std::vector<std::string> reports = frame.Reports();
  ASSERT_EQ(reports.size(), size_t(WorldFileMaxTextureReports) + 1);
  EXPECT_EQ(reports.back(), "48 more bad land textures in landscape ");
}

TEST_F(WorldFileTest, OffsetsBecomeFilePositionsWithinTheirBlocks)
{
  WorldFileWriter w = WorldFileTestWorld(20);
  w._objectOffsets.assign(64, -1);
  w._objectOffsets[0] = 0;
  w._objectOffsets[1] = 60;
  w._objectOffsets[2] = 500; // beyond the block
  w._objectOffsets[3] = 600; // reported once with the first
  w._objectsBlock.assign(120, 'o');
  w._mapObjectOffsets.assign(64, -1);
  w._mapObjectOffsets[9] = 0;
  w._mapObjectOffsets[10] = 4;
  w._mapObjectsBlock.assign(8, 'm');
  std::string bytes = w.Bytes();
  ASSERT_TRUE(Read(bytes));
  EXPECT_FALSE(_land.IsWorldLoadFailed());
  int64_t objectsAt = int64_t(bytes.size()) - 120 - 8;
  EXPECT_EQ(_land.GetObjectOffsets().Get(0, 0), objectsAt);
  EXPECT_EQ(_land.GetObjectOffsets().Get(1, 0), objectsAt + 60);
  EXPECT_EQ(_land.GetObjectOffsets().Get(2, 0), -1);
  EXPECT_EQ(_land.GetObjectOffsets().Get(3, 0), -1);
  EXPECT_EQ(_land.GetObjectOffsets().Get(4, 4), -1);
  EXPECT_EQ(_land.GetObjectsEnd(), objectsAt + 120);
  EXPECT_EQ(_land.GetMapObjectOffsets().Get(1, 1), objectsAt + 120);
  EXPECT_EQ(_land.GetMapObjectOffsets().Get(2, 1), objectsAt + 124);
  EXPECT_EQ(_land.GetMapObjectsEnd(), int64_t(bytes.size()));
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"Bad object offset 500 in landscape "});

  // Blocks said to reach beyond the file end at the file; a negative objects size drops
  // the object index.
  CaptureAppFrame frame;
  w._objectsSize = -1;
  w._mapObjectsSize = 1 << 30;
  bytes = w.Bytes();
  ASSERT_TRUE(Read(bytes));
  EXPECT_EQ(_land.GetObjectsEnd(), -1);
  EXPECT_EQ(_land.GetObjectOffsets().Get(0, 0), -1);
  EXPECT_EQ(_land.GetModelNames().Size(), 0);
  EXPECT_EQ(_land.GetMapObjectsEnd(), int64_t(bytes.size()));
  EXPECT_EQ(frame.Reports(), std::vector<std::string>{"Bad map-objects size 1073741824 in landscape "});
}

TEST_F(WorldFileTest, EntityRecordsPlaceAITypesOnly)
{
  ParamFile config;
  ASSERT_EQ(ParseConfigText(config, "class CfgVehicles { class Tank { model = \"\"; simulation = \"tank\"; }; };"
                                    "class CfgNonAIVehicles { class Bush { model = \"\"; simulation = \"alwaysshow\"; }; };"),
            0);
  GetGameConfig().Update(config, true);
  WorldFileWriter w = WorldFileTestWorld(24);
  w._entities = {{"Tank", "data3d\\tank.p3d", 10, 2, 30, 5},
                 {"Bush", "data3d\\bush.p3d", 1, 2, 3, 6},
                 {"Unknown", "data3d\\x.p3d", 1, 2, 3, 7},
                 {"Tank", "data3d\\tank.p3d", 11, 2, 31, 8}};
  ASSERT_TRUE(Read(w.Bytes()));
  EXPECT_EQ(_frame.Reports(), std::vector<std::string>{"Non-AI type Bush"});
  AutoArray<PlacedEntity> &placed = _land.GetPlacedEntities();
  ASSERT_EQ(placed.Size(), 2);
  EXPECT_STREQ(placed[0]._type->GetName().Text(), "Tank");
  EXPECT_EQ(placed[0]._id, 5);
  EXPECT_FLOAT_EQ(placed[0]._position.z, 30.0f);
  EXPECT_EQ(placed[1]._id, 8);
  // The types go before the config they were read from.
  placed.Clear();
  VehicleTypes.Clear();
  ClearGlobalConfigs();
}

int32_t GWorldFileTestMonth = 0, GWorldFileTestDay = 0;
void WorldFileTestDate(int32_t &month, int32_t &day)
{
  month = GWorldFileTestMonth, day = GWorldFileTestDay;
}

TEST_F(WorldFileTest, OnTheTwentyFourthAndTwentyFifthOfDecemberOneModelGivesWay)
{
  WorldFileDateSource previous = SetWorldFileDateSource(WorldFileTestDate);
  struct
  {
    int32_t _month, _day;
    const char *_model;
  } cases[] = {
      {12, 25, "data3d\\pa_sx.p3d"},
      {12, 24, "data3d\\pa_sx.p3d"},
      {12, 26, "DATA3D\\STR_SMRCICICEK.P3D"},
      {11, 25, "DATA3D\\STR_SMRCICICEK.P3D"},
  };
  for (const auto &c : cases)
  {
    GWorldFileTestMonth = c._month, GWorldFileTestDay = c._day;
    WorldFileWriter w = WorldFileTestWorld(21);
    w._models = {"data3d\\house.p3d", "DATA3D\\STR_SMRCICICEK.P3D"};
    ASSERT_TRUE(Read(w.Bytes()));
    ASSERT_EQ(_land.GetModelNames().Size(), 2);
    EXPECT_STREQ(_land.GetModelNames()[0].Text(), "data3d\\house.p3d");
    EXPECT_STREQ(_land.GetModelNames()[1].Text(), c._model) << c._month << "-" << c._day;
  }
  SetWorldFileDateSource(previous);
}

TEST_F(WorldFileTest, HeaderLimitsNameTheFieldAndFailTheLoad)
{
  struct
  {
    int32_t _land, _terrain;
    float _grid;
    const char *_report;
  } cases[] = {
      {8, 1024, 40, "Bad terrainRangeX 1024 in landscape "}, // more than 64 vertices per cell
      {8, 4, 40, "Bad terrainRangeX 4 in landscape "},
      {2048, 2048, 40, "Bad landRangeX 2048 in landscape "},
      {8, 8192, 40, "Bad terrainRangeX 8192 in landscape "},
      {8, 16, 0, "Bad landGrid 0 in landscape "},
      {8, 16, std::nanf(""), "Bad landGrid nan in landscape "},
  };
  for (const auto &c : cases)
  {
    CaptureAppFrame frame;
    WorldFileWriter w;
    w._version = 24;
    w._landRange = c._land;
    w._terrainRange = c._terrain;
    w._landGrid = c._grid;
    w._headerOnly = true;
    ASSERT_TRUE(Read(w.Bytes()));
    EXPECT_TRUE(_land.IsWorldLoadFailed());
    EXPECT_EQ(frame.Reports(), std::vector<std::string>{c._report});
    EXPECT_EQ(_land.GetLandRange(), 32); // nothing sized
  }
}

TEST_F(WorldFileTest, ACutFileFailsWithOneLineNamingTheSection)
{
  for (int32_t version : {3, 17, 24})
  {
    std::string bytes = WorldFileTestWorld(version).Bytes();
    // Every cut inside the grids and tables, a few bytes apart.
    for (size_t cut = 28; cut + 4 < bytes.size(); cut += 7)
    {
      CaptureAppFrame frame;
      ASSERT_TRUE(Read(bytes.substr(0, cut)));
      // The decoder of a compressed array says so itself; the reader adds one line.
      std::vector<std::string> reports;
      for (const std::string &line : frame.Reports())
        if (line != "Error in SerializeBinStream decoding")
          reports.push_back(line);
      // Version 3's object records may end with the data: a cut there is a whole file.
      if (!_land.IsWorldLoadFailed())
      {
        EXPECT_EQ(version, 3) << cut;
        continue;
      }
      ASSERT_EQ(reports.size(), 1u) << version << " cut at " << cut;
      EXPECT_TRUE(reports[0].rfind("Damaged ", 0) == 0 || reports[0].rfind("Bad ", 0) == 0 ||
                  reports[0].rfind("Landscape ", 0) == 0)
          << reports[0];
    }
  }
}

TEST_F(WorldFileTest, AWorldThatCannotLoadAfterStartUpIsAReportAndLeavesTheDefault)
{
  TempFolder folder;
  WorldFileTestWorld(24).Write("good.wrp");
  std::string cut = WorldFileTestWorld(24).Bytes();
  cut.resize(cut.size() / 2);
  std::ofstream("cut.wrp", std::ios::binary).write(cut.data(), std::streamsize(cut.size()));
  WorldFileWriter older;
  older._magic = 0x52565738; // "8WVR": the older formats' reader
  older.Write("older.wrp");

  for (bool running : {false, true})
  {
    SetFrameReady(running);
    for (const char *name : {"missing.wrp", "cut.wrp", "older.wrp"})
    {
      CaptureAppFrame frame;
      ASSERT_EQ(_land.LoadWorld("good.wrp", nullptr), 0);
      EXPECT_EQ(_land.GetLandRange(), 8);
      EXPECT_NE(_land.LoadWorld(name, nullptr), 0) << name;
      std::string line = std::string("Cannot load world '") + name + "'";
      std::vector<std::string> reports = frame.Reports();
      if (running)
      {
        EXPECT_TRUE(frame.Fatals().empty()) << name;
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back(), line);
      }
      else
        EXPECT_EQ(frame.Fatals(), std::vector<std::string>{line});
      EXPECT_TRUE(_land.GetWorldName().IsEmpty()) << name;
      EXPECT_EQ(_land.GetLandRange(), 32) << name;
      EXPECT_FALSE(_land.IsStreamingObjects());
    }
  }
  SetFrameReady(false);
}

// Records what the loading progress shows.
class WorldFileTestProgress : public IProgressDisplay
{
public:
  void OnStart(Progress &block) override { _starts++, _expected = block.GetExpectedWork(); }
  void OnAdvance(Progress &block) override { _done = block.GetDoneWork(); }
  void OnRefresh(Progress &) override { _refreshes++; }
  void OnFinish(Progress &) override { _finishes++; }
  int32_t _starts = 0, _refreshes = 0, _finishes = 0;
  float _expected = 0, _done = 0;
};

TEST_F(WorldFileTest, TheLoadingProgressRunsOverTheFile)
{
  WorldFileTestProgress display;
  IProgressDisplay *previous = SetProgressDisplay(&display);
  WorldFileWriter w = WorldFileTestWorld(24);
  w._objectsBlock.assign(60, 'o');
  std::string bytes = w.Bytes();
  ASSERT_TRUE(Read(bytes));
  SetProgressDisplay(previous);
  EXPECT_EQ(display._starts, 1);
  EXPECT_EQ(display._finishes, 1);
  EXPECT_FLOAT_EQ(display._expected, float(bytes.size()));
  // Everything up to the objects block, which stays in the file.
  EXPECT_FLOAT_EQ(display._done, float(bytes.size() - 60));
  EXPECT_GE(display._refreshes, 10);
}

TEST_F(WorldFileTest, AModelsClassNameIsItsBaseNameAfterLand)
{
  struct
  {
    const char *_model, _class[32];
  } cases[] = {
      {"data3d\\house.p3d", "Land_house"},
      {"ca\\buildings\\old barn.v2.p3d", "Land_old_barn"},
      {"tree", "Land_tree"},
      {"dir\\", "Land_"},
      {"", "Land_"},
  };
  for (const auto &c : cases)
    EXPECT_STREQ(ModelClassName(c._model).Text(), c._class) << c._model;
}

} // namespace
