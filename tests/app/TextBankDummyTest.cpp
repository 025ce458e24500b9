// The server's texture bank over small texture files: one texture per shared name, headers
// read into level records only when asked, the released-texture cache, and files whose
// counts or sizes do not fit.
#include "app/engine/TextBankDummy.h"
#include "tests/app/EngineFixture.h"
#include "tests/support/CaptureAppFrame.h"
#include "textures/TextureSourcePac.h"

#include <gtest/gtest.h>

namespace
{

using TextBankDummyTest = EngineFixture;

TextBankDummy &Bank() { return *static_cast<TextBankDummy *>(GEngine->TextBank()); }

TEST_F(TextBankDummyTest, OneSharedNameGivesOneTexture)
{
  WriteBytes("data/tex_co.paa", BuildPaa({._levels = {{16, 16}, {8, 8}}}));
  InternedString name("data\\tex_co.paa");
  Ref<Texture> a = LoadTexture(name);
  Ref<Texture> b = LoadTexture(InternedString("data\\tex_co.paa"));
  ASSERT_TRUE(a);
  EXPECT_EQ(a.GetRef(), b.GetRef());
  EXPECT_EQ(Bank().NEntries(), 1);
  // Nothing is opened until a query needs the header.
  EXPECT_FALSE(static_cast<TextureDummy *>(a.GetRef())->IsOpened());
  EXPECT_EQ(a->GetWidth(), 16);
  EXPECT_EQ(a->GetFormat(), PacARGB4444);
}

struct LevelCase
{
  const char *_what;
  PaaSpec _spec;
  int32_t _width;
  int32_t _levels;
};

TEST_F(TextBankDummyTest, LevelsAboveOneTexelAreCounted)
{
  std::vector<std::pair<uint16_t, uint16_t>> chain9, chainDxt;
  for (int size = 256; size >= 1; size /= 2)
    chain9.push_back({uint16_t(size), uint16_t(size)});
  for (int size = 256; size >= 2; size /= 2)
    chainDxt.push_back({uint16_t(size), uint16_t(size)});
  const LevelCase cases[] = {
      // The offsets chunk lists all nine levels; only the top header is read.
      {"256 x 256, nine levels to 1 x 1", {._withOffsets = true, ._levels = chain9}, 256, 8},
      // A DXT chain ends after the 4 x 4 level.
      {"DXT1 256 x 256", {._formatWord = 0xFF01, ._levels = chainDxt}, 256, 7},
      {"without format word", {._formatWord = 0, ._levels = {{32, 16}, {16, 8}}}, 32, 2},
  };
  int n = 0;
  for (const LevelCase &c : cases)
  {
    std::string name = "lev" + std::to_string(n++) + ".paa";
    WriteBytes(name, BuildPaa(c._spec));
    Ref<Texture> texture = LoadTexture(InternedString(name.c_str()));
    EXPECT_EQ(texture->GetWidth(), c._width) << c._what;
    EXPECT_EQ(static_cast<TextureDummy *>(texture.GetRef())->GetLevelCount(), c._levels) << c._what;
  }
}

TEST_F(TextBankDummyTest, ExtremeLevelSizeFailsTheHeader)
{
  CaptureAppFrame capture;
  WriteBytes("tiny.paa", BuildPaa({._levels = {{8, 8}, {1, 1}}}));
  Ref<Texture> texture = LoadTexture(InternedString("tiny.paa"));
  EXPECT_EQ(texture->GetWidth(), 0);
  EXPECT_EQ(capture.Logs(), (std::vector<std::string>{"Extreme texture size (1x1)", "Texture init failed."}));
}

TEST_F(TextBankDummyTest, OffsetsChunkLongerThanTheFileFailsWithALogLine)
{
  CaptureAppFrame capture;
  WriteBytes("long.paa", BuildPaa({._offsetsLength = 0x7FFFFFF0, ._levels = {{8, 8}}}));
  Ref<Texture> texture = LoadTexture(InternedString("long.paa"));
  EXPECT_EQ(texture->GetWidth(), 0);
  ASSERT_EQ(capture.Logs().size(), 1u);
  EXPECT_NE(capture.Logs()[0].find("offsets chunk"), std::string::npos);
}

TEST_F(TextBankDummyTest, MissingFileAnswersZeroAndIsLookedForAgainWhenTheBanksChange)
{
  Ref<Texture> texture = LoadTexture(InternedString("later.paa"));
  EXPECT_EQ(texture->GetWidth(), 0);
  EXPECT_EQ(texture->GetPixelCount(), 0);
  EXPECT_EQ(texture->GetFormat(), PacUnknown);
  EXPECT_EQ(texture->GetSourceKind(), TextureFilterMax);
  EXPECT_FALSE(texture->LoadLevelData(0, 0, 0, 8, 8, PacARGB4444, nullptr));
  WriteBytes("later.paa", BuildPaa({._levels = {{64, 32}}}));
  Server().FlushReadHandle("later.paa"); // the file server forgets its failed open
  EXPECT_EQ(texture->GetWidth(), 0);     // the texture's failure holds while the banks are the same
  GBankList.Clear();
  EXPECT_EQ(texture->GetWidth(), 64);
  EXPECT_EQ(texture->GetHeight(), 32);
}

TEST_F(TextBankDummyTest, UnknownExtensionIsReported)
{
  CaptureAppFrame capture;
  Ref<Texture> texture = LoadTexture(InternedString("tex.tga"));
  EXPECT_EQ(texture->GetWidth(), 0);
  EXPECT_EQ(capture.Reports(), (std::vector<std::string>{"Unrecognized texture type '.tga': 'tex.tga'"}));
}

TEST_F(TextBankDummyTest, ReleasedTextureComesBackFromTheCache)
{
  InternedString name("cached.paa");
  Texture *first = LoadTexture(name).GetRef(); // the handle goes at once
  EXPECT_TRUE(first->IsCached());
  EXPECT_EQ(Bank().CachedCount(2), 1);
  EXPECT_EQ(Bank().CachedBytes(2), Texture::MemoryControlledSize);
  Ref<Texture> again = LoadTexture(name);
  EXPECT_EQ(again.GetRef(), first);
  EXPECT_FALSE(first->IsCached());
  EXPECT_EQ(Bank().CachedCount(2), 0);
  EXPECT_EQ(again->RefCounter(), 1);
}

TEST_F(TextBankDummyTest, CacheAgesByFrameAndFreesTheOldestFirst)
{
  InternedString names[3] = {"a.paa", "b.paa", "c.paa"};
  for (const InternedString &name : names)
  {
    LoadTexture(name);
    Bank().CacheStartFrame();
  }
  // After three frame steps: a and b are older than one frame, c was released last frame.
  EXPECT_EQ(Bank().CachedCount(0), 0);
  EXPECT_EQ(Bank().CachedCount(1), 1);
  EXPECT_EQ(Bank().CachedCount(2), 3);
  EXPECT_EQ(Bank().CacheBytesUsedRecently(), uint32_t(Texture::MemoryControlledSize));
  EXPECT_EQ(Bank().CacheFreeOneItem(), uint32_t(Texture::MemoryControlledSize));
  EXPECT_EQ(Bank().CachedCount(2), 2);
  // a was freed: loading it again makes a new texture, b still comes from the cache.
  Ref<Texture> b = LoadTexture(names[1]);
  EXPECT_EQ(Bank().CachedCount(2), 1);
  Bank().ClearCache();
  EXPECT_EQ(Bank().CacheFreeOneItem(), 0u);
}

TEST_F(TextBankDummyTest, TextureOverASourceIsUnnamedAndNotCached)
{
  WriteBytes("src.paa", BuildPaa({._levels = {{4, 4}}}));
  MipmapLevel levels[TextureDummy::MaxLevels];
  ITextureSource *source = GetTextureSourcePacFactory().Create("src.paa", levels, TextureDummy::MaxLevels);
  ASSERT_NE(source, nullptr);
  Ref<Texture> texture = Bank().CreateTexture(source);
  EXPECT_EQ(texture->GetWidth(), 4);
  EXPECT_TRUE(texture->GetName().IsEmpty());
  texture.Free();
  EXPECT_EQ(Bank().CachedCount(2), 0);
}

TEST_F(TextBankDummyTest, UseMipmapAnswersTheLevelAskedFor)
{
  Ref<Texture> texture = LoadTexture(InternedString("m.paa"));
  EXPECT_EQ(Bank().UseMipmap(texture.GetRef(), 1, 0, 300)._level, 1);
  EXPECT_EQ(Bank().GetLoadedMipmap(texture.GetRef())._level, 0);
}

TEST_F(TextBankDummyTest, LevelDataIsDecodedThroughTheSource)
{
  // One DXT1 block: c0 = red, c1 = blue, every texel index 1 (blue).
  std::string block = ByteWriter().U16(0xF800).U16(0x001F).U32(0x55555555).Bytes();
  WriteBytes("dxt.paa", BuildTextureFile({._formatWord = 0xFF01, ._levels = {{4, 4, block}}}));
  Ref<Texture> texture = LoadTexture(InternedString("dxt.paa"));
  ASSERT_EQ(texture->GetWidth(), 4);
  std::vector<uint16_t> pixels(16, 0xAAAA);
  ASSERT_TRUE(texture->LoadLevelData(0, 0, 0, 4, 4, PacARGB1555, pixels.data()));
  EXPECT_EQ(pixels, std::vector<uint16_t>(16, 0x801F));
  std::vector<uint8_t> blocks(8);
  ASSERT_TRUE(texture->LoadLevelData(0, 0, 0, 4, 4, PacDXT1, blocks.data()));
  EXPECT_EQ(std::string(blocks.begin(), blocks.end()), block);
  // A size other than the level's, or a level the file does not have, is refused.
  EXPECT_FALSE(texture->LoadLevelData(0, 0, 0, 8, 8, PacARGB1555, pixels.data()));
  EXPECT_FALSE(texture->LoadLevelData(1, 0, 0, 2, 2, PacARGB1555, pixels.data()));
}

struct HeaderCase
{
  const char *_what;
  const char *_name;
  PaaSpec _spec;
  int32_t _format;
  bool _alpha;
  bool _alphaNonOpaque;
};

TEST_F(TextBankDummyTest, FileHeadSetsFormatAndFlags)
{
  const HeaderCase cases[] = {
      {"no format word, .paa", "h0.paa", {._formatWord = 0, ._levels = {{8, 8}}}, PacARGB4444, false, false},
      {"no format word, .pac", "h1.pac", {._formatWord = 0, ._levels = {{8, 8}}}, PacP8, false, false},
      {"AI88 word", "h2.paa", {._formatWord = 0x8080, ._levels = {{8, 8}}}, PacAI88, false, false},
      {"alpha, average alpha 127", "h3.paa",
       {._averageColor = 0x7F000000, ._flags = 1, ._levels = {{8, 8}}}, PacARGB4444, true, true},
      {"alpha, average alpha 128", "h4.paa",
       {._averageColor = 0x80000000, ._flags = 1, ._levels = {{8, 8}}}, PacARGB4444, true, false},
  };
  for (const HeaderCase &c : cases)
  {
    WriteBytes(c._name, BuildPaa(c._spec));
    MipmapLevel levels[TextureDummy::MaxLevels];
    ITextureSource *source = GetTextureSourcePacFactory().Create(c._name, levels, TextureDummy::MaxLevels);
    ASSERT_NE(source, nullptr) << c._what;
    EXPECT_EQ(source->GetFormat(), c._format) << c._what;
    EXPECT_EQ(source->IsAlpha(), c._alpha) << c._what;
    EXPECT_EQ(source->IsAlphaNonOpaque(), c._alphaNonOpaque) << c._what;
    EXPECT_EQ(levels[0]._width, 8) << c._what;
    delete source;
  }
}

} // namespace
