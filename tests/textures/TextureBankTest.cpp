// The texture bank's rules beyond the server's own suite: the live list, the mip bias,
// numbered series as animated textures, and what the cache and the bank's destruction do
// with them.
#include "app/engine/TextBankDummy.h"
#include "tests/app/EngineFixture.h"
#include "textures/AnimatedTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using TextureBankTest = EngineFixture;

TextBankDummy &TextureBankTestBank() { return *static_cast<TextBankDummy *>(GEngine->TextBank()); }

// Writes data\anim\tex.NN.paa for each number from first to last.
void TextureBankTestSeries(int first, int last)
{
  for (int i = first; i <= last; i++)
  {
    char name[64];
    std::snprintf(name, sizeof name, "data/anim/tex.%02d.paa", i);
    EngineFixture::WriteBytes(name, BuildPaa({._levels = {{4, 4}}}));
  }
}

std::string TextureBankTestFrames(AnimatedTexture *animated)
{
  std::string out;
  for (int32_t i = 0; i < animated->Size(); i++)
    out += std::string(i ? " " : "") + (*animated)[i]->GetName().Text();
  return out;
}

TEST_F(TextureBankTest, LiveListReusesItsFirstEmptyEntry)
{
  Ref<Texture> a = LoadTexture(InternedString("a.paa"));
  Ref<Texture> b = LoadTexture(InternedString("b.paa"));
  Ref<Texture> c = LoadTexture(InternedString("c.paa"));
  a = nullptr; // leaves the live list for the cache
  b = nullptr;
  EXPECT_EQ(TextureBankTestBank().NEntries(), 3);
  Ref<Texture> d = LoadTexture(InternedString("d.paa"));
  Ref<Texture> back = LoadTexture(InternedString("b.paa"));
  EXPECT_EQ(TextureBankTestBank().NEntries(), 3);
  EXPECT_EQ(TextureBankTestBank().CachedCount(2), 1);
  Ref<Texture> e = LoadTexture(InternedString("e.paa"));
  EXPECT_EQ(TextureBankTestBank().NEntries(), 4);
  // An unnamed or empty name asks nothing of the bank.
  EXPECT_FALSE(LoadTexture(InternedString("")));
}

TEST_F(TextureBankTest, MipBiasSetsTheTexelAreaFactor)
{
  const std::pair<float, float> cases[] = {{1, 0.25f}, {0, 1}, {-1, 4}};
  for (auto [bias, factor] : cases)
  {
    TextureBankTestBank().SetMipBias(bias);
    EXPECT_FLOAT_EQ(TextureBankTestBank().GetMipBias(), bias);
    EXPECT_NEAR(TextureBankTestBank().GetTexelAreaFactor(), factor, 1e-5f) << bias;
  }
}

TEST_F(TextureBankTest, CacheAgesReleasesByFrameAndFreesOldestFirst)
{
  TextBankDummy &bank = TextureBankTestBank();
  const int32_t size = Texture::MemoryControlledSize;
  InternedString names[3] = {"x.paa", "y.paa", "z.paa"};
  Texture *released[3] = {};
  struct Step
  {
    char _action; // 'r' release names[_which], 's' frame step, 'f' free one item
    int32_t _which;
    int32_t _counts[3];
    int32_t _freed; // bytes a free gives
  };
  const Step steps[] = {
      {'r', 0, {1, 1, 1}, 0}, {'s', 0, {0, 1, 1}, 0},    {'r', 1, {1, 2, 2}, 0},    {'s', 0, {0, 1, 2}, 0},
      {'r', 2, {1, 2, 3}, 0}, {'s', 0, {0, 1, 3}, 0},    {'f', 0, {0, 1, 2}, size}, {'f', 1, {0, 1, 1}, size},
      {'f', 2, {0, 0, 0}, size}, {'f', -1, {0, 0, 0}, 0},
  };
  int32_t n = 0;
  for (const Step &step : steps)
  {
    SCOPED_TRACE(n++);
    if (step._action == 'r')
      released[step._which] = LoadTexture(names[step._which]).GetRef();
    else if (step._action == 's')
      bank.CacheStartFrame();
    else
    {
      // Oldest first: the texture freed is no longer cached, the others still are.
      EXPECT_EQ(bank.CacheFreeOneItem(), uint32_t(step._freed));
      for (int32_t k = step._which + 1; step._which >= 0 && k < 3; k++)
        EXPECT_TRUE(released[k]->IsCached()) << k;
    }
    for (int32_t k = 0; k < 3; k++)
    {
      EXPECT_EQ(bank.CachedCount(k), step._counts[k]) << k;
      EXPECT_EQ(bank.CachedBytes(k), step._counts[k] * size) << k;
    }
  }
  // A release request frees item after item until enough bytes came back, and ends at
  // once on an empty cache.
  for (const InternedString &name : names)
    LoadTexture(name);
  EXPECT_EQ(bank.Release(uint32_t(size) + 1), uint32_t(2 * size));
  EXPECT_EQ(bank.CachedCount(2), 1);
  EXPECT_EQ(bank.ReleaseAll(), uint32_t(size));
  EXPECT_EQ(bank.Release(1000), 0u);
}

