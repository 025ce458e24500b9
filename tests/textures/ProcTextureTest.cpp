// Procedural textures: the name grammar and its limits, the kinds of colours, the pixels of
// the generators, their argument checks, and what the factory answers.
#include "tests/support/CaptureAppFrame.h"
#include "textures/TextureSourceProc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace ProcTextureTestFile
{

struct GrammarCase
{
  std::string _name;
  int32_t _type;
  int32_t _width, _height, _levels, _format;
  const char *_arguments;
};

TEST(ProcTextureTest, NameGrammar)
{
  const int32_t none = ProcNoType;
  const GrammarCase cases[] = {
      {"#(argb,64,64,5)point()", ProcPoint, 64, 64, 5, PacARGB8888, ""},
      {"#(ARGB,8,8,1)POINT()", ProcPoint, 8, 8, 1, PacARGB8888, ""},
      {"#(ai,16,1,1)fresnel()", ProcFresnel, 16, 1, 1, PacAI88, ""},
      {"#(i,4096,2,13)Irradiance(2)", ProcIrradiance, 4096, 2, 13, PacAI88, "2"},
      // Text after the closing parenthesis is not looked at.
      {"#(rgb,8,8,1)color(1,0,0,1) and more", ProcColor, 8, 8, 1, PacARGB8888, "1,0,0,1"},
      {"#(a,2,2,1)color(" + std::string(63, '1') + ")", ProcColor, 2, 2, 1, PacAI88, nullptr},
      {"#(argb,4,4,4)point()", none, 0, 0, 0, 0, nullptr},     // 4 < 2^3
      {"#(argb,6,4,1)point()", none, 0, 0, 0, 0, nullptr},     // 6 is no power of two
      {"#(argb,8192,8,1)point()", none, 0, 0, 0, 0, nullptr},  // above 4096
      {"#(argb,65536,65536,17)point()", none, 0, 0, 0, 0, nullptr},
      {"#(argb,8,8,0)point()", none, 0, 0, 0, 0, nullptr},
      {"#(argb,-8,8,1)point()", none, 0, 0, 0, 0, nullptr},    // numbers start with a digit
      {"#(argb,8,8,1)point(", none, 0, 0, 0, 0, nullptr},      // no closing parenthesis
      {"#(argb,8,8,1)point", none, 0, 0, 0, 0, nullptr},
      {"#(xyz,8,8,1)point()", none, 0, 0, 0, 0, nullptr},
      {"#(argb,8,8,1)sparkle()", none, 0, 0, 0, 0, nullptr},
      {"#argb,8,8,1)point()", none, 0, 0, 0, 0, nullptr},
      {"#(argb,8,8)point()", none, 0, 0, 0, 0, nullptr},
      {"#(a,2,2,1)color(" + std::string(64, '1') + ")", none, 0, 0, 0, 0, nullptr},
      {"#", none, 0, 0, 0, 0, nullptr},
  };
  for (const GrammarCase &c : cases)
  {
    ProcTextureParams params;
    ASSERT_EQ(ParseProcTextureName(c._name.c_str(), params), c._type) << c._name;
    EXPECT_EQ(GetTextureSourceProcFactory().CanOpen(c._name.c_str()), c._type != none) << c._name;
    if (c._type == none)
      continue;
    EXPECT_EQ(params._width, c._width) << c._name;
    EXPECT_EQ(params._height, c._height) << c._name;
    EXPECT_EQ(params._mipmapCount, c._levels) << c._name;
    EXPECT_EQ(params._format, c._format) << c._name;
    if (c._arguments)
    {
      EXPECT_STREQ(params._arguments.Text() ? params._arguments.Text() : "", c._arguments) << c._name;
    }
  }
}

struct SourceCase
{
  const char *_name;
  bool _created;
  int32_t _kind;
  int32_t _levels;
  int32_t _width, _height;
};

TEST(ProcTextureTest, SourcesWithTheirKindsAndChains)
{
  const SourceCase cases[] = {
      {"#(argb,1,1,1)color(0.5,0.5,1,1)", true, TextureKindNormal, 1, 1, 1},
      {"#(argb,1,1,1)color(0.5,0.5,0.5,1)", true, TextureKindDetail, 1, 1, 1},
      {"#(argb,1,1,1)color(1,1,1,1)", true, TextureKindSky, 1, 1, 1},
      {"#(argb,1,1,1)color(0,0,0,0)", true, TextureKindMacro, 1, 1, 1},
      {"#(argb,1,1,1)color(1,0,1,1)", true, TextureKindSpecular, 1, 1, 1},
      {"#(argb,1,1,1)color(0,1,0,0.2)", true, TextureKindColor, 1, 1, 1},
      // A suffix word gives the kind; the colour is always 1 x 1 with one level.
      {"#(argb,8,8,3)color(0.5,0.5,1,1,NOHQ)", true, TextureKindNormal, 1, 1, 1},
      {"#(argb,8,8,3)color(1,0,0,1,lco)", true, TextureKindSky, 1, 1, 1},
      {"#(argb,8,8,3)color(0.5,0.5,1,1,CO)", true, TextureKindColor, 1, 1, 1},
      {"#(argb,8,8,3)color(.5,.5,.5,1)", false, 0, 0, 0, 0},
      {"#(argb,8,8,3)color(-1,0,0,1)", false, 0, 0, 0, 0},
      {"#(argb,8,8,3)color(1,0,0)", false, 0, 0, 0, 0},
      {"#(argb,64,64,5)point()", true, TextureKindDetail, 5, 64, 64},
      {"#(ai,16,8,3)perlinnoise(1,2,0,1)", true, TextureKindDetail, 3, 16, 8},
      {"#(ai,16,8,3)perlinnoise(1,2,0)", false, 0, 0, 0, 0},
      {"#(ai,32,32,1)irradiance(8)", true, TextureKindLighting, 1, 32, 32},
      {"#(ai,32,32,1)irradiance(8,1)", false, 0, 0, 0, 0},
      {"#(ai,64,4,2)fresnel(1.5,2)", true, TextureKindLighting, 1, 64, 1},
      {"#(ai,16,1,1)fresnel(1.5)", false, 0, 0, 0, 0},
      {"#(ai,16,2,1)fresnelglass()", true, TextureKindLighting, 1, 16, 1},
      {"#(ai,16,16,1)treecrown(0.5)", true, TextureKindTreeCrown, 1, 16, 16},
      {"#(ai,16,16,1)treecrownamb(0.5)", true, TextureKindTreeCrown, 1, 16, 16},
      {"#(ai,16,16,1)waterirradiance(2)", true, TextureKindLighting, 1, 16, 16},
      // Dither: the levels follow from the larger side alone.
      {"#(ai,8,4,1)dither(0,255)", true, TextureKindDither, 4, 8, 8},
  };
  for (const SourceCase &c : cases)
  {
    MipmapLevel levels[10];
    std::unique_ptr<ITextureSource> source(GetTextureSourceProcFactory().Create(c._name, levels, 10));
    ASSERT_EQ(bool(source), c._created) << c._name;
    if (!source)
      continue;
    EXPECT_EQ(source->GetTextureKind(), c._kind) << c._name;
    EXPECT_EQ(GetTextureSourceProcFactory().GetTextureKind(c._name), c._kind) << c._name;
    ASSERT_EQ(source->GetMipmapCount(), c._levels) << c._name;
    EXPECT_EQ(levels[0]._width, c._width) << c._name;
    EXPECT_EQ(levels[0]._height, c._height) << c._name;
  }
  // A name that does not parse: kind 0 and filter 1.
  EXPECT_EQ(GetTextureSourceProcFactory().GetTextureKind("#(argb,3,3,1)point()"), TextureKindColor);
  EXPECT_EQ(GetTextureSourceProcFactory().GetMaxFilter("#(argb,3,3,1)point()"), 1);
  EXPECT_EQ(GetTextureSourceProcFactory().GetMaxFilter("#(argb,4,4,1)point()"), 2);
}

// The level of a source as 16-bit (AI88) or 32-bit values, rows without gaps.
std::vector<uint32_t> Level(const ITextureSource &source, int32_t width, int32_t height, int32_t format,
                            bool *ok = nullptr)
{
  MipmapLevel mip;
  mip._width = int16_t(width);
  mip._height = int16_t(height);
  mip._srcFormat = mip._dstFormat = uint8_t(format);
  int32_t bytes = format == PacARGB8888 ? 4 : 2;
  mip._pitch = int16_t(width * bytes);
  std::vector<uint8_t> data(size_t(width * height * bytes), 0xAB);
  bool result = source.GetMipmapData(data.data(), mip, 0);
  if (ok)
    *ok = result;
  std::vector<uint32_t> values;
  for (size_t i = 0; i < data.size(); i += size_t(bytes))
  {
    uint32_t v = 0;
    for (int32_t b = bytes - 1; b >= 0; b--)
      v = v << 8 | data[i + size_t(b)];
    values.push_back(v);
  }
  return values;
}

std::unique_ptr<ITextureSource> Make(const char *name)
{
  MipmapLevel levels[16];
  return std::unique_ptr<ITextureSource>(GetTextureSourceProcFactory().Create(name, levels, 16));
}

TEST(ProcTextureTest, DitherPattern)
{
  auto source = Make("#(ai,4,4,1)dither(0,255)");
  ASSERT_TRUE(source);
  std::vector<uint32_t> expected;
  for (uint32_t v : {7, 135, 39, 167, 199, 71, 231, 103, 55, 183, 23, 151, 247, 119, 215, 87})
    expected.push_back(v << 8 | v);
  EXPECT_EQ(Level(*source, 4, 4, PacAI88), expected);
  EXPECT_EQ(source->GetAverageColor(), 0x7F7F7F7Fu);
}

TEST(ProcTextureTest, IrradianceTables)
{
  auto source = Make("#(ai,4,4,1)irradiance(2)");
  ASSERT_TRUE(source);
  std::vector<uint32_t> level = Level(*source, 4, 4, PacAI88);
  for (int32_t y = 0; y < 4; y++)
    EXPECT_EQ(level[size_t(y * 4)], 0u) << y;
  EXPECT_EQ(level[15], 0xFFFFu);
  EXPECT_EQ(level[7], 0x1CFFu); // row (1/3)^2 x 255 = 28, column 255
  EXPECT_EQ(Level(*source, 4, 4, PacARGB8888)[15], 0xFFFFFFFFu);
}

TEST(ProcTextureTest, ColourPixelsPerFormat)
{
  auto source = Make("#(argb,1,1,1)color(1,0.5,0,0.5)");
  ASSERT_TRUE(source);
  EXPECT_EQ(source->GetAverageColor(), 0x80FF8000u);
  EXPECT_EQ(Level(*source, 2, 1, PacARGB8888), (std::vector<uint32_t>{0x80FF8000u, 0x80FF8000u}));
  // Grey (0.299 + 0.587 x 0.5) x 255 = 151.07.
  EXPECT_EQ(Level(*source, 1, 1, PacAI88), (std::vector<uint32_t>{0x8097u}));
  EXPECT_EQ(Level(*source, 1, 1, PacARGB4444), (std::vector<uint32_t>{0x8F80u}));
  EXPECT_EQ(Level(*source, 1, 1, PacARGB1555), (std::vector<uint32_t>{0x7E00u}));
  EXPECT_TRUE(source->IsAlpha());
  EXPECT_FALSE(source->IsAlphaNonOpaque());
}

TEST(ProcTextureTest, UnsupportedDestinationFailsWithZeros)
{
  for (const char *name : {"#(argb,1,1,1)color(1,1,1,1)", "#(argb,4,4,1)point()", "#(ai,4,4,1)dither(0,9)"})
  {
    CaptureAppFrame capture;
    auto source = Make(name);
    ASSERT_TRUE(source) << name;
    bool ok = true;
    EXPECT_EQ(Level(*source, 4, 4, PacDXT5, &ok), std::vector<uint32_t>(16, 0u)) << name;
    EXPECT_FALSE(ok) << name;
    ASSERT_FALSE(capture.Logs().empty()) << name;
    EXPECT_EQ(capture.Logs()[0], "Unsupported format") << name;
  }
}

TEST(ProcTextureTest, FresnelArgumentsAndMessages)
{
  {
    CaptureAppFrame capture;
    auto source = Make("#(ai,16,1,1)fresnel()");
    ASSERT_TRUE(source);
    auto *fresnel = static_cast<TextureSourceFresnel *>(source.get());
    EXPECT_FLOAT_EQ(fresnel->GetN(), 0.96977f);
    EXPECT_FLOAT_EQ(fresnel->GetK(), 0.0118f);
    std::vector<uint32_t> row = Level(*source, 16, 1, PacAI88);
    for (uint32_t v : row)
      EXPECT_EQ(v & 0xFF, 0u);
    EXPECT_TRUE(capture.Reports().empty());
  }
  {
    CaptureAppFrame capture;
    auto source = Make("#(ai,16,1,1)fresnel(0,0)");
    ASSERT_TRUE(source);
    EXPECT_EQ(capture.Reports(), (std::vector<std::string>{"Fresnel n must be >0, given n=0,k=0",
                                                           "Fresnel k must be >0, given n=0.001,k=0"}));
    Level(*source, 16, 1, PacARGB8888);
  }
  {
    CaptureAppFrame capture;
    auto source = Make("#(argb,32,1,1)fresnelglass(0)");
    ASSERT_TRUE(source);
    EXPECT_EQ(capture.Reports(), (std::vector<std::string>{"Glass refraction index must be >0, given 0"}));
    EXPECT_FLOAT_EQ(static_cast<TextureSourceFresnelGlass *>(source.get())->GetParameter(), 0.001f);
    Level(*source, 32, 1, PacARGB8888);
  }
}

TEST(ProcTextureTest, OnePixelSidesUseCoordinateZero)
{
  for (const char *name : {"#(ai,1,1,1)point()", "#(ai,1,1,1)irradiance(2)", "#(ai,1,1,1)waterirradiance(2)",
                           "#(ai,1,1,1)treecrown(2)", "#(ai,1,1,1)treecrownamb(2)", "#(ai,1,1,1)fresnelglass()",
                           "#(ai,1,1,1)fresnel()"})
  {
    auto source = Make(name);
    ASSERT_TRUE(source) << name;
    bool ok = false;
    Level(*source, 1, 1, PacAI88, &ok);
    EXPECT_TRUE(ok) << name;
  }
  // Point at the single pixel: distance sqrt(2) from the centre, alpha 0.
  EXPECT_EQ(Level(*Make("#(ai,1,1,1)point()"), 1, 1, PacAI88), (std::vector<uint32_t>{0x00FFu}));
  // Point 3 x 3: the centre is opaque.
  EXPECT_EQ(Level(*Make("#(argb,4,4,1)point()"), 3, 3, PacARGB8888)[4], 0xFFFFFFFFu);
}

TEST(ProcTextureTest, RandomTestIsReproducible)
{
  TextureSourceRandomTest source(8, 8, 1, PacAI88);
  std::vector<uint32_t> first = Level(source, 8, 8, PacAI88);
  EXPECT_EQ(Level(source, 8, 8, PacAI88), first);
  EXPECT_NE(first[1], first[2]);
  for (uint32_t v : first)
    EXPECT_EQ(v & 0xFF, 0u);
  EXPECT_EQ(source.GetTextureKind(), TextureKindRandom);
}

TEST(ProcTextureTest, PerlinNoiseStaysInsideItsRange)
{
  std::unique_ptr<TextureSourcePerlin> source(CreatePerlinTextureSource(16, 16, 1, 4, 4, 0.25f, 0.75f));
  std::vector<uint32_t> level = Level(*source, 16, 16, PacAI88);
  uint32_t low = 255, high = 0;
  for (uint32_t v : level)
  {
    EXPECT_EQ(v >> 8, v & 0xFF);
    low = std::min(low, v & 0xFF);
    high = std::max(high, v & 0xFF);
  }
  EXPECT_GE(low, 63u);
  EXPECT_LE(high, 192u);
  EXPECT_LT(low, high);
}

} // namespace ProcTextureTestFile
