// Decoding of texture levels: the LZW coder, every stored form into every destination it
// supports with the failure lines, the DXT palettes, and single texels per format.
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/TextureFileBuilder.h"
#include "textures/MipmapDecode.h"
#include "textures/TextureSourcePac.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace MipmapDecodeTestFile
{

LzwToken Lit(char c) { return {true, uint8_t(c), 0, 0}; }
LzwToken Match(int32_t distance, int32_t length) { return {false, 0, distance, length}; }

struct LzwCase
{
  const char *_what;
  std::string _stream;
  int32_t _symbols, _rowBytes, _pitch;
  size_t _size;
  std::string _expected; // the destination after the call ('.' for bytes not written)
  std::vector<std::string> _logs;
};

TEST(MipmapDecodeTest, LzwUnpack)
{
  const LzwCase cases[] = {
      {"literals", LzwEncodeTokens({Lit('a'), Lit('b'), Lit('c')}, 0x126), 3, 3, 3, 3, "abc", {}},
      {"wrong checksum", LzwEncodeTokens({Lit('a'), Lit('b'), Lit('c')}, 0x127), 3, 3, 3, 3, "abc", {"Checksum"}},
      {"overlapping match", LzwEncodeTokens({Lit('x'), Match(1, 18)}, 19 * 'x'), 19, 19, 19, 19,
       std::string(19, 'x'), {}},
      {"match cut at the symbol count", LzwEncodeTokens({Lit('x'), Match(1, 18)}, 5 * 'x'), 5, 5, 5, 5, "xxxxx", {}},
      {"window starts with spaces", LzwEncodeTokens({Match(4078, 4)}, 4 * ' '), 4, 4, 4, 4, "    ", {}},
      {"signed checksum", LzwEncodeTokens({Lit('\x80'), Lit('\xFF')}, -129), 2, 2, 2, 2, "\x80\xFF", {}},
      {"unsigned checksum is wrong", LzwEncodeTokens({Lit('\x80'), Lit('\xFF')}, 383), 2, 2, 2, 2, "\x80\xFF",
       {"Checksum"}},
      {"rows at a pitch", LzwEncodeTokens({Lit('a'), Lit('b'), Lit('c'), Lit('d')}, 'a' + 'b' + 'c' + 'd'), 4, 2,
       3, 5, "ab.cd", {}},
      {"stream ends in the data", LzwEncodeTokens({Lit('a'), Lit('b'), Lit('c')}, 0).substr(0, 3), 3, 3, 3, 3,
       "ab.", {"LZW: stream read failed"}},
      {"no checksum", LzwEncodeTokens({Lit('a')}, 0).substr(0, 2), 1, 1, 1, 1, "a", {"LZW: end of stream"}},
      {"rows past the destination", LzwEncodeTokens({Lit('a'), Lit('b')}, 'a' + 'b'), 4, 2, 3, 4, "....",
       {"LZW: 4 symbols do not fit the destination"}},
  };
  for (const LzwCase &c : cases)
  {
    CaptureAppFrame capture;
    QIStrStream in(c._stream.data(), c._stream.size());
    std::string out(c._size, '.');
    int32_t result = LzwUnpack(in, reinterpret_cast<uint8_t *>(out.data()), out.size(), c._symbols, c._rowBytes,
                               c._pitch, nullptr);
    EXPECT_EQ(result, c._logs.empty() ? 0 : -1) << c._what;
    EXPECT_EQ(out, c._expected) << c._what;
    EXPECT_EQ(capture.Logs(), c._logs) << c._what;
  }
}

TEST(MipmapDecodeTest, LzwUnpackThroughAPalette)
{
  uint16_t palette[256] = {};
  palette[1] = 0x1234;
  palette[2] = 0xABCD;
  std::string stream = LzwEncodeTokens({Lit(1), Lit(2), Lit(1)}, 4);
  QIStrStream in(stream.data(), stream.size());
  uint8_t out[6] = {};
  ASSERT_EQ(LzwUnpack(in, out, sizeof(out), 3, 6, 6, palette), 0);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 6), (std::vector<uint8_t>{0x34, 0x12, 0xCD, 0xAB, 0x34, 0x12}));
}

// 16-bit words as little-endian bytes.
std::string Words(const std::vector<uint16_t> &words)
{
  ByteWriter w;
  for (uint16_t v : words)
    w.U16(v);
  return w.Bytes();
}

