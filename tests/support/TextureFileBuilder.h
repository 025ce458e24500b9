// Test helper: builders of small texture files (".paa" and ".pac") for tests, fuzz seeds and
// benchmarks: the format word, tagged chunks, palette and levels, and the level codings
// (LZW streams of literals and matches with their checksum, run-length palette data, LZO1X
// through liblzo2). Also a stream supplier over bytes held in memory. The program itself
// never writes these files.
#pragma once

#include "files/QIStream.h"
#include "textures/TextureSourcePac.h"

#include <lzo/lzo1x.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Little-endian bytes of a file under construction.
class ByteWriter
{
public:
  ByteWriter &U8(uint32_t v)
  {
    _bytes.push_back(char(v & 0xFF));
    return *this;
  }
  ByteWriter &U16(uint32_t v) { return U8(v).U8(v >> 8); }
  ByteWriter &U24(uint32_t v) { return U16(v).U8(v >> 16); }
  ByteWriter &U32(uint32_t v) { return U16(v).U16(v >> 16); }
  ByteWriter &Text(const std::string &text)
  {
    _bytes += text;
    return *this;
  }
  ByteWriter &Zeros(size_t n)
  {
    _bytes.append(n, '\0');
    return *this;
  }
  size_t Size() const { return _bytes.size(); }
  const std::string &Bytes() const { return _bytes; }

private:
  std::string _bytes;
};

// A texture file: an optional format word, chunks, a palette, the levels (header and
// data bytes of the stated size) and the end header. Levels carry zero bytes as data.
struct PaaSpec
{
  uint32_t _formatWord = 0x4444; // 0: none
  uint32_t _averageColor = 0;    // 0: no chunk
  uint32_t _flags = 0xFFFFFFFF;  // all ones: no chunk
  bool _withOffsets = false;     // an offsets chunk listing every level
  uint32_t _offsetsLength = 0;   // when not 0: the offsets chunk claims this length
  std::vector<std::pair<uint16_t, uint16_t>> _levels;
  uint32_t _levelDataSize = 8;
};

inline std::string BuildPaa(const PaaSpec &spec)
{
  ByteWriter w;
  if (spec._formatWord)
    w.U16(spec._formatWord);
  if (spec._averageColor)
    w.Text("GGATCGVA").U32(4).U32(spec._averageColor);
  if (spec._flags != 0xFFFFFFFF)
    w.Text("GGATGALF").U32(4).U32(spec._flags);
  size_t offsetsAt = 0;
  if (spec._withOffsets || spec._offsetsLength)
  {
    uint32_t length = spec._offsetsLength ? spec._offsetsLength : 16 * 4;
    w.Text("GGATSFFO").U32(length);
    offsetsAt = w.Size();
    if (!spec._offsetsLength)
      w.Zeros(16 * 4);
  }
  w.U16(0); // an empty palette
  std::vector<uint32_t> offsets;
  for (auto [width, height] : spec._levels)
  {
    offsets.push_back(uint32_t(w.Size()));
    w.U16(width).U16(height).U24(spec._levelDataSize).Zeros(spec._levelDataSize);
  }
  w.U16(0).U16(0);
  std::string bytes = w.Bytes();
  if (spec._withOffsets && !spec._offsetsLength)
  {
    for (size_t i = 0; i < offsets.size() && i < 16; i++)
      for (int b = 0; b < 4; b++)
        bytes[offsetsAt + 4 * i + b] = char(offsets[i] >> (8 * b));
  }
  return bytes;
}

// One level of a texture file with its data as stored.
struct TexLevelSpec
{
  uint16_t _width = 0;      // bit 15 marks LZO data (see _lzo)
  uint16_t _height = 0;
  std::string _data = {};   // the stored bytes
  bool _lzwMarker = false;  // a P8 level whose data is LZW-packed: 1234, 8765 before the size
  bool _lzo = false;        // sets bit 15 of the width word
  int64_t _storedSize = -1; // the size field; -1: the data's length
};

// A texture file built piece by piece.
struct TexFileSpec
{
  uint32_t _formatWord = 0;                                // 0: none
  std::vector<std::pair<std::string, std::string>> _chunks = {}; // stored tag bytes ("GALF"), data
  std::vector<uint32_t> _palette = {};                          // blue | green << 8 | red << 16
  std::vector<TexLevelSpec> _levels = {};
  bool _offsets = false;    // an offsets chunk of 16 entries listing the levels
  size_t _offsetCount = 16; // levels the offsets chunk lists (at most 16)
  bool _endHeader = true;
};

inline std::string BuildTextureFile(const TexFileSpec &spec)
{
  ByteWriter w;
  if (spec._formatWord)
    w.U16(spec._formatWord);
  for (const auto &[tag, data] : spec._chunks)
    w.Text("GGAT").Text(tag).U32(uint32_t(data.size())).Text(data);
  size_t offsetsAt = 0;
  if (spec._offsets)
  {
    w.Text("GGATSFFO").U32(16 * 4);
    offsetsAt = w.Size();
    w.Zeros(16 * 4);
  }
  w.U16(uint32_t(spec._palette.size()));
  for (uint32_t entry : spec._palette)
    w.U24(entry);
  std::vector<uint32_t> offsets;
  for (const TexLevelSpec &level : spec._levels)
  {
    offsets.push_back(uint32_t(w.Size()));
    if (level._lzwMarker)
      w.U16(1234).U16(8765);
    w.U16(level._width | (level._lzo ? 0x8000 : 0)).U16(level._height);
    w.U24(uint32_t(level._storedSize >= 0 ? level._storedSize : int64_t(level._data.size())));
    w.Text(level._data);
  }
  if (spec._endHeader)
    w.U16(0).U16(0);
  std::string bytes = w.Bytes();
  for (size_t i = 0; spec._offsets && i < offsets.size() && i < spec._offsetCount && i < 16; i++)
    for (int b = 0; b < 4; b++)
      bytes[offsetsAt + 4 * i + b] = char(offsets[i] >> (8 * b));
  return bytes;
}

