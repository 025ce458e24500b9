#include "textures/MipmapDecode.h"

#include "core/AppFrameFunctions.h"
#include "core/AutoArray.h"
#include "core/LzoDecompressStream.h"
#include "files/QIStreamLittleEndian.h"
#include "textures/TextureSourcePac.h"

#include <cmath>
#include <cstring>
#include <lzo/lzo1x.h>

namespace MipmapDecodeFile
{

// Largest level side a reader accepts, in pixels.
constexpr int32_t MaxSide = 4096;
// The pair of words that marks an LZW-packed palette level; the real size follows.
constexpr uint16_t MarkerWidth = 1234;
constexpr uint16_t MarkerHeight = 8765;
// Working buffers need no heap up to this many bytes.
constexpr int32_t ScratchBytes = 32768;
using WorkBytes = AutoArray<uint8_t, MemAllocLocal<uint8_t, ScratchBytes>>;

// Bytes left in the stream after its position.
int64_t Remaining(const QIStream &in)
{
  int64_t left = in.GetDataSize() - in.TellG();
  return left > 0 ? left : 0;
}

// Whether a stream read failed or ran into the end of the data.
bool StreamBroken(const QIStream &in) { return in.Fail() || in.Eof(); }

// The level's header must describe the level its record describes: every size the readers
// use comes from the record, which the caller's buffer was made for.
bool HeaderMatchesRecord(const MipmapLevel &mip, int32_t width, int32_t height)
{
  if (width == mip._width && height == mip._height)
    return true;
  LogLine("Level header %dx%d does not match the level %dx%d", width, height, mip._width, mip._height);
  return false;
}

// The stored size of a level must lie inside the file.
bool SizeInsideData(const QIStream &in, uint32_t size)
{
  if (int64_t(size) <= Remaining(in))
    return true;
  LogLine("Level data of %u bytes runs past the end of the file", size);
  return false;
}

// Whether rows of rowBytes bytes, pitch bytes apart, fit a buffer of size bytes; logged when
// they do not.
bool RowsFit(size_t size, int32_t rows, int32_t rowBytes, int32_t pitch)
{
  if (rows <= 0 || (rowBytes <= pitch && int64_t(rows - 1) * pitch + rowBytes <= int64_t(size)))
    return true;
  LogLine("Pitch %d does not fit rows of %d bytes in %zu bytes", pitch, rowBytes, size);
  return false;
}

uint16_t Load16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }
void Store16(uint8_t *p, uint32_t v)
{
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// The four colours of a DXT colour block as 5-6-5 channels, with their transparency.
struct DxtColors
{
  int32_t _r[4];
  int32_t _g[4];
  int32_t _b[4];
  bool _transparent[4];
};

// The palette of a colour block. alphaMode: the DXT1 rules for c0 <= c1 apply; otherwise
// the third and fourth colours lie at a third between c0 and c1 whatever their order.
void DxtPalette(const uint8_t *block, bool alphaMode, DxtColors &c)
{
  uint32_t c0 = Load16(block);
  uint32_t c1 = Load16(block + 2);
  c._r[0] = int32_t(c0 >> 11), c._g[0] = int32_t(c0 >> 5 & 63), c._b[0] = int32_t(c0 & 31);
  c._r[1] = int32_t(c1 >> 11), c._g[1] = int32_t(c1 >> 5 & 63), c._b[1] = int32_t(c1 & 31);
  for (bool &t : c._transparent)
    t = false;
  if (!alphaMode || c0 > c1)
  {
    int32_t dr = (c._r[1] - c._r[0]) / 3, dg = (c._g[1] - c._g[0]) / 3, db = (c._b[1] - c._b[0]) / 3;
    c._r[2] = c._r[0] + dr, c._g[2] = c._g[0] + dg, c._b[2] = c._b[0] + db;
    c._r[3] = c._r[1] - dr, c._g[3] = c._g[1] - dg, c._b[3] = c._b[1] - db;
  }
  else if (c0 == c1)
  {
    for (int32_t i = 2; i < 4; i++)
      c._r[i] = c._r[0], c._g[i] = c._g[0], c._b[i] = c._b[0];
    c._transparent[3] = true;
  }
  else
  {
    // Halves rounded down (arithmetic shift) per channel.
    c._r[2] = c._r[0] + ((c._r[1] - c._r[0]) >> 1);
    c._g[2] = c._g[0] + ((c._g[1] - c._g[0]) >> 1);
    c._b[2] = c._b[0] + ((c._b[1] - c._b[0]) >> 1);
    c._r[3] = c._r[2], c._g[3] = c._g[2], c._b[3] = c._b[2];
    c._transparent[3] = true;
  }
}

// The 2-bit colour index of texel x, y of a colour block.
int32_t ColorIndex(const uint8_t *colorBlock, int32_t x, int32_t y) { return colorBlock[4 + y] >> (2 * x) & 3; }

// The eight alphas of a DXT5 alpha block.
void Dxt5AlphaPalette(const uint8_t *alphaBlock, int32_t *alpha)
{
  int32_t a0 = alphaBlock[0], a1 = alphaBlock[1];
  alpha[0] = a0;
  alpha[1] = a1;
  if (a0 > a1)
  {
    for (int32_t k = 1; k <= 6; k++)
      alpha[k + 1] = ((7 - k) * a0 + k * a1 + 3) / 7;
  }
  else
  {
    for (int32_t k = 1; k <= 4; k++)
      alpha[k + 1] = ((5 - k) * a0 + k * a1 + 2) / 5;
    alpha[6] = 0;
    alpha[7] = 255;
  }
}

// The 3-bit alpha index of texel x, y of a DXT5 alpha block.
int32_t Dxt5AlphaIndex(const uint8_t *alphaBlock, int32_t x, int32_t y)
{
  uint64_t bits = 0;
  for (int32_t i = 0; i < 6; i++)
    bits |= uint64_t(alphaBlock[2 + i]) << (8 * i);
  return int32_t(bits >> (3 * (x + 4 * y)) & 7);
}

uint32_t Expand5(int32_t v) { return uint32_t(v * 8424) >> 10; }
uint32_t Expand6(int32_t v) { return uint32_t(v * 8290) >> 11; }

// Decodes the blocks of a level into 16-bit pixels (see DecodeDxt1Image1555).
template <int32_t BlockBytes, class Decode>
void DecodeImage(const uint8_t *data, size_t dataSize, int32_t width, int32_t height, uint8_t *pixels, int32_t pitch,
                 Decode decode)
{
  int32_t blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
  bool covered = width % 4 == 0 && height % 4 == 0 && int64_t(blocksX) * blocksY * BlockBytes <= int64_t(dataSize);
  if (!covered)
  {
    for (int32_t y = 0; y < height; y++)
      std::memset(pixels + int64_t(y) * pitch, 0, size_t(width) * 2);
  }
  uint16_t square[16];
  for (int32_t by = 0; by < blocksY; by++)
  {
    for (int32_t bx = 0; bx < blocksX; bx++)
    {
      size_t offset = (size_t(by) * size_t(blocksX) + size_t(bx)) * BlockBytes;
      if (offset + BlockBytes > dataSize)
        return;
      decode(data + offset, square, 4);
      int32_t columns = width - bx * 4 < 4 ? width - bx * 4 : 4;
      for (int32_t y = 0; y < 4 && by * 4 + y < height; y++)
      {
        uint8_t *row = pixels + int64_t(by * 4 + y) * pitch + int64_t(bx) * 8;
        for (int32_t x = 0; x < columns; x++)
          Store16(row + 2 * x, square[y * 4 + x]);
      }
    }
  }
}

// The ARGB1555 and RGB565 palettes of a palette file (256 entries; entries the file does
// not have are 0).
void BuildPalette16(const PacFileInfo &info, bool to1555, uint16_t *palette)
{
  for (int32_t i = 0; i < 256; i++)
    palette[i] = 0;
  for (int32_t i = 0; i < info._palette.Size() && i < 256; i++)
  {
    uint32_t e = info._palette[i];
    if (to1555)
      palette[i] = uint16_t((e >> 9 & 0x7C00) | (e >> 6 & 0x03E0) | ((e & 0xFF) >> 3) |
                            (i != info._transparentIndex ? 0x8000 : 0));
    else
      palette[i] = uint16_t((e >> 8 & 0xF800) | (e >> 5 & 0x07E0) | (e >> 3 & 0x001F));
  }
}

// A palette level delivered through palette (see LoadMipmapP8To1555).
int32_t LoadMipmapP8(const MipmapLevel &mip, QIStream &in, void *memory, size_t size, const uint16_t *palette)
{
  uint8_t *out = static_cast<uint8_t *>(memory);
  uint16_t width = 0, height = 0;
  ReadUInt16LE(in, width);
  ReadUInt16LE(in, height);
  if (width == 0 && height == 0)
    return MipmapReadEnd;
  bool lzw = width == MarkerWidth && height == MarkerHeight;
  if (lzw)
  {
    ReadUInt16LE(in, width);
    ReadUInt16LE(in, height);
  }
  uint32_t stored = 0;
  ReadUInt24LE(in, stored);
  if (StreamBroken(in))
  {
    LogLine("%s", "Texture load failed.");
    return MipmapReadFailed;
  }
  if (width < 1 || width > MaxSide)
  {
    LogLine("%s", "Size out of range");
    return MipmapReadFailed;
  }
  if (!HeaderMatchesRecord(mip, width, height) || !SizeInsideData(in, stored) ||
      !RowsFit(size, height, 2 * width, mip._pitch))
    return MipmapReadFailed;
  if (lzw)
  {
    if (LzwUnpack(in, out, size, int32_t(width) * height, 2 * width, mip._pitch, palette) != 0)
    {
      LogLine("%s", "LZW Decode error");
      return MipmapReadFailed;
    }
    return MipmapReadOk;
  }
  // Run-length data: a byte with bit 7 repeats the next index (b & 0x7F) + 1 times, any
  // other byte is followed by b + 1 indices.
  const int64_t total = int64_t(width) * height;
  int64_t produced = 0;
  int32_t x = 0;
  uint8_t *row = out;
  auto put = [&](int32_t index) {
    Store16(row + 2 * x, palette[index]);
    produced++;
    if (++x == width)
    {
      x = 0;
      row += mip._pitch;
    }
  };
  while (produced < total)
  {
    int b = in.Get();
    if (b < 0)
      break;
    if (b & 0x80)
    {
      int index = in.Get();
      if (index < 0)
        break;
      for (int32_t n = (b & 0x7F) + 1; n > 0 && produced < total; n--)
        put(index);
    }
    else
    {
      for (int32_t n = b + 1; n > 0 && produced < total; n--)
      {
        int index = in.Get();
        if (index < 0)
          break;
        put(index);
      }
    }
    if (StreamBroken(in))
      break;
  }
  if (produced < total || in.Fail())
  {
    LogLine("%s", "Texture load failed.");
    return MipmapReadFailed;
  }
  return MipmapReadOk;
}

// The LZW loop behind LzwUnpack, for symbols delivered as bytes or as palette entries: rows of
// rowSymbols symbols, skip bytes between rows. The destination was checked to hold them.
template <bool Palette>
int32_t LzwDecode(QIStream &in, uint8_t *out, int32_t symbols, int32_t rowSymbols, int32_t skip,
                  const uint16_t *palette)
{
  constexpr int32_t RingSize = 4096;
  constexpr int32_t RingMask = RingSize - 1;
  constexpr int32_t Start = 4078; // the first write position; the ring before it holds spaces
  uint8_t ring[RingSize];
  std::memset(ring, ' ', Start);
  std::memset(ring + Start, 0, RingSize - Start);
  int32_t r = Start;
  int32_t checksum = 0;
  uint32_t flags = 0;
  int32_t inRow = 0;
  size_t at = 0; // the write offset in out
  int32_t left = symbols;

  auto deliver = [&](uint8_t s) {
    checksum += int8_t(s);
    ring[r] = s;
    r = (r + 1) & RingMask;
    if constexpr (Palette)
    {
      uint16_t v = palette[s];
      out[at] = uint8_t(v);
      out[at + 1] = uint8_t(v >> 8);
      at += 2;
    }
    else
      out[at++] = s;
    if (++inRow == rowSymbols)
    {
      at += size_t(skip);
      inRow = 0;
    }
  };

  while (left > 0)
  {
    flags >>= 1;
    if ((flags & 0x100) == 0)
    {
      int b = in.Get();
      if (b < 0)
        break;
      flags = uint32_t(b) | 0xFF00;
    }
    if (flags & 1)
    {
      int s = in.Get();
      if (s < 0)
        break;
      deliver(uint8_t(s));
      left--;
      continue;
    }
    int lo = in.Get();
    int hi = in.Get();
    if (lo < 0 || hi < 0)
      break;
    int32_t position = (r - (lo | (hi & 0xF0) << 4)) & RingMask;
    int32_t n = (hi & 0x0F) + 3;
    if (n > left)
      n = left; // a match is cut where the symbols run out
    left -= n;
    for (; n > 0; n--)
    {
      deliver(ring[position]);
      position = (position + 1) & RingMask;
    }
  }
  if (left > 0 || in.Fail())
  {
    LogLine("%s", "LZW: stream read failed");
    return -1;
  }
  uint32_t stored = 0;
  if (!ReadUInt32LE(in, stored) || in.Fail())
  {
    LogLine("%s", "LZW: end of stream");
    return -1;
  }
  if (int32_t(stored) != checksum)
  {
    LogLine("%s", "Checksum");
    return -1;
  }
  return 0;
}

} // namespace MipmapDecodeFile