// 32-bit values as little-endian bytes.
std::string Longs(const std::vector<uint32_t> &values)
{
  ByteWriter w;
  for (uint32_t v : values)
    w.U32(v);
  return w.Bytes();
}

// DXT1 colour block: c0, c1 and one index for every texel.
std::string ColorBlock(uint16_t c0, uint16_t c1, int32_t index)
{
  uint8_t row = uint8_t(index * 0x55);
  return ByteWriter().U16(c0).U16(c1).U8(row).U8(row).U8(row).U8(row).Bytes();
}

// A DXT5 alpha block: a0, a1 and one index for every texel.
std::string Dxt5Alpha(uint8_t a0, uint8_t a1, int32_t index)
{
  uint64_t bits = 0;
  for (int32_t i = 0; i < 16; i++)
    bits |= uint64_t(index) << (3 * i);
  ByteWriter w;
  w.U8(a0).U8(a1);
  for (int32_t i = 0; i < 6; i++)
    w.U8(uint32_t(bits >> (8 * i)));
  return w.Bytes();
}

struct LevelCase
{
  const char *_what;
  const char *_name;
  TexFileSpec _file;
  int32_t _dstFormat;
  bool _ok;
  std::string _expected; // the destination (zeros after a failure)
  std::vector<std::string> _logs;
  std::vector<std::string> _reports = {};
};

// c0 = pure red (31, 0, 0) and c1 = blue-ish (0, 0, 31) in RGB565.
constexpr uint16_t Red565 = 0xF800;
constexpr uint16_t Blue565 = 0x001F;

