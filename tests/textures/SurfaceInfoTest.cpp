// Surface properties read from CfgSurfaces and surface files, and the matching of texture
// names to surfaces by wildcard and file-name patterns.
#include "app/engine/TextBankDummy.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "tests/app/EngineFixture.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

namespace
{

using SurfaceInfoTest = EngineFixture;

// A surface class with the mandatory values the body does not set, so that only the
// case's own lines differ.
std::string SurfaceInfoTestClass(const std::string &name, const std::string &body)
{
  std::string text = "class " + name + " { rough = 0.1; dust = 0.2; impact = \"hitGround\"; ";
  if (body.find("soundEnviron") == std::string::npos)
    text += "soundEnviron = \"grass\"; ";
  if (body.find("isWater") == std::string::npos)
    text += "isWater = 0; ";
  return text + body + " };\n";
}

struct SurfaceMatchCase
{
  const char *_what;
  const char *_surfaces; // bodies of CfgSurfaces
  const char *_texture;
  const char *_expected; // entry name of the surface found, "" for the default surface
};

TEST_F(SurfaceInfoTest, FindSurfaceByPatternFileNameAndFallback)
{
  const std::string exact = SurfaceInfoTestClass("exact", "files = \"grass_co\";");
  const SurfaceMatchCase cases[] = {
      {"file pattern", exact.c_str(), "data\\grass_co.paa", "exact"},
      {"file pattern with star", "files = \"grass_*\";", "data\\grass_co.paa", "s"},
      {"file patterns keep case", "files = \"Grass_co\";", "data\\grass_co.paa", ""},
      {"wildcard pattern ignores case", "pattern = \"*GRASS*\";", "data\\grass_co.paa", "s"},
      {"wildcard pattern covers the whole name", "pattern = \"grass*\";", "data\\grass_co.paa", ""},
      {"six ? after the stem: the stem alone", "files = \"grass??????\";", "data\\grass.paa", "s"},
      {"six ? after the stem: six more", "files = \"grass??????\";", "data\\grass123456.paa", "s"},
      {"six ? after the stem: five more", "files = \"grass??????\";", "data\\grass12345.paa", ""},
      {"forward slashes stay in the base name", "files = \"data/grass_co\";", "data/grass_co.paa", "s"},
      {"a backslash ends the directory", "files = \"grass_co\";", "c:\\x.y\\grass_co.paa", "s"},
      {"default fallback", "files = \"default\";", "data\\rock.paa", "s"},
      {"no fallback", "files = \"sand\";", "data\\rock.paa", ""},
  };
  for (const SurfaceMatchCase &c : cases)
  {
    std::string body = c._surfaces == exact ? exact : SurfaceInfoTestClass("s", c._surfaces);
    ASSERT_EQ(ParseConfigText(GetGameConfig(), "class CfgSurfaces {\n" + body + "};\n"), 0) << c._what;
    TextBankDummy bank;
    bank.LoadSurfaces();
    ASSERT_EQ(bank.NSurfaces(), 1) << c._what;
    SurfaceInfo *found = bank.FindSurface(c._texture);
    ASSERT_NE(found, nullptr) << c._what;
    if (c._expected[0])
      EXPECT_EQ(found, bank.GetSurface(0)) << c._what;
    else
      EXPECT_EQ(found, GetDefaultSurface()) << c._what;
  }
  // The default surface is all zero and has no sound weights.
  EXPECT_EQ(GetDefaultSurface()->_rough, 0.0f);
  EXPECT_EQ(GetDefaultSurface()->GetSoundWeight(0), 0.0f);
  EXPECT_TRUE(GetDefaultSurface()->_name.IsEmpty());
}

TEST_F(SurfaceInfoTest, ValuesOfASurfaceClass)
{
  std::string text = "class CfgSurfaces {\n" +
                     SurfaceInfoTestClass("water", "files = \"water_*\"; isWater = 1; bulletPenetrability = 500;"
                                                   " soundHit = \"Metal_Plate\";") +
                     SurfaceInfoTestClass("hall", "files = \"hall_*\"; soundEnviron = \"HallWAY\"; soundHit = \"thud\";"
                                                  " terrainClutterFactor = 0.5;") +
                     SurfaceInfoTestClass("wood", "files = \"wood_*\"; soundEnviron = \"wood\";") +
                     SurfaceInfoTestClass("Sand", "files = \"sand_*\"; soundEnviron = \"sand\";") +
                     SurfaceInfoTestClass("solid", "files = \"solid_*\"; bulletPenetrability = 0;") + "};\n";
  ASSERT_EQ(ParseConfigText(GetGameConfig(), text), 0);
  CaptureAppFrame capture;
  TextBankDummy bank;
  bank.LoadSurfaces();
  ASSERT_EQ(bank.NSurfaces(), 5);

  SurfaceInfo *water = bank.GetSurface(0);
  EXPECT_EQ(std::string(water->_name.Text()), "#water");
  EXPECT_EQ(std::string(water->_entryName.Text()), "water");
  EXPECT_TRUE(water->_isWater);
  EXPECT_EQ(water->_terrainClutterFactor, 1.0f);
  EXPECT_EQ(water->_bulletPenetration, 2000.0f);
  EXPECT_EQ(water->_soundHit, 4);
  EXPECT_FLOAT_EQ(water->_rough, 0.1f);
  EXPECT_EQ(std::string(water->_impact.Text()), "hitGround");
  EXPECT_EQ(water->GetSoundWeight(SurfaceSoundGrass), 1.0f);

  SurfaceInfo *hall = bank.GetSurface(1);
  EXPECT_EQ(hall->_terrainClutterFactor, 0.5f);
  EXPECT_EQ(hall->_bulletPenetration, 0.0f);
  EXPECT_EQ(hall->_soundHit, 0);
  for (int32_t i = 0; i < SurfaceSoundClassCount; i++)
  {
    EXPECT_EQ(hall->GetSoundWeight(i), i == SurfaceSoundRock ? 1.0f : 0.0f) << i;
    EXPECT_EQ(bank.GetSurface(2)->GetSoundWeight(i), 0.0f) << i;
  }
  EXPECT_EQ(hall->GetSoundWeight(SurfaceSoundClassCount), 0.0f);

  // A penetrability of 0 is impenetrable, reported, not a division by zero.
  EXPECT_EQ(bank.GetSurface(4)->_bulletPenetration, FLT_MAX);

  // Surface names compare without regard to case: a material's "#sand" shares the class's.
  EXPECT_EQ(bank.NewSurfaceInfo("#sand"), bank.GetSurface(3));
  EXPECT_EQ(bank.NSurfaces(), 5);

  std::vector<std::string> reports = capture.Reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0], "Unknown hit sound type in /CfgSurfaces/hall.soundHit");
  EXPECT_NE(reports[1].find("bulletPenetrability"), std::string::npos);
}