// A chunk of one 32-bit value.
inline std::pair<std::string, std::string> TexChunk32(const std::string &tag, uint32_t value)
{
  return {tag, ByteWriter().U32(value).Bytes()};
}

// One token of an LZW stream: a literal byte, or a match of length 3..18 symbols starting
// distance symbols back in the window.
struct LzwToken
{
  bool _literal = true;
  uint8_t _byte = 0;
  int32_t _distance = 0;
  int32_t _length = 0;
};

// The checksum of unpacked bytes: their sum as signed bytes.
inline int32_t LzwChecksum(const std::string &bytes)
{
  int32_t sum = 0;
  for (char c : bytes)
    sum += int8_t(c);
  return sum;
}

// An LZW stream of tokens followed by the given checksum.
inline std::string LzwEncodeTokens(const std::vector<LzwToken> &tokens, int32_t checksum)
{
  std::string out;
  for (size_t i = 0; i < tokens.size(); i += 8)
  {
    size_t flagsAt = out.size();
    out.push_back(0);
    uint8_t flags = 0;
    for (size_t k = 0; k < 8 && i + k < tokens.size(); k++)
    {
      const LzwToken &t = tokens[i + k];
      if (t._literal)
      {
        flags |= uint8_t(1 << k);
        out.push_back(char(t._byte));
      }
      else
      {
        out.push_back(char(t._distance & 0xFF));
        out.push_back(char((t._distance >> 4 & 0xF0) | ((t._length - 3) & 0x0F)));
      }
    }
    out[flagsAt] = char(flags);
  }
  return out + ByteWriter().U32(uint32_t(checksum)).Bytes();
}

// An LZW stream of bytes with matches found greedily among recent bytes, and its checksum.
inline std::string LzwPack(const std::string &bytes)
{
  std::vector<LzwToken> tokens;
  std::vector<int64_t> last(1 << 16, -1); // the last position of each 3-byte hash
  auto hash = [&](size_t i) {
    return (uint8_t(bytes[i]) * 2654435761u ^ uint8_t(bytes[i + 1]) * 40503u ^ uint8_t(bytes[i + 2])) & 0xFFFF;
  };
  size_t i = 0;
  while (i < bytes.size())
  {
    size_t best = 0;
    int64_t from = -1;
    if (i + 3 <= bytes.size())
    {
      uint32_t h = hash(i);
      from = last[h];
      last[h] = int64_t(i);
      if (from >= 0 && i - size_t(from) < 4096)
        while (best < 18 && i + best < bytes.size() && bytes[size_t(from) + best] == bytes[i + best])
          best++;
    }
    if (best >= 3)
    {
      tokens.push_back({false, 0, int32_t(i - size_t(from)), int32_t(best)});
      i += best;
    }
    else
      tokens.push_back({true, uint8_t(bytes[i++]), 0, 0});
  }
  return LzwEncodeTokens(tokens, LzwChecksum(bytes));
}

// Run-length palette data: runs of equal indices as repeat codes, the rest as literal runs.
inline std::string RunLengthPack(const std::string &indices)
{
  std::string out;
  size_t i = 0;
  while (i < indices.size())
  {
    size_t run = 1;
    while (i + run < indices.size() && run < 128 && indices[i + run] == indices[i])
      run++;
    if (run >= 2)
    {
      out.push_back(char(0x80 | (run - 1)));
      out.push_back(indices[i]);
      i += run;
      continue;
    }
    size_t n = 1;
    while (i + n < indices.size() && n < 128 && !(i + n + 1 < indices.size() && indices[i + n] == indices[i + n + 1]))
      n++;
    out.push_back(char(n - 1));
    out.append(indices, i, n);
    i += n;
  }
  return out;
}

// LZO1X-1 packed bytes.
inline std::string LzoPack(const std::string &bytes)
{
  lzo_init();
  std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
  std::string out(bytes.size() + bytes.size() / 16 + 64 + 3, '\0');
  lzo_uint length = out.size();
  lzo1x_1_compress(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(),
                   reinterpret_cast<unsigned char *>(out.data()), &length, work.data());
  out.resize(length);
  return out;
}

// Hands out streams over bytes that live as long as the supplier.
class TextureBytesSupplier : public ITextureStreamSupplier
{
public:
  explicit TextureBytesSupplier(std::string bytes) : _bytes(std::move(bytes)) {}
  QIStream *NewStream() override
  {
    if (_bytes.empty())
      return nullptr;
    return new QIStrStream(_bytes.data(), _bytes.size());
  }

private:
  std::string _bytes;
};