TEST(MipmapDecodeTest, LevelIntoDestinationFormat)
{
  std::string dxt1Block = ColorBlock(Blue565, Red565, 3); // c0 < c1: index 3 is transparent
  std::string dxt1Level = dxt1Block + dxt1Block + dxt1Block + dxt1Block;
  // c0 < c1, index 3 in DXT1: the halfway colour, transparent; (31 - 0) / 2 = 15 red,
  // 0 + (0 - 31) >> 1 = -16 + 31 = 15 blue.
  uint16_t halfway1555 = uint16_t(15 << 10 | 15);
  // The same block in DXT3/5 takes c1 - (c1 - c0) / 3: red 31 - 10 = 21, blue 0 + 10 = 10.
  uint16_t third4444 = uint16_t((21 >> 1) << 8 | (10 >> 1));
  uint16_t opaqueThird = uint16_t(0xF000 | third4444);
  std::string dxt3Block = Words({0xFFFF, 0xFFFF, 0x0000, 0x0000}) + dxt1Block;
  std::string dxt5Block = Dxt5Alpha(255, 0, 2) + dxt1Block; // alpha 219 -> 4444 alpha 13
  std::string p8 = std::string("\x85\x01\x02\x02\x03\x00\x86\x01", 8);
  std::vector<uint32_t> palette = {0x000000, 0x0000FF, 0xFF00FF, 0x00FF00};
  // Index 2 (magenta) is the transparent one: the average colour 0x802020 without alpha.
  std::string p8Pixels1555 = Words({0x801F, 0x801F, 0x801F, 0x801F, 0x801F, 0x801F, 0x4084, 0x83E0, 0x8000, 0x801F,
                                    0x801F, 0x801F, 0x801F, 0x801F, 0x801F, 0x801F});
  std::string indices(16, '\x03');

  const LevelCase cases[] = {
      {"ARGB4444 as stored", "a.paa",
       {0x4444, {}, {}, {{2, 2, LzwPack(Words({0x1234, 0x5678, 0x9ABC, 0xDEF0}))}}}, PacARGB4444, true,
       Words({0x1234, 0x5678, 0x9ABC, 0xDEF0}), {}},
      {"AI88 to ARGB8888", "a.paa", {0x8080, {}, {}, {{2, 2, LzwPack(Words({0x80FF, 0x80FF, 0x0000, 0xFF10}))}}},
       PacARGB8888, true, Longs({0x80FFFFFF, 0x80FFFFFF, 0x00000000, 0xFF101010}), {}},
      {"AI88 to ARGB4444", "a.paa", {0x8080, {}, {}, {{2, 2, LzwPack(Words({0x80FF, 0x80FF, 0x0000, 0xFF10}))}}},
       PacARGB4444, true, Words({0x8FFF, 0x8FFF, 0x0000, 0xF111}), {}},
      {"ARGB1555 to ARGB8888", "a.paa", {0x1555, {}, {}, {{2, 2, LzwPack(Words({0xFC00, 0x001F, 0x8000, 0x7FFF}))}}},
       PacARGB8888, true, Longs({0xFFFF0000, 0x000000FF, 0xFF000000, 0x00FFFFFF}), {}},
      {"ARGB4444 to ARGB8888", "a.paa", {0x4444, {}, {}, {{2, 2, LzwPack(Words({1, 2, 3, 4}))}}}, PacARGB8888,
       false, std::string(16, '\0'), {"Error: Unsupported source format"}},
      {"LZW checksum", "a.paa",
       {0x4444, {}, {}, {{2, 2, LzwEncodeTokens({Lit(1), Lit(0), Lit(2), Lit(0), Lit(3), Lit(0), Lit(4), Lit(0)}, 11)}}},
       PacARGB4444, false, std::string(8, '\0'), {"Checksum", "LZW Decode error"}},
      {"DXT1 as stored", "a.paa", {0xFF01, {}, {}, {{8, 4, dxt1Block + dxt1Block}}}, PacDXT1, true,
       dxt1Block + dxt1Block, {}},
      {"DXT1 of 31 bytes", "a.paa", {0xFF01, {}, {}, {{8, 8, std::string(31, 'x')}}}, PacDXT1, false,
       std::string(32, '\0'), {"Bad DXT1 mipmap size"}},
      {"DXT1 of 33 bytes", "a.paa", {0xFF01, {}, {}, {{8, 8, std::string(33, 'x')}}}, PacDXT1, false,
       std::string(32, '\0'), {"Bad DXT1 mipmap size"}},
      {"DXT5 of 15 bytes", "a.paa", {0xFF05, {}, {}, {{4, 4, std::string(15, 'x')}}}, PacDXT5, false,
       std::string(16, '\0'), {"Bad DXT2-5 mipmap size"}},
      {"DXT1 to ARGB1555", "a.paa", {0xFF01, {}, {}, {{4, 4, dxt1Block}}}, PacARGB1555, true,
       Words(std::vector<uint16_t>(16, halfway1555)), {}},
      {"DXT3 to ARGB4444", "a.paa", {0xFF03, {}, {}, {{4, 4, dxt3Block}}}, PacARGB4444, true,
       Words({opaqueThird, opaqueThird, opaqueThird, opaqueThird, opaqueThird, opaqueThird, opaqueThird, opaqueThird,
              third4444, third4444, third4444, third4444, third4444, third4444, third4444, third4444}),
       {}},
      {"DXT5 to ARGB4444", "a.paa", {0xFF05, {}, {}, {{4, 4, dxt5Block}}}, PacARGB4444, true,
       Words(std::vector<uint16_t>(16, uint16_t(0xD000 | third4444))), {}},
      {"DXT1 to ARGB4444", "a.paa", {0xFF01, {}, {}, {{4, 4, dxt1Block}}}, PacARGB4444, false,
       std::string(32, '\0'), {"Conversion DXT1 to 4444 not supported"}},
      {"LZO DXT1 as stored", "a.paa", {0xFF01, {}, {}, {{8, 4, LzoPack(dxt1Level.substr(0, 16)), false, true}}},
       PacDXT1, true, dxt1Level.substr(0, 16), {}},
      {"LZO DXT5 to ARGB4444", "a.paa", {0xFF05, {}, {}, {{4, 4, LzoPack(dxt5Block), false, true}}}, PacARGB4444,
       true, Words(std::vector<uint16_t>(16, uint16_t(0xD000 | third4444))), {}},
      {"LZO data corrupt", "a.paa", {0xFF01, {}, {}, {{4, 4, std::string("\x11\x00\x00", 3), false, true}}},
       PacDXT1, false, std::string(8, '\0'), {"LZO decompression failed"}},
      {"P8 run-length to ARGB1555", "a.pac", {0, {}, palette, {{4, 4, p8}}}, PacARGB1555, true, p8Pixels1555,
       {"Obsolette P8 format"}, {"Obsolete palette format texture"}},
      {"P8 LZW to RGB565", "a.pac", {0, {}, palette, {{4, 4, LzwPack(indices), true}}}, PacRGB565, true,
       Words(std::vector<uint16_t>(16, 0x07E0)), {"Obsolette P8 format"}, {"Obsolete palette format texture"}},
      {"P8 cut short", "a.pac", {0, {}, palette, {{4, 4, p8.substr(0, 5)}}}, PacARGB1555, false,
       std::string(32, '\0'), {"Obsolette P8 format", "Texture load failed."}, {"Obsolete palette format texture"}},
      {"P8 to ARGB4444", "a.pac", {0, {}, palette, {{4, 4, p8}}}, PacARGB4444, false, std::string(32, '\0'),
       {"Obsolette P8 format", "Bad destination format for P8 source 0"}},
      {"size past the end", "a.paa", {0xFF01, {}, {}, {{4, 4, std::string(8, 'x'), false, false, 4000}}, false, 16,
       false},
       PacDXT1, false, std::string(8, '\0'), {"Level data of 4000 bytes runs past the end of the file"}},
  };
  for (const LevelCase &c : cases)
  {
    TextureSourcePacMem source(new TextureBytesSupplier(BuildTextureFile(c._file)), c._name);
    MipmapLevel levels[4];
    ASSERT_TRUE(source.Init(levels, 4)) << c._what;
    CaptureAppFrame capture;
    MipmapLevel mip = levels[0];
    mip._dstFormat = uint8_t(c._dstFormat);
    mip._pitch = int16_t(MipmapDataSize(c._dstFormat, mip._width, mip._height) / uint32_t(mip._height));
    std::string out(size_t(mip._pitch) * mip._height, '\x55');
    EXPECT_EQ(source.GetMipmapData(out.data(), mip, 0), c._ok) << c._what;
    EXPECT_EQ(out, c._expected) << c._what;
    EXPECT_EQ(capture.Logs(), c._logs) << c._what;
    EXPECT_EQ(capture.Reports(), c._reports) << c._what;
  }
}