TEST_F(TextureBankTest, TakingFromTheCacheIsNewestFirst)
{
  TextBankDummy &bank = TextureBankTestBank();
  InternedString name("twice.paa");
  // Two textures of one name, named outside the bank's loading, both end in the cache.
  auto release = [&] {
    Ref<Texture> texture = new TextureDummy();
    texture->SetName(name);
    return texture.GetRef();
  };
  Texture *older = release();
  bank.CacheStartFrame();
  Texture *newer = release();
  Texture *newest = release();
  EXPECT_EQ(bank.CachedCount(2), 3);
  // Each taken texture is held, or it would go back to the cache as the newest.
  Ref<Texture> taken[3] = {bank.TakeFromCache(name), bank.TakeFromCache(name), bank.TakeFromCache(name)};
  EXPECT_EQ(taken[0].GetRef(), newest);
  EXPECT_EQ(taken[1].GetRef(), newer);
  EXPECT_EQ(taken[2].GetRef(), older);
  EXPECT_FALSE(bank.TakeFromCache(name));
}

// A bank whose textures are drawable only when listed as ready.
class TextureBankTestReadyBank : public TextBankDummy
{
public:
  std::vector<Texture *> _ready;
  MipInfo GetLoadedMipmap(Texture *texture) override
  {
    MipInfo info;
    info._texture = texture;
    info._level = std::find(_ready.begin(), _ready.end(), texture) != _ready.end() ? 0 : -1;
    return info;
  }
};

TEST_F(TextureBankTest, NearestReadyFrame)
{
  TextureBankTestSeries(1, 5);
  TextureBankTestReadyBank bank;
  AnimatedTexture *animated = bank.LoadAnimated(InternedString("data\\anim\\tex.01.paa"));
  ASSERT_EQ(animated->Size(), 5);
  Texture *first = (*animated)[0].GetRef();
  struct Case
  {
    std::vector<int> _ready;
    int _wanted;
    int _expected;
  };
  const Case cases[] = {
      {{0, 3}, 2, 3}, // the nearer one
      {{1, 3}, 2, 1}, // equally near: the earlier one
      {{2, 4}, 2, 2}, // the frame itself
      {{}, 2, 2},     // none ready: the frame itself
      {{4}, 0, 4},
  };
  for (const Case &c : cases)
  {
    bank._ready.clear();
    for (int i : c._ready)
      bank._ready.push_back((*animated)[i].GetRef());
    EXPECT_EQ(GetNearestReadyFrame(first, c._wanted), (*animated)[c._expected].GetRef()) << c._wanted;
  }
}

TEST_F(TextureBankTest, FrameNumbersOfNames)
{
  const std::pair<const char *, int32_t> cases[] = {
      {"data\\tex.05.paa", 5},
      {"data/tex.3.paa", 3},
      {"data\\tex..paa", 0},
      {"data\\x.y\\tex.paa", -1},      // one dot in the last part
      {"tex.05.paa", -1},              // no directory part
      {"data\\tex.0a.paa", -1},        // letters between the dots
      {"#(argb,8,8,3)color(1,1,1,1)", -1},
      {"data\\tex.99999999999999999999.paa", INT32_MAX}, // saturates
      {"data/x\\tex.07.paa", 7},
  };
  for (auto [name, number] : cases)
    EXPECT_EQ(AnimationFrameNumber(name), number) << name;
}

TEST_F(TextureBankTest, NumberedSeriesLoadsAsOneAnimatedTexture)
{
  TextureBankTestSeries(3, 7);
  Ref<Texture> first = LoadTexture(InternedString("data\\anim\\tex.05.paa"));
  ASSERT_TRUE(first);
  AnimatedTexture *animated = first->GetAnimation();
  ASSERT_NE(animated, nullptr);
  EXPECT_EQ(TextureBankTestFrames(animated), "data\\anim\\tex.03.paa data\\anim\\tex.04.paa data\\anim\\tex.05.paa "
                                             "data\\anim\\tex.06.paa data\\anim\\tex.07.paa");
  EXPECT_EQ(first.GetRef(), (*animated)[0].GetRef());
  EXPECT_EQ(std::string(animated->GetFirstFrameName()), "data\\anim\\tex.03.paa");
  // Every name of the series gives the same animated texture.
  for (const char *name : {"data\\anim\\tex.07.paa", "data\\anim\\tex.3.paa", "data\\anim\\tex.03.paa"})
  {
    EXPECT_EQ(TextureBankTestBank().LoadAnimated(InternedString(name)), animated) << name;
    EXPECT_EQ(LoadTexture(InternedString(name)).GetRef(), first.GetRef()) << name;
  }
  EXPECT_EQ(TextureBankTestBank().NAnimated(), 1);
  // Frame access, and the nearest ready frame (every frame of the server's bank is ready).
  EXPECT_EQ(GetAnimationFrameCount(first.GetRef()), 5);
  EXPECT_EQ(GetAnimationFrame(first.GetRef(), 4), (*animated)[4].GetRef());
  EXPECT_EQ(GetNearestReadyFrame(first.GetRef(), 2), (*animated)[2].GetRef());
  // The server's bank gives back the level asked for, one above the level wanted.
  EXPECT_FALSE(IsAnimationFrameReady(first.GetRef(), 1, 0));
}

