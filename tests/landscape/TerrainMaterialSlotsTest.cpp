// The terrain material table filled from material file names, and the cell queries on it:
// the material of a cell and the checked setting of a cell's texture.
#include "landscape/Landscape.h"

#include "tests/support/CaptureAppFrame.h"
#include "tests/support/TempFolder.h"
#include "textures/TexMaterial.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace TerrainMaterialSlotsTestDetail
{
class TerrainMaterialSlotsTest : public ::testing::Test
{
protected:
  TerrainMaterialSlotsTest()
  {
    std::filesystem::create_directory("data");
    for (const char *name : {"data/grass.qzmat", "data/sand.qzmat"})
      std::ofstream(name) << "PixelShaderID=\"Normal\";\n";
  }

  TempFolder _folder;
  CaptureAppFrame _frame;
  Landscape _land{nullptr, nullptr};
};

const std::string BimpasReport = "bimpas no longer expected on terrain - reexport ";
} // namespace TerrainMaterialSlotsTestDetail

using TerrainMaterialSlotsTestDetail::TerrainMaterialSlotsTest;

TEST_F(TerrainMaterialSlotsTest, NamesFillTheirEntriesOrLeaveThemEmpty)
{
  using TerrainMaterialSlotsTestDetail::BimpasReport;
  struct Case
  {
    const char *_name;
    bool _material; // the entry holds a material afterwards
    bool _report;   // the retired-format report is written
  };
  const std::string longName = std::string(511, 'a') + ".qzmat"; // cut at 511: no extension
  const Case cases[] = {
      {"data\\grass.qzmat", true, false},
      {"DATA\\Grass.QZMAT", true, false},
      {"c:data\\grass", false, false},   // no extension: empty without a word
      {"data\\grass.paa", false, true},  // a texture, not a material
      {"", false, true},
      {"..\\outside.qzmat", false, true}, // leaves the content folders: counts as missing
      {longName.c_str(), false, false},
  };
  for (const Case &c : cases)
  {
    CaptureAppFrame frame;
    _land.SetTerrainMaterial(1, c._name);
    EXPECT_EQ(_land.GetTerrainMaterial(1) != nullptr, c._material) << c._name;
    int32_t reports = 0;
    for (const std::string &line : frame.Reports())
      reports += line == BimpasReport;
    EXPECT_EQ(reports, c._report ? 1 : 0) << c._name;
  }
  // The same file in capitals, or set twice, is one material of the bank; prepared for the
  // terrain with the landscape's shadow flag.
  _land.SetTerrainMaterial(1, "data\\grass.qzmat");
  _land.SetTerrainMaterial(2, "Data\\GRASS.qzmat");
  ASSERT_NE(_land.GetTerrainMaterial(1), nullptr);
  EXPECT_EQ(_land.GetTerrainMaterial(1), _land.GetTerrainMaterial(2));
  EXPECT_TRUE(_land.GetTerrainMaterial(1)->IsLoaded());
  EXPECT_NE(_land.GetTerrainMaterial(1)->_renderFlags & 4u, 0u);
  EXPECT_STREQ(_land.GetTerrainMaterial(1)->GetName().Text(), "data\\grass.qzmat");
}

TEST_F(TerrainMaterialSlotsTest, TheTableGrowsToTheIndexAndEntryZeroIsNeverFilled)
{
  _land.SetTerrainMaterial(0, "data\\grass.qzmat");
  EXPECT_EQ(_land.GetTerrainMaterialCount(), 1);
  EXPECT_EQ(_land.GetTerrainMaterial(0), nullptr);
  _land.SetTerrainMaterial(2, "data\\sand.qzmat");
  ASSERT_EQ(_land.GetTerrainMaterialCount(), 3);
  _land.SetTerrainMaterial(7, "data\\grass.qzmat");
  ASSERT_EQ(_land.GetTerrainMaterialCount(), 8);
  for (int32_t i = 3; i < 7; i++)
    EXPECT_EQ(_land.GetTerrainMaterial(i), nullptr) << i;
  EXPECT_NE(_land.GetTerrainMaterial(2), nullptr);
  EXPECT_NE(_land.GetTerrainMaterial(7), nullptr);
  // A later name that fills nothing releases the entry's material.
  _land.SetTerrainMaterial(7, "data\\grass");
  EXPECT_EQ(_land.GetTerrainMaterial(7), nullptr);
  // A new world's configuration empties the table down to the empty entry 0.
  _land.InitWorldConfig(nullptr);
  EXPECT_EQ(_land.GetTerrainMaterialCount(), 1);
  EXPECT_EQ(_land.GetTerrainMaterial(0), nullptr);
}

TEST_F(TerrainMaterialSlotsTest, CellTexturesAreCheckedAgainstTheTableAndCellMaterialTakesZThenX)
{
  _land.SetTerrainMaterial(1, "data\\grass.qzmat");
  _land.SetTerrainMaterial(2, "data\\sand.qzmat");
  TexMaterial *grass = _land.GetTerrainMaterial(1);
  TexMaterial *sand = _land.GetTerrainMaterial(2);
  _land.SetCellTexture(2, 5, 2);
  EXPECT_EQ(_land.GetTextureIndexGrid().Get(2, 5), 2);
  EXPECT_EQ(_land.CellMaterial(/*z=*/5, /*x=*/2), sand);
  EXPECT_EQ(_land.CellMaterial(/*z=*/2, /*x=*/5), nullptr); // entry 0: empty
  EXPECT_EQ(_land.CellMaterial(-1, 0), nullptr);           // outside the grid
  struct Case
  {
    int32_t _x, _z, _index;
    const char *_log; // empty when accepted
  };
  const Case cases[] = {
      {2, 5, 1, ""},
      {2, 5, 3, "Bad Texture on (2,5) ID 3"}, // the material count
      {2, 5, 0, "Bad Texture on (2,5) ID 0"}, // an empty entry
      {2, 5, -1, "Bad Texture on (2,5) ID -1"},
      {40, 5, 1, "Bad Texture on (40,5) ID 1"}, // outside the grid
  };
  for (const Case &c : cases)
  {
    CaptureAppFrame frame;
    _land.SetCellTexture(c._x, c._z, c._index);
    std::vector<std::string> expected;
    if (*c._log)
      expected.push_back(c._log);
    EXPECT_EQ(frame.Logs(), expected) << c._index;
    EXPECT_EQ(_land.CellMaterial(5, 2), grass) << c._index; // the accepted first case stays
  }
}

TEST_F(TerrainMaterialSlotsTest, MaterialFilesArePreloadedOnlyWhenTheyCanBeOpenedSafely)
{
  EXPECT_TRUE(_land.PreloadMaterialFile("data\\grass"));          // no dot: nothing to read
  EXPECT_FALSE(_land.PreloadMaterialFile("data\\missing.qzmat")); // cannot be opened
  std::ofstream("outside.qzmat") << "x";
  std::filesystem::create_directory("inner");
  std::filesystem::current_path("inner");
  EXPECT_FALSE(_land.PreloadMaterialFile("..\\outside.qzmat")); // leaves the content folders
  std::filesystem::current_path("..");
}