struct ReaderCase
{
  const char *_what;
  int32_t _srcFormat, _dstFormat;
  int16_t _width, _height, _pitch;
  std::string _bytes; // the level as it stands in the file
  bool _pac;
  std::vector<std::string> _logs;
};

TEST(MipmapDecodeTest, ReaderFailureLines)
{
  std::string dxt1 = std::string(8, 'x');
  const ReaderCase cases[] = {
      {"16-bit format in a palette file", PacARGB4444, PacARGB4444, 4, 4, 8, "", true,
       {"Bad source texture format 4"}},
      {"palette format in a 16-bit file", PacRGB565, PacRGB565, 4, 4, 8, "", false, {"Bad texture format."}},
      {"width 0", PacARGB4444, PacARGB4444, 4, 4, 8, ByteWriter().U16(0).U16(4).U24(0).Bytes(), false,
       {"Size out of range"}},
      {"DXT width 5000", PacDXT1, PacDXT1, 4, 4, 2, ByteWriter().U16(5000).U16(4).U24(8).Bytes() + dxt1, false,
       {"Size out of range"}},
      {"LZO level with a gap between rows", PacDXT1, PacDXT1, 4, 4, 4,
       ByteWriter().U16(0x8004).U16(4).U24(8).Bytes() + dxt1, false, {"Unexpected pitch for compressed texture"}},
      {"16-bit rows wider than the pitch", PacARGB4444, PacARGB4444, 4, 4, 6,
       ByteWriter().U16(4).U16(4).U24(1).Bytes() + "x", false,
       {"Pitch 6 does not fit rows of 8 bytes in 24 bytes", "LZW Decode error"}},
      {"converted DXT rows wider than the pitch", PacDXT1, PacARGB1555, 4, 4, 2,
       ByteWriter().U16(4).U16(4).U24(8).Bytes() + dxt1, true, {"Pitch 2 does not fit rows of 8 bytes in 8 bytes"}},
      {"end header", PacDXT5, PacDXT5, 4, 4, 4, ByteWriter().U32(0).Bytes(), false, {}},
  };
  PacFileInfo info;
  for (const ReaderCase &c : cases)
  {
    CaptureAppFrame capture;
    MipmapLevel mip;
    mip._width = c._width;
    mip._height = c._height;
    mip._pitch = c._pitch;
    mip._srcFormat = uint8_t(c._srcFormat);
    mip._dstFormat = uint8_t(c._dstFormat);
    std::string out(size_t(c._pitch) * size_t(c._height), '.');
    QIStrStream in(c._bytes.data(), c._bytes.size());
    int32_t result = c._pac ? LoadMipmapPac(mip, in, out.data(), out.size(), info)
                            : LoadMipmapPaa(mip, in, out.data(), out.size());
    EXPECT_EQ(result, c._logs.empty() ? MipmapReadEnd : MipmapReadFailed) << c._what;
    EXPECT_EQ(capture.Logs(), c._logs) << c._what;
    EXPECT_EQ(out, std::string(out.size(), '.')) << c._what;
  }
}