TEST_F(TextureBankTest, SeriesBoundsAndNamesThatAreNoSeries)
{
  TextureBankTestSeries(0, 4);
  struct Case
  {
    const char *_name;
    const char *_frames;
    bool _isFrame; // the only frame points back to its animated texture
  };
  const Case cases[] = {
      {"data\\anim\\tex.02.paa", "data\\anim\\tex.01.paa data\\anim\\tex.02.paa data\\anim\\tex.03.paa "
                                 "data\\anim\\tex.04.paa", true},
      {"data\\anim\\tex.00.paa", "data\\anim\\tex.00.paa data\\anim\\tex.01.paa data\\anim\\tex.02.paa "
                                 "data\\anim\\tex.03.paa data\\anim\\tex.04.paa", true},
      {"data\\anim\\tex.12000.paa", "data\\anim\\tex.12000.paa", false},
      {"data\\none\\tex.05.paa", "data\\none\\tex.05.paa", false},
  };
  for (const Case &c : cases)
  {
    AnimatedTexture *animated = TextureBankTestBank().LoadAnimated(InternedString(c._name));
    ASSERT_NE(animated, nullptr) << c._name;
    EXPECT_EQ(TextureBankTestFrames(animated), c._frames) << c._name;
    EXPECT_EQ((*animated)[0]->GetAnimation() == animated, c._isFrame) << c._name;
    // Each case is its own series: free it for the next one.
    TextureBankTestBank().ClearCache();
  }
  // A plain name is no series: one frame of its own.
  Ref<Texture> plain = LoadTexture(InternedString("plain.05.paa"));
  EXPECT_EQ(plain->GetAnimation(), nullptr);
  EXPECT_EQ(GetAnimationFrameCount(plain.GetRef()), 1);
  EXPECT_EQ(GetAnimationFrame(plain.GetRef(), 3), plain.GetRef());
  EXPECT_EQ(GetNearestReadyFrame(plain.GetRef(), 3), plain.GetRef());
  EXPECT_TRUE(IsAnimationFrameReady(plain.GetRef(), 0, 0));
}

TEST_F(TextureBankTest, ClearCacheSparesAnAnimatedTextureWhileAFrameIsUsed)
{
  TextureBankTestSeries(1, 3);
  Ref<Texture> frame = LoadTexture(InternedString("data\\anim\\tex.02.paa"));
  AnimatedTexture *animated = frame->GetAnimation();
  Ref<Texture> second = GetAnimationFrame(frame.GetRef(), 1);
  frame = nullptr;
  TextureBankTestBank().ClearCache();
  ASSERT_EQ(TextureBankTestBank().NAnimated(), 1);
  EXPECT_EQ(TextureBankTestBank().GetAnimated(0), animated);
  second = nullptr;
  TextureBankTestBank().ClearCache();
  EXPECT_EQ(TextureBankTestBank().GetAnimated(0), nullptr);
  // Its frames went to the cache, which gives them back for a new series.
  EXPECT_EQ(TextureBankTestBank().CachedCount(2), 3);
  AnimatedTexture *again = TextureBankTestBank().LoadAnimated(InternedString("data\\anim\\tex.01.paa"));
  EXPECT_EQ(TextureBankTestBank().NAnimated(), 1); // the freed slot is reused
  EXPECT_EQ(again->Size(), 3);
  EXPECT_EQ(TextureBankTestBank().CachedCount(2), 0);
  // The engine's destruction (TearDown) frees the series and its frames without a leak.
}

} // namespace

TEST(TextureNameTest, ConvertTextureNameTurnsSourceImagesIntoPaa)
{
  const struct
  {
    const char *name;
    const char *converted;
  } cases[] = {
      {"data\\wall.tga", "data\\wall.paa"},
      {"data/wall.png", "data/wall.paa"},
      {"data\\wall.TGA", "data\\wall.TGA"},     // only the lower-case extensions
      {"data\\wall.tga.paa", "data\\wall.tga.paa"},
      {"data.tga\\wall", "data.tga\\wall"},     // a dot in a folder is not the extension
      {"wall", "wall"},
      {"", ""},
  };
  AutoArray<char> out;
  for (const auto &c : cases)
  {
    ConvertTextureName(c.name, out);
    EXPECT_STREQ(out.Data(), c.converted) << c.name;
  }
}
