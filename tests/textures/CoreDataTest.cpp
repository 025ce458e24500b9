// The core textures and materials preloaded at start-up from the core config, and their
// release at shut-down.
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "tests/app/EngineFixture.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "textures/AbstractTextBank.h"
#include "textures/TextBank.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

class CoreDataTest : public EngineFixture
{
protected:
  void TearDown() override
  {
    ReleaseCoreData();
    EngineFixture::TearDown();
  }

  // The core config with every entry of the preload; flare is the flare pattern.
  static std::string Config(const std::string &flare)
  {
    std::string cursors;
    for (const char *key : {"tactical", "attack", "move", "selectOver", "getin", "watch", "iconBoardOut",
                            "unitUnconscious", "iconComplex", "aim", "weapon", "select_target", "lock_target",
                            "gunner_lock", "outArrow"})
      cursors += std::string(key) + " = \"\\UI\\Cursor_" + key + "\"; ";
    return "class CfgCoreData { textureHalf = \"data\\half.paa\"; textureBlack = \"data\\black.paa\";"
           " textureZero = \"\"; textureDefault = \"Data\\Default\"; textureLine = \"data\\line.paa\";"
           " textureLine3D = \"data\\line3d.paa\"; textureTrack = \"data\\track.paa\";"
           " textureTrackFour = \"data\\track4.paa\"; eyeFlare = \"data\\eye.paa\"; maskTextureFlare = \"" +
           flare +
           "\"; };\n"
           "class CfgInGameUI { imageCornerElement = \"ui\\corner\"; class Cursor { " +
           cursors +
           "};"
           " class Compass { texture0 = \"UI\\Compass0\"; texture90 = \"ui\\c90.paa\"; texture180 = \"ui\\c180.paa\";"
           " texture270 = \"ui\\c270.paa\"; }; };\n"
           "class CfgWrapperUI { class Background { texture = \"ui\\bg\"; }; class TitleBar { texture = \"ui\\title\"; };"
           " class GroupBox2 { texture = \"ui\\box\"; }; };\n"
           "class CfgWorlds { eastSign = \"s\\east\"; westSign = \"s\\west\"; guerrilaSign = \"s\\guer\";"
           " eastFlag = \"s\\eastf\"; westFlag = \"s\\westf\"; guerrilaFlag = \"s\\guerf\"; };\n";
  }

  static std::string Name(int32_t index)
  {
    Texture *texture = GetPreloadedTexture(index);
    return texture ? texture->GetName().Text() : "<null>";
  }
};

TEST_F(CoreDataTest, PreloadFillsTheTableOnce)
{
  ASSERT_EQ(ParseConfigText(GetGameConfig(), Config("data\\flare_%02d.paa")), 0);
  CaptureAppFrame capture;
  PreloadCoreData(true);
  EXPECT_TRUE(capture.Logs().empty());
  EXPECT_TRUE(capture.Reports().empty());
  ASSERT_EQ(PreloadedTextures().Size(), CoreTextureCount);
  EXPECT_EQ(Name(0), "<null>");
  EXPECT_EQ(Name(3), "<null>"); // an empty name
  EXPECT_EQ(Name(4), "Data\\Default");
  EXPECT_EQ(DefaultTextureLink().GetLink(), GetPreloadedTexture(4));
  EXPECT_EQ(Name(7), "ui\\cursor_tactical.paa");
  EXPECT_EQ(Name(21), "ui\\cursor_outarrow.paa");
  EXPECT_EQ(Name(34), "UI\\Compass0");
  EXPECT_EQ(Name(23), "ui\\bg.paa");
  EXPECT_EQ(Name(33), "s\\guerf.paa");
  EXPECT_EQ(Name(38), "data\\eye.paa");
  std::set<std::string> flares;
  for (int32_t i = 0; i < CoreTextureFlareCount; i++)
    flares.insert(Name(CoreTextureFlareFirst + i));
  EXPECT_EQ(flares.size(), size_t(CoreTextureFlareCount));
  EXPECT_EQ(Name(CoreTextureFlareFirst + 15), "data\\flare_15.paa");
  EXPECT_EQ(GetPreloadedTexture(CoreTextureCount), nullptr);

  // A second preload changes nothing; a preloaded name is found, a new one appended once.
  Texture *before = GetPreloadedTexture(7);
  PreloadCoreData(true);
  EXPECT_EQ(GetPreloadedTexture(7), before);
  EXPECT_EQ(FindOrLoadPreloadedTexture(InternedString("ui\\cursor_tactical.paa")), before);
  Texture *extra = FindOrLoadPreloadedTexture(InternedString("ui\\extra.paa"));
  EXPECT_EQ(FindOrLoadPreloadedTexture(InternedString("ui\\extra.paa")), extra);
  EXPECT_EQ(PreloadedTextures().Size(), CoreTextureCount + 1);
}