TEST(MipmapDecodeTest, LevelWhoseHeaderDiffersFromItsRecordFails)
{
  // The offsets chunk presets level 1 to 4 x 4; its header says 8 x 8.
  TexFileSpec spec{._formatWord = 0xFF01, ._offsets = true, ._offsetCount = 2};
  spec._levels = {{8, 8, std::string(32, 'a')}, {8, 8, std::string(32, 'b')}};
  TextureSourcePacMem source(new TextureBytesSupplier(BuildTextureFile(spec)), "h.paa");
  MipmapLevel levels[4];
  ASSERT_TRUE(source.Init(levels, 4));
  ASSERT_EQ(levels[1]._width, 4);
  CaptureAppFrame capture;
  MipmapLevel mip = levels[1];
  mip._dstFormat = PacDXT1;
  mip._pitch = 2;
  std::string out(8, 'z');
  EXPECT_FALSE(source.GetMipmapData(out.data(), mip, 1));
  EXPECT_EQ(out, std::string(8, '\0'));
  EXPECT_EQ(capture.Logs(), (std::vector<std::string>{"Level header 8x8 does not match the level 4x4"}));
}

TEST(MipmapDecodeTest, DxtPalettes)
{
  // DXT1 with c0 = c1: index 0..2 the colour, index 3 the colour transparent.
  for (int32_t index = 0; index < 4; index++)
    EXPECT_EQ(DecodeDxt1Texel(reinterpret_cast<const uint8_t *>(ColorBlock(Red565, Red565, index).data()), 1, 2, true),
              index < 3 ? 0xFFFF0000u : 0x00FF0000u)
        << index;
  // Without alpha mode the same block is opaque red everywhere.
  EXPECT_EQ(DecodeDxt1Texel(reinterpret_cast<const uint8_t *>(ColorBlock(Red565, Red565, 3).data()), 0, 0, false),
            0xFFFF0000u);
  // c0 > c1: thirds.
  EXPECT_EQ(DecodeDxt1Texel(reinterpret_cast<const uint8_t *>(ColorBlock(Red565, Blue565, 2).data()), 3, 3, true),
            0xFF000000u | ((21 * 8424) >> 10) << 16 | (10 * 8424) >> 10);

  const std::pair<std::pair<uint8_t, uint8_t>, std::vector<uint32_t>> alphaCases[] = {
      {{255, 0}, {255, 0, 219, 182, 146, 109, 73, 36}},
      {{0, 255}, {0, 255, 51, 102, 153, 204, 0, 255}},
  };
  for (const auto &[ends, expected] : alphaCases)
  {
    for (int32_t index = 0; index < 8; index++)
    {
      std::string block = Dxt5Alpha(ends.first, ends.second, index);
      EXPECT_EQ(DecodeDxt5AlphaTexel(reinterpret_cast<const uint8_t *>(block.data()), 2, 1), expected[size_t(index)])
          << int(ends.first) << " " << index;
      uint16_t pixels[16] = {};
      MergeDxt5Alpha4444(reinterpret_cast<const uint8_t *>(block.data()), pixels, 4);
      EXPECT_EQ(pixels[5], uint16_t((expected[size_t(index)] >> 4) << 12));
    }
  }
}

struct PixelCase
{
  int32_t _format;
  std::string _data; // a 4 x 4 level
  uint32_t _texel;   // at 1, 2
};

