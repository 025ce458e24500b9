// The material enumerations by name, the render-flag list of a definition, and the texture
// names that load under another extension.
#include "config/ParamArrayValue.h"
#include "config/ParamFile.h"
#include "config/archive/ParamArchive.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "textures/ConvertedTextureName.h"
#include "textures/MaterialNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MaterialNamesTestFile
{

TEST(MaterialNames, ValuesOfNamesInTheirOwnTables)
{
  struct Case
  {
    const EnumName *_table;
    const char *_name;
    int32_t _value;
  } cases[] = {
      {PixelShaderIDNames(), "Normal", 0},         {PixelShaderIDNames(), "Terrain1", 26},
      {PixelShaderIDNames(), "terrain15", 40},     {PixelShaderIDNames(), "TerrainSimple1", 41},
      {PixelShaderIDNames(), "Glass", 56},         {PixelShaderIDNames(), "NormalMapThroughLowEnd", 68},
      {PixelShaderIDNames(), "TerrainGrass15", 83}, {PixelShaderIDNames(), "Crater14", 97},
      {PixelShaderIDNames(), "Crater15", EnumValueNotFound}, {PixelShaderIDNames(), "Sprite", 98},
      {PixelShaderIDNames(), "TreeSN", 120},       {PixelShaderIDNames(), "Road", 62},
      {VertexShaderIDNames(), "TreeAdvTrunk", 32}, {VertexShaderIDNames(), "grass", 3},
      {RenderFlagNames(), "Road", 10},             {RenderFlagNames(), "Road2Pass", EnumValueNotFound},
      {TextureFilterNames(), "Anizotropic2", 4},   {TextureFilterNames(), "Anisotropic2", EnumValueNotFound},
      {UVSourceNames(), "TexShoreAnim", 8},        {MainLightNames(), "MoonHaloObject", 8},
      {FogModeNames(), "fogalpha", 3},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FindEnumValue(c._table, c._name), c._value) << c._name;
  EXPECT_STREQ(PixelShaderName(120), "TreeSN");
  EXPECT_STREQ(PixelShaderName(121), "");
  EXPECT_STREQ(PixelShaderName(-1), "");
  EXPECT_STREQ(RenderFlagName(10), "Road");
  EXPECT_STREQ(RenderFlagName(11), "");
}

TEST(MaterialNames, RenderFlagsLoadByNameAndSaveTheirNames)
{
  CaptureAppFrame frame;
  ParamFile file;
  ASSERT_EQ(ParseConfigText(file, "renderFlags[] = {\"nozwrite\", \"ALPHATEST64\", \"Road2Pass\"};"), 0);
  uint32_t mask = 1u << 4; // loading adds bits, never clears them
  ParamArchive load(file, false, 0);
  EXPECT_EQ(SerializeRenderFlags(load, "renderFlags", mask), 0);
  EXPECT_EQ(mask, (1u << 1) | (1u << 4) | (1u << 8));
  EXPECT_EQ(frame.Reports(), std::vector<std::string>{"Unknown flag Road2Pass"});

  struct Case
  {
    uint32_t _mask;
    std::vector<std::string> _names; // empty: no entry written
    size_t _reports;
  } cases[] = {
      {(1u << 0) | (1u << 10), {"AlwaysInShadow", "Road"}, 0},
      {0, {}, 0},
      {(1u << 12) | (1u << 1), {"NoZWrite"}, 1}, // a bit without a name is skipped
      {1u << 31, {}, 1},
  };
  for (const Case &c : cases)
  {
    frame.Clear();
    ParamFile saved;
    ParamArchive save(saved, true, 0);
    uint32_t value = c._mask;
    EXPECT_EQ(SerializeRenderFlags(save, "renderFlags", value), 0);
    ParamEntryHandle entry = saved.FindEntry("renderFlags");
    std::vector<std::string> names;
    for (int32_t i = 0; entry && i < entry->GetSize(); i++)
      names.push_back((*entry.GetEntry())[i].GetValue().Text());
    EXPECT_EQ(names, c._names) << c._mask;
    EXPECT_EQ(bool(entry), !c._names.empty()) << c._mask;
    EXPECT_EQ(frame.Reports().size(), c._reports) << c._mask;
  }
}

TEST(MaterialNames, TgaAndPngTexturesLoadAsPaa)
{
  struct Case
  {
    const char *_name;
    const char *_loaded;
  } cases[] = {
      {"a\\b.tga", "a\\b.paa"},       {"data\\x.png", "data\\x.paa"}, {"a\\b.TGA", "a\\b.TGA"},
      {"a\\b.tga.jpg", "a\\b.tga.jpg"}, {"dir.tga\\file", "dir.tga\\file"}, {"c:x.png", "c:x.paa"},
      {"", ""},                       {"a\\b.tgax", "a\\b.tgax"},     {"plain.tga", "plain.paa"},
  };
  for (const Case &c : cases)
    EXPECT_STREQ(ConvertedTextureName(RefString(c._name)).Text(), c._loaded) << c._name;
  RefString kept("a\\b.jpg");
  EXPECT_EQ(ConvertedTextureName(kept).GetBlock(), kept.GetBlock()); // not copied
  std::string longName(3000, 'd');
  EXPECT_EQ(std::string(ConvertedTextureName(RefString((longName + ".png").c_str())).Text()), longName + ".paa");
}

// Records warnings with their level.
struct MaterialNamesWarnings : CaptureAppFrame
{
  void WarningText(int32_t level, const char *text) override { _warnings.push_back(std::to_string(level) + " " + text); }
  std::vector<std::string> _warnings;
};

TEST(MaterialNames, DefaultFileMakeHookRefuses)
{
  MaterialNamesWarnings frame;
  EXPECT_EQ(GetFileMakeFunctions()->Make("x\\y.paa"), -1);
  EXPECT_EQ(frame._warnings, std::vector<std::string>{"3 Make not available (requested by 'x\\y.paa')"});
}

} // namespace MaterialNamesTestFile