int32_t LoadMipmapPaa(const MipmapLevel &mip, QIStream &in, void *memory, size_t size)
{
  switch (mip._srcFormat)
  {
  case PacAI88:
  case PacARGB1555:
  case PacARGB4444:
    return LoadMipmap16(mip, in, memory, size);
  case PacDXT1:
  case PacDXT2:
  case PacDXT3:
  case PacDXT4:
  case PacDXT5:
    return LoadMipmapDxt(mip, in, memory, size);
  default:
    LogLine("%s", "Bad texture format.");
    return MipmapReadFailed;
  }
}

int32_t LoadMipmapPac(const MipmapLevel &mip, QIStream &in, void *memory, size_t size, const PacFileInfo &info)
{
  if (mip._srcFormat == PacP8)
  {
    LogLine("%s", "Obsolette P8 format");
    if (mip._dstFormat == PacRGB565)
      return LoadMipmapP8To565(mip, in, memory, size, info);
    if (mip._dstFormat == PacARGB1555)
      return LoadMipmapP8To1555(mip, in, memory, size, info);
    LogLine("Bad destination format for P8 source %d", int32_t(mip._srcFormat));
    return MipmapReadFailed;
  }
  if (IsDxtFormat(mip._srcFormat))
    return LoadMipmapDxt(mip, in, memory, size);
  LogLine("Bad source texture format %d", int32_t(mip._srcFormat));
  return MipmapReadFailed;
}