TEST_F(SurfaceInfoTest, ClutterFromTheSurfaceCharacter)
{
  std::string text = "class CfgSurfaceCharacters {\n"
                     "  class Five { probability[] = {0.1, 0.2, 0.3, 0.1, 0.1}; };\n"
                     "  class Named { probability[] = {0.5, 0.25}; names[] = {\"GrassA\", \"Bush\", \"Extra\"}; };\n"
                     "};\nclass CfgSurfaces {\n" +
                     SurfaceInfoTestClass("five", "files = \"a\"; character = \"Five\";") +
                     SurfaceInfoTestClass("named", "files = \"b\"; character = \"Named\";") + "};\n";
  ASSERT_EQ(ParseConfigText(GetGameConfig(), text), 0);
  CaptureAppFrame capture;
  TextBankDummy bank;
  bank.LoadSurfaces();
  ASSERT_EQ(bank.NSurfaces(), 2);

  const SurfaceInfo *five = bank.GetSurface(0);
  ASSERT_EQ(five->_clutter.Size(), 4);
  const float sums[] = {0.1f, 0.3f, 0.6f, 0.7f};
  for (int32_t i = 0; i < 4; i++)
  {
    EXPECT_FLOAT_EQ(five->_clutter[i]._probability, sums[i]) << i;
    EXPECT_EQ(std::string(five->_clutter[i]._name.Text()), "type" + std::to_string(i + 1));
    EXPECT_EQ(five->_clutter[i]._index, -1);
  }
  const SurfaceInfo *named = bank.GetSurface(1);
  ASSERT_EQ(named->_clutter.Size(), 2);
  EXPECT_EQ(std::string(named->_clutter[0]._name.Text()), "grassa");
  EXPECT_EQ(std::string(named->_clutter[1]._name.Text()), "bush");
  EXPECT_FLOAT_EQ(named->_clutter[1]._probability, 0.75f);

  EXPECT_EQ(capture.Reports(), (std::vector<std::string>{"Too many clutter types in /CfgSurfaceCharacters/Five/ (5>4)",
                                                         "Default clutter names TypeX used for /CfgSurfaceCharacters/Five/",
                                                         "Clutter names value count different in "
                                                         "/CfgSurfaceCharacters/Named/ (3!=2)"}));
}

