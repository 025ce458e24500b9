// The head of a texture file: format from the format word or the name, tagged chunks,
// the palette with its transparent entry, the level headers with the offsets chunk, and
// heads that must fail.
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/TextureFileBuilder.h"
#include "textures/TextureSourcePac.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TextureFileHeadTestFile
{

// A 16-bit level of w x h pixels with valid LZW data.
TexLevelSpec Level16(uint16_t w, uint16_t h) { return {w, h, LzwPack(std::string(size_t(w) * h * 2, 'a'))}; }

struct FormatCase
{
  const char *_name;
  uint32_t _formatWord;
  int32_t _format;
};

TEST(TextureFileHeadTest, FormatFromTheWordOrTheName)
{
  const FormatCase cases[] = {
      // Without a format word the file starts with the chunk signature.
      {"a.paa", 0, PacARGB4444}, {"a.pac", 0, PacP8},         {"X.PAA", 0, PacP8},
      {"a.pac", 0xFF05, PacDXT5}, {"a.paa", 0x8080, PacAI88}, {"a.paa", 0x1555, PacARGB1555},
  };
  for (const FormatCase &c : cases)
  {
    TexFileSpec spec{._formatWord = c._formatWord, ._chunks = {TexChunk32("CGVA", 0xFF102030)}};
    spec._levels = {IsDxtFormat(c._format) ? TexLevelSpec{8, 8, std::string(64, '\0')} : Level16(8, 8)};
    TextureSourcePacMem source(new TextureBytesSupplier(BuildTextureFile(spec)), c._name);
    MipmapLevel levels[4];
    ASSERT_TRUE(source.Init(levels, 4)) << c._name << " " << c._formatWord;
    EXPECT_EQ(source.GetFormat(), c._format) << c._name << " " << c._formatWord;
    EXPECT_EQ(levels[0]._srcFormat, c._format);
    EXPECT_EQ(source.GetAverageColor(), 0xFF102030u);
    EXPECT_TRUE(source.IsValid());
  }
}

TEST(TextureFileHeadTest, FlagsChunkIsReadAsFourBytesWhateverItsLength)
{
  // Flags of length 8: the four bytes after the flags are taken as the next signature; they
  // are no signature, so they are the palette count (0) and the first level header.
  ByteWriter w;
  w.U16(0x4444).Text("GGATGALF").U32(8).U32(3).U16(0);
  std::string data = LzwPack(std::string(8 * 8 * 2, 'a'));
  w.U16(8).U16(8).U24(uint32_t(data.size())).Text(data).U32(0);
  TextureSourcePacMem source(new TextureBytesSupplier(w.Bytes()), "f.paa");
  MipmapLevel levels[4];
  ASSERT_TRUE(source.Init(levels, 4));
  EXPECT_EQ(source.GetMipmapCount(), 1);
  EXPECT_EQ(levels[0]._width, 8);
  EXPECT_TRUE(source.IsAlpha());
  EXPECT_TRUE(source.IsTransparent());
}

TEST(TextureFileHeadTest, OffsetsChunkLimitsTheLevelsAndPresetsTheirSizes)
{
  // Level 1's header says 30 x 30, but the offsets chunk presets 32 x 32 without reading it.
  TexFileSpec spec{._formatWord = 0x4444, ._offsets = true, ._offsetCount = 3};
  spec._levels = {Level16(64, 64), Level16(30, 30), Level16(16, 16), Level16(8, 8), Level16(4, 4)};
  std::string bytes = BuildTextureFile(spec);
  TextureSourcePacMem source(new TextureBytesSupplier(bytes), "o.paa");
  MipmapLevel levels[10];
  ASSERT_TRUE(source.Init(levels, 10));
  ASSERT_EQ(source.GetMipmapCount(), 3);
  EXPECT_EQ(levels[1]._width, 32);
  EXPECT_EQ(levels[1]._height, 32);
  EXPECT_EQ(levels[2]._width, 16);
  EXPECT_GT(levels[1]._start, levels[0]._start);
  EXPECT_GT(levels[2]._start, levels[1]._start);

  // Without the chunk every header is read, to the end header.
  spec._offsets = false;
  TextureSourcePacMem plain(new TextureBytesSupplier(BuildTextureFile(spec)), "o.paa");
  ASSERT_TRUE(plain.Init(levels, 10));
  EXPECT_EQ(plain.GetMipmapCount(), 5);
  EXPECT_EQ(levels[1]._width, 30);
}

TEST(TextureFileHeadTest, PaletteMarksTheLastMagentaOrCyanEntryTransparent)
{
  TexFileSpec spec{._chunks = {TexChunk32("CGVA", 0x80123456)},
                   ._palette = {0x000001, 0xFF00FF, 0x00FFFF, 0xFF00FF, 0x0000FF},
                   ._levels = {{4, 4, std::string(8, '\0')}}};
  TextureSourcePacMem source(new TextureBytesSupplier(BuildTextureFile(spec)), "p.pac");
  MipmapLevel levels[2];
  ASSERT_TRUE(source.Init(levels, 2));
  const PacFileInfo &info = source.GetFileInfo();
  ASSERT_EQ(info._palette.Size(), 5);
  EXPECT_EQ(info._transparentIndex, 3);
  EXPECT_EQ(info._palette[3], 0x123456u); // the average colour's low 24 bits
  EXPECT_EQ(info._palette[1], 0xFF00FFu);
  EXPECT_TRUE(source.IsTransparent());

  // A palette of more than 256 entries fails the head without a message.
  CaptureAppFrame capture;
  spec._palette.assign(257, 0);
  TextureSourcePacMem big(new TextureBytesSupplier(BuildTextureFile(spec)), "p.pac");
  EXPECT_FALSE(big.Init(levels, 2));
  EXPECT_TRUE(capture.Logs().empty());
}

struct FailCase
{
  const char *_what;
  std::string _bytes;
  std::vector<std::string> _logs;
};

TEST(TextureFileHeadTest, BadHeadsFail)
{
  const FailCase cases[] = {
      {"1 x 1 level", BuildTextureFile({._formatWord = 0x4444, ._levels = {Level16(8, 8), Level16(1, 1)}}),
       {"Extreme texture size (1x1)", "Texture init failed."}},
      {"8192 x 8 level", BuildTextureFile({._formatWord = 0x4444, ._levels = {{8192, 8, "x"}}}),
       {"Extreme texture size (8192x8)", "Texture init failed."}},
      {"chunk area cut short", ByteWriter().U16(0x4444).Text("GGATGALF").U32(4).U16(1).Bytes(), {}},
      {"empty file", "", {}},
  };
  for (const FailCase &c : cases)
  {
    CaptureAppFrame capture;
    TextureSourcePacMem source(new TextureBytesSupplier(c._bytes), "bad.paa");
    MipmapLevel levels[4];
    EXPECT_FALSE(source.Init(levels, 4)) << c._what;
    EXPECT_EQ(capture.Logs(), c._logs) << c._what;
    EXPECT_EQ(levels[0]._width, 0) << c._what;
  }
}

TEST(TextureFileHeadTest, AssumeAlphaOnlyWithoutMaximumColour)
{
  for (bool withMax : {false, true})
  {
    TexFileSpec spec{._formatWord = 0x4444, ._levels = {Level16(4, 4)}};
    if (withMax)
      spec._chunks.push_back(TexChunk32("CXAM", 0xFFFFFFFF));
    TextureSourcePacMem source(new TextureBytesSupplier(BuildTextureFile(spec)), "m.paa");
    MipmapLevel levels[2];
    ASSERT_TRUE(source.Init(levels, 2));
    EXPECT_FALSE(source.IsAlpha());
    source.AssumeAlpha();
    EXPECT_EQ(source.IsAlpha(), !withMax) << withMax;
  }
}

TEST(TextureFileHeadTest, DxtChainStopsAtFourByFour)
{
  TexFileSpec spec{._formatWord = 0xFF01};
  for (uint16_t size = 256; size >= 1; size /= 2)
    spec._levels.push_back({size, size, std::string(size_t(size) * size / 2, '\0')});
  TextureSourcePacMem source(new TextureBytesSupplier(BuildTextureFile(spec)), "d.paa");
  MipmapLevel levels[10];
  ASSERT_TRUE(source.Init(levels, 10));
  EXPECT_EQ(source.GetMipmapCount(), 7);
  EXPECT_EQ(levels[6]._width, 4);
}

} // namespace TextureFileHeadTestFile