int32_t LoadMipmapDxt(const MipmapLevel &mip, QIStream &in, void *memory, size_t size)
{
  using namespace MipmapDecodeFile;
  uint8_t *out = static_cast<uint8_t *>(memory);
  uint16_t widthWord = 0, height = 0;
  uint32_t stored = 0;
  ReadUInt16LE(in, widthWord);
  ReadUInt16LE(in, height);
  if (widthWord == 0 && height == 0)
    return MipmapReadEnd;
  ReadUInt24LE(in, stored);
  if (StreamBroken(in))
  {
    LogLine("%s", "Compressed Read error");
    return MipmapReadFailed;
  }
  in.PreReadSequential(stored);
  int32_t width = widthWord & 0x7FFF;
  bool lzo = (widthWord & 0x8000) != 0;
  if (width < 1 || width > MaxSide || height < 1 || height > MaxSide)
  {
    LogLine("%s", "Size out of range");
    return MipmapReadFailed;
  }
  if (!HeaderMatchesRecord(mip, width, height) || !SizeInsideData(in, stored))
    return MipmapReadFailed;
  const int32_t src = mip._srcFormat, dst = mip._dstFormat;
  const bool dxt1 = src == PacDXT1;
  const uint32_t expected = MipmapDataSize(src, width, height);

  if (dst != src)
  {
    bool supported = (dxt1 && dst == PacARGB1555) || ((src == PacDXT2 || src == PacDXT3) && dst == PacARGB4444) ||
                     ((src == PacDXT4 || src == PacDXT5) && dst == PacARGB4444);
    if (!supported)
    {
      LogLine("Conversion %s to %s not supported", FormatShortName(src), FormatShortName(dst));
      return MipmapReadFailed;
    }
    // The pixels are written in rows of the record's pitch.
    if (!RowsFit(size, height, 2 * width, mip._pitch))
      return MipmapReadFailed;
    if (lzo)
      return UnpackLzoDxt(in, out, size, width, height, mip._pitch, src, stored) ? MipmapReadOk : MipmapReadFailed;
    if (stored != expected)
    {
      LogLine("%s", dxt1 ? "Bad DXT1 mipmap size" : "Bad DXT2-5 mipmap size");
      return MipmapReadFailed;
    }
    WorkBytes blocks;
    blocks.Resize(int32_t(stored));
    if (in.Read(blocks.Data(), stored) != stored || in.Fail())
    {
      LogLine("%s", "Compressed Read error");
      return MipmapReadFailed;
    }
    if (dxt1)
      DecodeDxt1Image1555(blocks.Data(), stored, width, height, out, mip._pitch);
    else if (src <= PacDXT3)
      DecodeDxt3Image4444(blocks.Data(), stored, width, height, out, mip._pitch);
    else
      DecodeDxt5Image4444(blocks.Data(), stored, width, height, out, mip._pitch);
    return MipmapReadOk;
  }

  if (lzo)
  {
    // Packed data unpacks straight into the destination, which must hold the blocks
    // without gaps.
    int32_t packedPitch = dxt1 ? width / 2 : width;
    if (mip._pitch != packedPitch || size < expected)
    {
      LogLine("%s", "Unexpected pitch for compressed texture");
      return MipmapReadFailed;
    }
    if (lzo_init() != LZO_E_OK)
    {
      LogLine("%s", "LZO initialization failed");
      return MipmapReadFailed;
    }
    size_t length = expected;
    if (LzoDecompressStream(in, out, &length, nullptr) != LzoOk || length != expected)
    {
      LogLine("%s", "LZO decompression failed");
      return MipmapReadFailed;
    }
    return MipmapReadOk;
  }

  if (stored != expected)
  {
    LogLine("%s", dxt1 ? "Bad DXT1 mipmap size" : "Bad DXT2-5 mipmap size");
    return MipmapReadFailed;
  }
  if (int64_t(stored) == int64_t(height) * mip._pitch && stored <= size)
  {
    if (in.Read(out, stored) != stored || in.Fail())
    {
      LogLine("%s", "Compressed Read error");
      return MipmapReadFailed;
    }
    return MipmapReadOk;
  }
  // Rows of blocks, each 4 destination rows apart.
  int32_t blockRows = height / 4;
  uint32_t rowBytes = blockRows > 0 ? stored / uint32_t(blockRows) : 0;
  if (blockRows == 0 || !RowsFit(size, blockRows, int32_t(rowBytes), 4 * mip._pitch))
  {
    if (blockRows == 0)
      LogLine("Pitch %d does not fit rows of %u bytes in %zu bytes", mip._pitch, stored, size);
    return MipmapReadFailed;
  }
  for (int32_t r = 0; r < blockRows; r++)
  {
    if (in.Read(out + int64_t(r) * 4 * mip._pitch, rowBytes) != rowBytes || in.Fail())
    {
      LogLine("%s", "Compressed Read error");
      return MipmapReadFailed;
    }
  }
  return MipmapReadOk;
}

