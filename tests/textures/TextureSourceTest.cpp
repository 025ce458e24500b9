// Texture names and their sources: the factory and kind a name gets, the detail limit per
// kind, the mipmap chain of computed sources, and internet addresses.
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/TextureFileBuilder.h"
#include "textures/TextureSource.h"
#include "textures/TextureSourcePac.h"
#include "textures/TextureSourceProc.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

namespace TextureSourceTestFile
{

enum class Factory
{
  None,
  File,
  Procedural
};

struct NameCase
{
  const char *_name;
  Factory _factory;
  int32_t _kind;
  const char *_report; // the report line, or null
};

TEST(TextureSourceTest, NameGivesFactoryAndKind)
{
  const NameCase cases[] = {
      {"data\\tex_co.paa", Factory::File, TextureKindColor, nullptr},
      // Suffixes compare case-sensitively: "_CO." falls to the default.
      {"data\\tex_CO.paa", Factory::File, TextureKindColor, nullptr},
      {"data\\tree_no.paa", Factory::File, TextureKindNormal, nullptr},
      {"data\\grass_detail.pac", Factory::File, TextureKindDetail, nullptr},
      {"c:sky_sky.paa", Factory::File, TextureKindSky, nullptr},
      {"data\\road_lco.paa", Factory::File, TextureKindSky, nullptr},
      // Terrain segment textures are colour maps.
      {"s_012_034_lco.paa", Factory::File, TextureKindColor, nullptr},
      {"land\\s_012_034_lco.paa", Factory::File, TextureKindColor, nullptr},
      {"x_s_12_034_lco.paa", Factory::File, TextureKindSky, nullptr},
      {"TEX.PAA", Factory::File, TextureKindColor, nullptr},
      {"data\\plain.pac", Factory::File, TextureKindColor, nullptr},
      {"tex.tga", Factory::None, 0, "Unrecognized texture type '.tga': 'tex.tga'"},
      {"data\\nodot", Factory::None, 0, "Unrecognized texture type '': 'data\\nodot'"},
      // A procedural name is never looked at as a file name, dots and all.
      {"#(argb,8,8,3)color(1,0,0,1)", Factory::Procedural, TextureKindSpecular, nullptr},
      // A procedural name that does not parse: kind 0.
      {"#(argb,8,8,3)nothing()", Factory::Procedural, TextureKindColor, nullptr},
  };
  for (const NameCase &c : cases)
  {
    CaptureAppFrame capture;
    ITextureSourceFactory *factory = SelectTextureSourceFactory(c._name);
    switch (c._factory)
    {
    case Factory::None:
      EXPECT_EQ(factory, nullptr) << c._name;
      break;
    case Factory::File:
      EXPECT_EQ(factory, &GetTextureSourcePacFactory()) << c._name;
      break;
    case Factory::Procedural:
      EXPECT_EQ(factory, &GetTextureSourceProcFactory()) << c._name;
      break;
    }
    if (factory)
    {
      EXPECT_EQ(factory->GetTextureKind(c._name), c._kind) << c._name;
    }
    std::vector<std::string> reports;
    if (c._report)
      reports.push_back(c._report);
    EXPECT_EQ(capture.Reports(), reports) << c._name;
  }
  EXPECT_EQ(SelectTextureSourceFactory(nullptr), nullptr);
}

TEST(TextureSourceTest, KindLimitHoldsForColourAndSkyMapsOnly)
{
  std::string bytes = BuildTextureFile({._formatWord = 0x4444, ._levels = {{8, 8, LzwPack(std::string(128, 'a'))}}});
  const std::pair<const char *, float> cases[] = {
      {"a_co.paa", 512.0f}, {"a_sky.paa", 512.0f}, {"a_no.paa", FLT_MAX}, {"a.paa", 512.0f}};
  for (auto [name, limit] : cases)
  {
    TextureSourcePacMem source(new TextureBytesSupplier(bytes), name);
    MipmapLevel levels[4];
    ASSERT_TRUE(source.Init(levels, 4)) << name;
    EXPECT_EQ(source.GetKindLimit(512.0f), limit) << name;
  }
  MipmapLevel levels[4];
  std::unique_ptr<ITextureSource> procedural(
      GetTextureSourceProcFactory().Create("#(argb,8,8,1)point()", levels, 4));
  ASSERT_TRUE(procedural);
  EXPECT_EQ(procedural->GetKindLimit(512.0f), FLT_MAX);
}

TEST(TextureSourceTest, NameThatCouldLeaveTheContentFoldersIsAMissingFile)
{
  TextureSourcePacFactory &factory = GetTextureSourcePacFactory();
  for (const char *name : {"..\\data\\tex_co.paa", "\\etc\\tex.paa", "/etc/tex.paa", "data\\..\\..\\x.pac"})
  {
    MipmapLevel levels[4];
    EXPECT_FALSE(factory.CanOpen(name)) << name;
    EXPECT_EQ(factory.Create(name, levels, 4), nullptr) << name;
    EXPECT_FALSE(factory.PreloadHeader(name, nullptr, nullptr)) << name;
  }
}

struct ChainCase
{
  int32_t _width, _height, _count, _format, _max;
  std::vector<std::pair<int32_t, int32_t>> _sizes;
};

TEST(TextureSourceTest, ComputedChainHalvesUntilASideIsOneOrADxtSideBelowFive)
{
  const ChainCase cases[] = {
      {16, 8, 10, PacARGB8888, 10, {{16, 8}, {8, 4}, {4, 2}, {2, 1}}},
      {64, 64, 10, PacDXT5, 10, {{64, 64}, {32, 32}, {16, 16}, {8, 8}, {4, 4}}},
      {64, 64, 2, PacAI88, 10, {{64, 64}, {32, 32}}},
      {64, 64, 10, PacAI88, 3, {{64, 64}, {32, 32}, {16, 16}}},
      {64, 64, 10, PacAI88, 0, {}},
  };
  for (const ChainCase &c : cases)
  {
    MipmapLevel levels[10];
    int32_t n = WriteSimpleMipmapChain(levels, c._max, c._width, c._height, c._count, c._format);
    ASSERT_EQ(n, int32_t(c._sizes.size())) << c._width << "x" << c._height;
    for (int32_t i = 0; i < n; i++)
    {
      EXPECT_EQ(levels[i]._width, c._sizes[i].first);
      EXPECT_EQ(levels[i]._height, c._sizes[i].second);
      EXPECT_EQ(levels[i]._srcFormat, c._format);
      EXPECT_EQ(levels[i]._dstFormat, c._format);
      EXPECT_EQ(levels[i]._start, -1);
    }
  }
  EXPECT_EQ(WriteSimpleMipmapChain(nullptr, 10, 16, 16, 10, PacAI88), 0);
}

TEST(TextureSourceTest, InternetAddressesByPrefix)
{
  const std::pair<const char *, bool> cases[] = {
      {"http://x", true}, {"https://x", true}, {"ftp:", true}, {"gopher:x", true},
      {"HTTP://x", false}, {"file://x", false}, {"http", false}, {"", false},
  };
  for (auto [text, expected] : cases)
    EXPECT_EQ(IsInternetAddress(text), expected) << text;
  EXPECT_FALSE(IsInternetAddress(nullptr));
}

TEST(TextureSourceTest, FormatNames)
{
  EXPECT_STREQ(PacFormatName(PacARGB1555), "ARGB1555");
  EXPECT_STREQ(PacFormatName(PacUnknown), "Unknown");
  EXPECT_STREQ(FormatShortName(PacRGB565), "o565");
  EXPECT_STREQ(FormatShortName(PacAI88), "88");
  EXPECT_STREQ(FormatShortName(11), "xxxx");
}

} // namespace TextureSourceTestFile
