// Texture samplers: the levels kept, the texel a coordinate reads (rounding and wrapping),
// and the empty sampler of a texture that cannot be opened.
#include "tests/app/EngineFixture.h"
#include "tests/support/CaptureAppFrame.h"
#include "textures/TextureSampler.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using TextureSamplerTest = EngineFixture;

// A 64 x 64 DXT1 level: block b of a row has colour 0 red b + 1 (of 31) and colour 1 black,
// and every row of texels picks indices 0, 1, 2, 3, so column 4b is red and 4b + 1 black.
std::string TextureSamplerTestDxt1Level()
{
  std::string data;
  for (int by = 0; by < 16; by++)
  {
    for (int bx = 0; bx < 16; bx++)
    {
      uint16_t c0 = uint16_t((bx + 1) << 11);
      data += char(c0 & 0xFF);
      data += char(c0 >> 8);
      data += std::string(2, '\0');
      data += std::string(4, char(0xE4));
    }
  }
  return data;
}

TEST_F(TextureSamplerTest, SampleRoundsHalvesToEvenAndWraps)
{
  TexFileSpec spec{._formatWord = 0xFF01, ._levels = {{64, 64, TextureSamplerTestDxt1Level()}}};
  WriteBytes("data/height.paa", BuildTextureFile(spec));
  Ref<TextureSampler> sampler = new TextureSampler("data\\height.paa");
  ASSERT_EQ(sampler->GetLevelCount(), 1);
  auto column = [&](int x) { return sampler->Sample((float(x) + 0.5f) / 64.0f, 0.5f, 0); };
  Color red0 = column(0);
  EXPECT_GT(red0._r, 0.0f);
  EXPECT_EQ(red0._a, 1.0f);
  EXPECT_EQ(column(1)._r, 0.0f);
  EXPECT_NE(column(4)._r, red0._r);
  struct Case
  {
    float _u;
    int _column;
  };
  const Case cases[] = {{0.0f, 0}, {1.0f / 64, 0}, {3.0f / 128, 1}, {0.25f, 16}, {1.25f, 16}, {-0.75f, 16}, {1.0f, 0}};
  for (const Case &c : cases)
  {
    Color got = sampler->Sample(c._u, 0.5f, 0);
    Color want = column(c._column);
    EXPECT_EQ(got._r, want._r) << c._u;
    EXPECT_EQ(got._a, want._a) << c._u;
  }
  // A level the sampler lacks, and a coordinate past any integer, read safely.
  Color none = sampler->Sample(0.5f, 0.5f, 3);
  EXPECT_EQ(none._r + none._g + none._b + none._a, 0.0f);
  sampler->Sample(1e30f, -1e30f, 0);
}

TEST_F(TextureSamplerTest, KeepsSixLevels)
{
  std::vector<std::pair<uint16_t, uint16_t>> chain;
  for (int size = 512; size >= 1; size /= 2)
    chain.push_back({uint16_t(size), uint16_t(size)});
  ASSERT_EQ(chain.size(), 10u);
  WriteBytes("data/ten.paa", BuildPaa({._withOffsets = true, ._levels = chain}));
  CaptureAppFrame capture; // the levels' data does not decode: they read as zeros
  Ref<TextureSampler> sampler = new TextureSampler("data\\ten.paa");
  EXPECT_EQ(sampler->GetLevelCount(), TextureSampler::MaxLevels);
  EXPECT_EQ(sampler->GetLevel(5)._width, 16);
  Color zero = sampler->Sample(0.3f, 0.7f, 5);
  EXPECT_EQ(zero._r + zero._g + zero._b + zero._a, 0.0f);
}

TEST_F(TextureSamplerTest, TextureThatCannotBeOpenedGivesOneWarningAndNoLevels)
{
  const std::pair<const char *, const char *> cases[] = {
      {"data\\height.tga", "Warning Message: Unknown sampler texture type data\\height.tga."},
      {"data\\missing.paa", "Warning Message: Unknown sampler texture type data\\missing.paa."},
      {"data\\broken.paa", "Warning Message: Cannot load sampler texture data\\broken.paa."},
  };
  WriteBytes("data/broken.paa", BuildPaa({._offsetsLength = 0x7FFFFFF0, ._levels = {{8, 8}}}));
  for (auto [name, warning] : cases)
  {
    CaptureAppFrame capture;
    Ref<TextureSampler> sampler = new TextureSampler(name);
    EXPECT_EQ(sampler->GetLevelCount(), 0) << name;
    Color none = sampler->Sample(0.5f, 0.5f, 0);
    EXPECT_EQ(none._r + none._a, 0.0f) << name;
    std::vector<std::string> reports = capture.Reports();
    ASSERT_FALSE(reports.empty()) << name;
    EXPECT_EQ(reports.back(), warning) << name;
    EXPECT_EQ(std::count(reports.begin(), reports.end(), std::string(warning)), 1) << name;
  }
}

} // namespace