bool UnpackLzoDxt(QIStream &in, uint8_t *destination, size_t size, int32_t width, int32_t height, int32_t pitch,
                  int32_t srcFormat, uint32_t packedSize)
{
  using namespace MipmapDecodeFile;
  if (!SizeInsideData(in, packedSize) || !RowsFit(size, height, 2 * width, pitch))
    return false;
  WorkBytes packed;
  packed.Resize(int32_t(packedSize));
  if (in.Read(packed.Data(), packedSize) != packedSize || in.Fail())
  {
    LogLine("%s", "Compressed Read error");
    return false;
  }
  uint32_t expected = MipmapDataSize(srcFormat, width, height);
  WorkBytes blocks;
  blocks.Resize(int32_t(expected));
  if (lzo_init() != LZO_E_OK)
  {
    LogLine("%s", "LZO initialization failed");
    return false;
  }
  lzo_uint length = expected;
  if (lzo1x_decompress_safe(packed.Data(), packedSize, blocks.Data(), &length, nullptr) != LZO_E_OK ||
      length != expected)
  {
    LogLine("%s", "LZO decompression failed");
    return false;
  }
  if (srcFormat == PacDXT1)
    DecodeDxt1Image1555(blocks.Data(), length, width, height, destination, pitch);
  else if (srcFormat <= PacDXT3)
    DecodeDxt3Image4444(blocks.Data(), length, width, height, destination, pitch);
  else
    DecodeDxt5Image4444(blocks.Data(), length, width, height, destination, pitch);
  return true;
}