TEST(MipmapDecodeTest, GetPixelPerFormat)
{
  auto fill16 = [](uint16_t v) { return Words(std::vector<uint16_t>(16, v)); };
  std::string dxt3 = Words({0x0F00, 0x0F00, 0x00F0, 0x0000}) + ColorBlock(Red565, Blue565, 0);
  const PixelCase cases[] = {
      {PacAI88, fill16(0x80FF), 0x80FFFFFF},
      {PacRGB565, fill16(0xFFFF), 0xFFF8FCF8},
      {PacARGB1555, fill16(0x7C1F), 0x00F800F8},
      {PacARGB4444, fill16(0xF84C), 0xFF8844CC},
      {PacARGB8888, Longs(std::vector<uint32_t>(16, 0x12345678)), 0x12345678},
      {PacDXT1, ColorBlock(Red565, Red565, 3), 0x00FF0000},
      {PacDXT3, dxt3, 0xFFFF0000}, // row 2, x 1: alpha 15
      {PacDXT5, Dxt5Alpha(0, 255, 7) + ColorBlock(Red565, Blue565, 1), 0xFF0000FF},
  };
  for (const PixelCase &c : cases)
  {
    MipmapLevel mip;
    mip._width = 4;
    mip._height = 4;
    mip._srcFormat = mip._dstFormat = uint8_t(c._format);
    EXPECT_EQ(GetPixel(mip, c._data.data(), 1, 2), c._texel) << PacFormatName(c._format);
    EXPECT_EQ(GetPixel(mip, c._data.data(), 4, 0), 0u) << PacFormatName(c._format);
  }
  CaptureAppFrame capture;
  MipmapLevel mip;
  mip._width = 4;
  mip._height = 4;
  std::string data(32, '\x7F');
  mip._dstFormat = PacP8;
  EXPECT_EQ(GetPixel(mip, data.data(), 0, 0), 0u);
  mip._dstFormat = PacUnknown;
  EXPECT_EQ(GetPixel(mip, data.data(), 0, 0), 0u);
  EXPECT_EQ(capture.Logs(), (std::vector<std::string>{"Unsupported format palette 8", "Bad texture format in GetPixel"}));
  // A DXT level narrower than a block has no whole block: nothing is read.
  mip._dstFormat = PacDXT5;
  mip._width = 2;
  mip._height = 2;
  EXPECT_EQ(GetPixel(mip, data.data(), 1, 1), 0u);
}

TEST(MipmapDecodeTest, SampleTexelTakesTheNearestTexel)
{
  MipmapLevel mip;
  mip._width = 4;
  mip._height = 1;
  mip._dstFormat = PacARGB8888;
  std::string data = Longs({10, 11, 12, 13});
  const std::pair<float, uint32_t> cases[] = {
      {0.0f, 10}, {0.25f, 10}, {0.375f, 11}, {0.625f, 12}, {0.5f, 12}, {1.0f, 13}, {-3.0f, 10}, {7.0f, 13},
      {NAN, 10},
  };
  for (auto [u, texel] : cases)
    EXPECT_EQ(SampleTexel(mip, data.data(), u, 0.5f), texel) << u;
}

TEST(MipmapDecodeTest, FillAndInterpolate)
{
  MipmapLevel mip;
  mip._width = 2;
  mip._height = 2;
  mip._pitch = 4;
  mip._dstFormat = PacARGB4444;
  std::string a(8, '\0'), b(8, '\0');
  ASSERT_TRUE(FillMipmap(mip, a.data(), a.size(), 0xFF000000));
  ASSERT_TRUE(FillMipmap(mip, b.data(), b.size(), 0xFFFFFFFF));
  EXPECT_EQ(a, Words({0xF000, 0xF000, 0xF000, 0xF000}));
  // Weight 128 (127.5 to the even integer): (128 x 15 + 127 x 0 + 128) >> 8 = 8.
  InterpolateMipmap(mip, a.data(), a.size(), b.data(), mip, 0.5f);
  EXPECT_EQ(a, Words({0xF888, 0xF888, 0xF888, 0xF888}));
  CaptureAppFrame capture;
  mip._dstFormat = PacDXT5;
  EXPECT_FALSE(FillMipmap(mip, a.data(), a.size(), 0));
  EXPECT_EQ(capture.Logs(), (std::vector<std::string>{"Unsupported fill format"}));
}

} // namespace MipmapDecodeTestFile