TEST_F(CoreDataTest, FlarePatternMustTakeExactlyOneNumber)
{
  struct Case
  {
    const char *_pattern;
    const char *_flare3; // name of flare 3, "<null>" when refused
  };
  const Case cases[] = {
      {"f%d.paa", "f3.paa"},       {"f%-3i.paa", "f3  .paa"}, {"100%%_%x.paa", "100%_3.paa"},
      {"f%s.paa", "<null>"},       {"f%d%d.paa", "<null>"},   {"f.paa", "<null>"},
      {"f%n%d.paa", "<null>"},     {"f%*d.paa", "<null>"},
  };
  for (const Case &c : cases)
  {
    ASSERT_EQ(ParseConfigText(GetGameConfig(), Config(c._pattern)), 0) << c._pattern;
    CaptureAppFrame capture;
    PreloadCoreData(true);
    EXPECT_EQ(Name(CoreTextureFlareFirst + 3), c._flare3) << c._pattern;
    EXPECT_EQ(capture.Reports().size(), std::string(c._flare3) == "<null>" ? 1u : 0u) << c._pattern;
    ReleaseCoreData();
  }
}

TEST_F(CoreDataTest, CoreMaterialsAndRelease)
{
  ASSERT_EQ(ParseConfigText(GetGameConfig(), Config("f%d")), 0);
  PreloadCoreData(false);
  EXPECT_EQ(Name(5), "data\\line.paa");
  EXPECT_EQ(Name(7), "<null>"); // not a full preload
  ASSERT_EQ(CoreMaterials().Size(), CoreMaterialCount);
  EXPECT_EQ(GetCoreMaterial(CoreMaterialCount), nullptr);
  struct Case
  {
    const char *_vs, *_ps;
    int32_t _mainLight, _fog;
    bool _addBlend;
  };
  const Case cases[] = {
      {"ShadowVolume", "White", 1, 0, false}, {"Sprite", "Sprite", 1, 2, false}, {"Sprite", "Sprite", 1, 2, true},
      {"Basic", "NonTL", 0, 0, false},        {"Basic", "NonTLFlare", 1, 0, true}, {"Basic", "White", 0, 0, false},
  };
  for (int32_t i = 0; i < CoreMaterialCount; i++)
  {
    TexMaterial *m = GetCoreMaterial(i);
    EXPECT_EQ(m->GetVertexShaderID(), VertexShaderByName(cases[i]._vs)) << i;
    EXPECT_EQ(m->GetPixelShaderID(), PixelShaderByName(cases[i]._ps)) << i;
    EXPECT_EQ(m->_mainLight, cases[i]._mainLight) << i;
    EXPECT_EQ(m->_fogMode, cases[i]._fog) << i;
    EXPECT_EQ((m->_renderFlags & MaterialRenderAddBlend) != 0, cases[i]._addBlend) << i;
  }
  EXPECT_FLOAT_EQ(GetCoreMaterial(2)->_forcedDiffuse._r, 0.45f);
  EXPECT_FLOAT_EQ(GetCoreMaterial(2)->_emmisive._a, 0.0f);

  Ref<TexMaterial> used = GTexMaterialBank().New("used.rvmat");
  GTexMaterialBank().New("idle.rvmat");
  ReleaseCoreData();
  EXPECT_EQ(CoreMaterials().Size(), 0);
  EXPECT_EQ(PreloadedTextures().Size(), 0);
  // The default texture waits in the cache; the link reads null once the cache frees it.
  ASSERT_NE(DefaultTextureLink().GetLink(), nullptr);
  EXPECT_TRUE(DefaultTextureLink()->IsCached());
  GEngine->TextBank()->ClearCache();
  EXPECT_EQ(DefaultTextureLink().GetLink(), nullptr);
  EXPECT_EQ(GTexMaterialBank().Size(), 1);
  EXPECT_EQ(GTexMaterialBank().Find("used.rvmat"), used.GetRef());
  GTexMaterialBank().Clear();
}

} // namespace