int32_t LoadMipmap16(const MipmapLevel &mip, QIStream &in, void *memory, size_t size)
{
  using namespace MipmapDecodeFile;
  uint8_t *out = static_cast<uint8_t *>(memory);
  uint16_t width = 0, height = 0;
  uint32_t stored = 0;
  ReadUInt16LE(in, width);
  ReadUInt16LE(in, height);
  if (width == 0 && height == 0)
    return MipmapReadEnd;
  ReadUInt24LE(in, stored);
  if (StreamBroken(in))
  {
    LogLine("%s", "LZW: stream read failed");
    LogLine("%s", "LZW Decode error");
    return MipmapReadFailed;
  }
  if (width < 1 || width > MaxSide)
  {
    LogLine("%s", "Size out of range");
    return MipmapReadFailed;
  }
  if (!HeaderMatchesRecord(mip, width, height) || !SizeInsideData(in, stored))
    return MipmapReadFailed;
  const int32_t w = mip._width, h = mip._height;
  const int32_t src = mip._srcFormat, dst = mip._dstFormat;
  if (dst == PacARGB8888)
  {
    if (!RowsFit(size, h, 4 * w, mip._pitch))
      return MipmapReadFailed;
    WorkBytes pixels;
    pixels.Resize(2 * w * h);
    if (LzwUnpack(in, pixels.Data(), size_t(pixels.Size()), 2 * w * h, 2 * w, 2 * w, nullptr) != 0)
    {
      LogLine("%s", "LZW Decode error");
      return MipmapReadFailed;
    }
    if (src != PacAI88 && src != PacARGB1555)
    {
      LogLine("%s", "Error: Unsupported source format");
      return MipmapReadFailed;
    }
    for (int32_t y = 0; y < h; y++)
    {
      const uint8_t *from = pixels.Data() + 2 * w * y;
      uint8_t *to = out + int64_t(y) * mip._pitch;
      for (int32_t x = 0; x < w; x++)
      {
        uint32_t v = Load16(from + 2 * x);
        uint32_t argb;
        if (src == PacAI88)
          argb = (v >> 8) << 24 | (v & 0xFF) * 0x010101u;
        else
          argb = (v & 0x8000 ? 0xFF000000u : 0) | Expand5(int32_t(v >> 10 & 31)) << 16 |
                 Expand5(int32_t(v >> 5 & 31)) << 8 | Expand5(int32_t(v & 31));
        Store16(to + 4 * x, argb);
        Store16(to + 4 * x + 2, argb >> 16);
      }
    }
    return MipmapReadOk;
  }
  if (!RowsFit(size, h, 2 * w, mip._pitch) ||
      LzwUnpack(in, out, size, 2 * w * h, 2 * w, mip._pitch, nullptr) != 0)
  {
    LogLine("%s", "LZW Decode error");
    return MipmapReadFailed;
  }
  if (src == PacAI88 && dst == PacARGB4444)
  {
    for (int32_t y = 0; y < h; y++)
    {
      uint8_t *row = out + int64_t(y) * mip._pitch;
      for (int32_t x = 0; x < w; x++)
      {
        uint32_t v = Load16(row + 2 * x);
        uint32_t grey = (v & 0xFF) >> 4;
        Store16(row + 2 * x, (v >> 12) << 12 | grey << 8 | grey << 4 | grey);
      }
    }
  }
  return MipmapReadOk;
}

int32_t LoadMipmapP8To1555(const MipmapLevel &mip, QIStream &in, void *memory, size_t size, const PacFileInfo &info)
{
  ReportLine("%s", "Obsolete palette format texture");
  uint16_t palette[256];
  MipmapDecodeFile::BuildPalette16(info, true, palette);
  return MipmapDecodeFile::LoadMipmapP8(mip, in, memory, size, palette);
}