TEST_F(SurfaceInfoTest, SurfaceFiles)
{
  WriteBytes("data/mud.cfg", "rough = 0.3; dust = 0.4; soundEnviron = \"mud\"; impact = \"\"; isWater = 0;\n");
  WriteBytes("data/empty.cfg", "\n");
  CaptureAppFrame capture;
  TextBankDummy bank;
  SurfaceInfo *mud = bank.NewSurfaceInfo("data\\mud.cfg");
  EXPECT_FLOAT_EQ(mud->_rough, 0.3f);
  EXPECT_EQ(mud->GetSoundWeight(SurfaceSoundMud), 1.0f);
  EXPECT_EQ(bank.NewSurfaceInfo("DATA\\MUD.CFG"), mud);
  // A missing file, an empty one and a path that leaves the content folders: all zero.
  const char *missing[] = {"data\\none.cfg", "data\\empty.cfg", "..\\outside.cfg"};
  for (const char *name : missing)
  {
    SurfaceInfo *surface = bank.NewSurfaceInfo(name);
    EXPECT_EQ(surface->_rough, 0.0f) << name;
    EXPECT_EQ(std::string(surface->_name.Text()), name);
  }
  EXPECT_EQ(bank.NSurfaces(), 4);
  EXPECT_EQ(capture.Reports(), (std::vector<std::string>{"Cannot load surface info data\\none.cfg",
                                                         "Cannot load surface info data\\empty.cfg",
                                                         "Cannot load surface info ..\\outside.cfg"}));
}

TEST_F(SurfaceInfoTest, NamedTexturesGetTheirSurface)
{
  std::string text = "class CfgSurfaces {\n" + SurfaceInfoTestClass("grass", "files = \"gras_*\";") + "};\n";
  ASSERT_EQ(ParseConfigText(GetGameConfig(), text), 0);
  GEngine->TextBank()->LoadSurfaces();
  Ref<Texture> grass = LoadTexture(InternedString("data\\gras_co.paa"));
  Ref<Texture> rock = LoadTexture(InternedString("data\\rock_co.paa"));
  EXPECT_EQ(grass->GetSurface(), GEngine->TextBank()->GetSurface(0));
  EXPECT_EQ(rock->GetSurface(), GetDefaultSurface());
}

} // namespace

namespace
{

TEST_F(SurfaceInfoTest, HeightMapIsSampledByItsLowerCaseName)
{
  WriteBytes("data/hmap.paa", BuildPaa({._formatWord = 0xFF01, ._levels = {{4, 4}}}));
  std::string text = "class CfgSurfaces {\n" +
                     SurfaceInfoTestClass("high", "files = \"high_*\"; heightMap = \"DATA\\HMap.paa\";") +
                     SurfaceInfoTestClass("flat", "files = \"flat_*\";") + "};\n";
  ASSERT_EQ(ParseConfigText(GetGameConfig(), text), 0);
  TextBankDummy bank;
  bank.LoadSurfaces();
  ASSERT_EQ(bank.NSurfaces(), 2);
  ASSERT_TRUE(bank.GetSurface(0)->_heightMap);
  EXPECT_EQ(bank.GetSurface(0)->_heightMap->GetLevelCount(), 1);
  EXPECT_FALSE(bank.GetSurface(1)->_heightMap);
}

} // namespace