int32_t LoadMipmapP8To565(const MipmapLevel &mip, QIStream &in, void *memory, size_t size, const PacFileInfo &info)
{
  ReportLine("%s", "Obsolete palette format texture");
  uint16_t palette[256];
  MipmapDecodeFile::BuildPalette16(info, false, palette);
  return MipmapDecodeFile::LoadMipmapP8(mip, in, memory, size, palette);
}

int32_t LzwUnpack(QIStream &in, uint8_t *destination, size_t size, int32_t symbols, int32_t rowBytes, int32_t pitch,
                  const uint16_t *palette)
{
  if (symbols < 1)
    return 0;
  const int32_t step = palette ? 2 : 1;
  const int64_t total = int64_t(symbols) * step;
  const int64_t rows = rowBytes > 0 ? (total + rowBytes - 1) / rowBytes : 0;
  const int64_t lastRow = total - (rows - 1) * rowBytes;
  if (rowBytes <= 0 || rowBytes % step != 0 || pitch < rowBytes ||
      (rows - 1) * int64_t(pitch) + lastRow > int64_t(size))
  {
    LogLine("LZW: %d symbols do not fit the destination", symbols);
    return -1;
  }
  if (palette)
    return MipmapDecodeFile::LzwDecode<true>(in, destination, symbols, rowBytes / 2, pitch - rowBytes, palette);
  return MipmapDecodeFile::LzwDecode<false>(in, destination, symbols, rowBytes, pitch - rowBytes, nullptr);
}

void DecodeDxt1Block1555(const uint8_t *block, uint16_t *pixels, int32_t stride)
{
  MipmapDecodeFile::DxtColors c;
  MipmapDecodeFile::DxtPalette(block, true, c);
  uint16_t colors[4];
  for (int32_t i = 0; i < 4; i++)
    colors[i] = uint16_t(c._r[i] << 10 | (c._g[i] >> 1) << 5 | c._b[i] | (c._transparent[i] ? 0 : 0x8000));
  for (int32_t y = 0; y < 4; y++)
    for (int32_t x = 0; x < 4; x++)
      pixels[y * stride + x] = colors[MipmapDecodeFile::ColorIndex(block, x, y)];
}

void DecodeDxtColorBlock4444(const uint8_t *colorBlock, uint16_t *pixels, int32_t stride)
{
  MipmapDecodeFile::DxtColors c;
  MipmapDecodeFile::DxtPalette(colorBlock, false, c);
  uint16_t colors[4];
  for (int32_t i = 0; i < 4; i++)
    colors[i] = uint16_t((c._r[i] >> 1) << 8 | (c._g[i] >> 2) << 4 | c._b[i] >> 1);
  for (int32_t y = 0; y < 4; y++)
    for (int32_t x = 0; x < 4; x++)
      pixels[y * stride + x] = colors[MipmapDecodeFile::ColorIndex(colorBlock, x, y)];
}

void MergeDxt3Alpha4444(const uint8_t *alphaBlock, uint16_t *pixels, int32_t stride)
{
  for (int32_t y = 0; y < 4; y++)
  {
    uint32_t row = MipmapDecodeFile::Load16(alphaBlock + 2 * y);
    for (int32_t x = 0; x < 4; x++)
      pixels[y * stride + x] |= uint16_t((row >> (4 * x) & 15) << 12);
  }
}

void MergeDxt5Alpha4444(const uint8_t *alphaBlock, uint16_t *pixels, int32_t stride)
{
  int32_t alpha[8];
  MipmapDecodeFile::Dxt5AlphaPalette(alphaBlock, alpha);
  for (int32_t y = 0; y < 4; y++)
    for (int32_t x = 0; x < 4; x++)
      pixels[y * stride + x] |= uint16_t((alpha[MipmapDecodeFile::Dxt5AlphaIndex(alphaBlock, x, y)] >> 4) << 12);
}

void DecodeDxt3Block4444(const uint8_t *block, uint16_t *pixels, int32_t stride)
{
  DecodeDxtColorBlock4444(block + 8, pixels, stride);
  MergeDxt3Alpha4444(block, pixels, stride);
}

void DecodeDxt5Block4444(const uint8_t *block, uint16_t *pixels, int32_t stride)
{
  DecodeDxtColorBlock4444(block + 8, pixels, stride);
  MergeDxt5Alpha4444(block, pixels, stride);
}

void DecodeDxt1Image1555(const uint8_t *data, size_t dataSize, int32_t width, int32_t height, uint8_t *pixels,
                         int32_t pitch)
{
  MipmapDecodeFile::DecodeImage<8>(data, dataSize, width, height, pixels, pitch, DecodeDxt1Block1555);
}

void DecodeDxt3Image4444(const uint8_t *data, size_t dataSize, int32_t width, int32_t height, uint8_t *pixels,
                         int32_t pitch)
{
  MipmapDecodeFile::DecodeImage<16>(data, dataSize, width, height, pixels, pitch, DecodeDxt3Block4444);
}

void DecodeDxt5Image4444(const uint8_t *data, size_t dataSize, int32_t width, int32_t height, uint8_t *pixels,
                         int32_t pitch)
{
  MipmapDecodeFile::DecodeImage<16>(data, dataSize, width, height, pixels, pitch, DecodeDxt5Block4444);
}

uint32_t DecodeDxt1Texel(const uint8_t *colorBlock, int32_t x, int32_t y, bool alphaMode)
{
  using namespace MipmapDecodeFile;
  DxtColors c;
  DxtPalette(colorBlock, alphaMode, c);
  int32_t i = ColorIndex(colorBlock, x, y);
  return (c._transparent[i] ? 0 : 0xFF000000u) | Expand5(c._r[i]) << 16 | Expand6(c._g[i]) << 8 | Expand5(c._b[i]);
}

uint32_t Dxt3AlphaTexel(const uint8_t *alphaBlock, int32_t x, int32_t y)
{
  return (MipmapDecodeFile::Load16(alphaBlock + 2 * y) >> (4 * x) & 15) * 17;
}

uint32_t DecodeDxt5AlphaTexel(const uint8_t *alphaBlock, int32_t x, int32_t y)
{
  int32_t alpha[8];
  MipmapDecodeFile::Dxt5AlphaPalette(alphaBlock, alpha);
  return uint32_t(alpha[MipmapDecodeFile::Dxt5AlphaIndex(alphaBlock, x, y)]);
}

uint32_t ReadDxt3Texel(const uint8_t *block, int32_t x, int32_t y)
{
  return (DecodeDxt1Texel(block + 8, x, y, false) & 0xFFFFFFu) | Dxt3AlphaTexel(block, x, y) << 24;
}

uint32_t ReadDxt5Texel(const uint8_t *block, int32_t x, int32_t y)
{
  return (DecodeDxt1Texel(block + 8, x, y, false) & 0xFFFFFFu) | DecodeDxt5AlphaTexel(block, x, y) << 24;
}

uint32_t GetPixel(const MipmapLevel &mip, const void *data, int32_t x, int32_t y)
{
  using namespace MipmapDecodeFile;
  const uint8_t *bytes = static_cast<const uint8_t *>(data);
  const int32_t format = mip._dstFormat, w = mip._width, h = mip._height;
  if (format == PacP8)
  {
    LogLine("%s", "Unsupported format palette 8");
    return 0;
  }
  if (format > PacDXT5)
  {
    LogLine("%s", "Bad texture format in GetPixel");
    return 0;
  }
  if (!bytes || x < 0 || y < 0 || x >= w || y >= h)
    return 0;
  if (IsDxtFormat(format))
  {
    size_t blockBytes = format == PacDXT1 ? 8 : 16;
    size_t offset = (size_t(x / 4) + size_t(y / 4) * size_t((w + 3) / 4)) * blockBytes;
    if (offset + blockBytes > MipmapDataSize(format, w, h))
      return 0;
    const uint8_t *block = bytes + offset;
    if (format == PacDXT1)
      return DecodeDxt1Texel(block, x % 4, y % 4, true);
    if (format <= PacDXT3)
      return ReadDxt3Texel(block, x % 4, y % 4);
    return ReadDxt5Texel(block, x % 4, y % 4);
  }
  size_t index = size_t(x) + size_t(y) * size_t(w);
  if (format == PacARGB8888)
  {
    const uint8_t *p = bytes + 4 * index;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  }
  uint32_t v = Load16(bytes + 2 * index);
  switch (format)
  {
  case PacAI88:
    return (v >> 8) << 24 | (v & 0xFF) * 0x010101u;
  case PacRGB565:
    return 0xFF000000u | (v >> 11) << 19 | (v >> 5 & 63) << 10 | (v & 31) << 3;
  case PacARGB1555:
    return (v & 0x8000 ? 0xFF000000u : 0) | (v >> 10 & 31) << 19 | (v >> 5 & 31) << 11 | (v & 31) << 3;
  default: // ARGB4444
    return (v >> 12) * 17 << 24 | (v >> 8 & 15) * 17 << 16 | (v >> 4 & 15) * 17 << 8 | (v & 15) * 17;
  }
}

uint32_t SampleTexel(const MipmapLevel &mip, const void *data, float u, float v)
{
  // The nearest texel (an exact half goes to the even one), held inside the level; NaN
  // gives texel 0.
  auto nearest = [](float t, int32_t n) {
    float p = float(n) * t - 0.5f;
    if (!(p > 0))
      return 0;
    if (p >= float(n - 1))
      return n > 0 ? n - 1 : 0;
    return int32_t(std::nearbyint(p));
  };
  return GetPixel(mip, data, nearest(u, mip._width), nearest(v, mip._height));
}

bool FillMipmap(const MipmapLevel &mip, void *memory, size_t size, uint32_t color)
{
  using namespace MipmapDecodeFile;
  uint8_t *out = static_cast<uint8_t *>(memory);
  const int32_t w = mip._width, h = mip._height, format = mip._dstFormat;
  const uint32_t a = color >> 24, r = color >> 16 & 0xFF, g = color >> 8 & 0xFF, b = color & 0xFF;
  if (format == PacDXT1)
  {
    static const uint32_t indexWords[16] = {0xFFFFFFFFu, 0x3FFFFFFFu, 0x3FFFF3FFu, 0x33FFF3FFu, 0x33FF33FFu, 0x33FF33FFu,
                                            0x33CC33CCu, 0x33CC33CCu, 0x33CC33CCu, 0x33CC33CCu, 0x33003300u, 0x33003300u,
                                            0x33003300u, 0x33003300u, 0,           0};
    uint32_t c = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    uint32_t word = indexWords[a >> 4];
    // The high 16 bits are the first two index rows.
    uint8_t block[8] = {uint8_t(c), uint8_t(c >> 8), uint8_t(c), uint8_t(c >> 8),
                        uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
    int32_t blocksX = (w + 3) / 4, blockRows = (h + 3) / 4;
    if (!RowsFit(size, blockRows, blocksX * 8, 4 * mip._pitch))
      return false;
    for (int32_t by = 0; by < blockRows; by++)
      for (int32_t bx = 0; bx < blocksX; bx++)
        std::memcpy(out + int64_t(by) * 4 * mip._pitch + bx * 8, block, 8);
    return true;
  }
  uint32_t value;
  int32_t bytesPerPixel = 2;
  switch (format)
  {
  case PacAI88:
    value = ((b + r + 2 * g) >> 2) | a << 8;
    break;
  case PacRGB565:
    value = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    break;
  case PacARGB1555:
    value = (a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    break;
  case PacARGB4444:
    value = (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4;
    break;
  case PacARGB8888:
    value = color;
    bytesPerPixel = 4;
    break;
  default:
    LogLine("%s", "Unsupported fill format");
    return false;
  }
  if (!RowsFit(size, h, w * bytesPerPixel, mip._pitch))
    return false;
  for (int32_t y = 0; y < h; y++)
  {
    uint8_t *row = out + int64_t(y) * mip._pitch;
    for (int32_t x = 0; x < w; x++)
    {
      Store16(row + x * bytesPerPixel, value);
      if (bytesPerPixel == 4)
        Store16(row + x * 4 + 2, value >> 16);
    }
  }
  return true;
}

void InterpolateMipmap(const MipmapLevel &mip, void *memory, size_t size, const void *other,
                       const MipmapLevel &otherMip, float factor)
{
  using namespace MipmapDecodeFile;
  if (mip._dstFormat != otherMip._dstFormat)
  {
    LogLine("%s", "Interpolated surface format does not match.");
    return;
  }
  const int32_t format = mip._dstFormat, w = mip._width, h = mip._height;
  // Channels of each format: shift and width in bits.
  struct Channel
  {
    int32_t _shift;
    int32_t _bits;
  };
  Channel channels[4];
  int32_t count = 0;
  int32_t bytesPerPixel = 2;
  uint32_t forced = 0;
  switch (format)
  {
  case PacAI88:
    channels[count++] = {0, 8}, channels[count++] = {8, 8};
    break;
  case PacRGB565:
    channels[count++] = {0, 5}, channels[count++] = {5, 6}, channels[count++] = {11, 5};
    break;
  case PacARGB1555:
    channels[count++] = {0, 5}, channels[count++] = {5, 5}, channels[count++] = {10, 5};
    forced = 0x8000;
    break;
  case PacARGB4444:
    for (int32_t i = 0; i < 4; i++)
      channels[count++] = {4 * i, 4};
    break;
  case PacARGB8888:
    for (int32_t i = 0; i < 4; i++)
      channels[count++] = {8 * i, 8};
    bytesPerPixel = 4;
    break;
  default:
    LogLine("%s", "Unsupported interpolation format.");
    return;
  }
  if (otherMip._width < w || otherMip._height < h || !RowsFit(size, h, w * bytesPerPixel, mip._pitch) ||
      otherMip._pitch < w * bytesPerPixel)
    return;
  float scaled = factor * 256.0f - 0.5f;
  int32_t weight = !(scaled > 0) ? 0 : scaled >= 255 ? 255 : int32_t(std::nearbyint(scaled));
  auto load = [bytesPerPixel](const uint8_t *p) {
    uint32_t v = Load16(p);
    if (bytesPerPixel == 4)
      v |= uint32_t(Load16(p + 2)) << 16;
    return v;
  };
  for (int32_t y = 0; y < h; y++)
  {
    uint8_t *row = static_cast<uint8_t *>(memory) + int64_t(y) * mip._pitch;
    const uint8_t *otherRow = static_cast<const uint8_t *>(other) + int64_t(y) * otherMip._pitch;
    for (int32_t x = 0; x < w; x++)
    {
      uint32_t own = load(row + x * bytesPerPixel), theirs = load(otherRow + x * bytesPerPixel);
      uint32_t result = forced;
      for (int32_t i = 0; i < count; i++)
      {
        uint32_t mask = (1u << channels[i]._bits) - 1;
        uint32_t o = own >> channels[i]._shift & mask, t = theirs >> channels[i]._shift & mask;
        result |= ((uint32_t(weight) * t + uint32_t(255 - weight) * o + 128) >> 8 & mask) << channels[i]._shift;
      }
      Store16(row + x * bytesPerPixel, result);
      if (bytesPerPixel == 4)
        Store16(row + x * bytesPerPixel + 2, result >> 16);
    }
  }
}
