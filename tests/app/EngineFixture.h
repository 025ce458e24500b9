// Test helper for the engine suites: the bank fixture (temporary working folder, empty
// file server and bank list) with an empty game config and an engine that draws nothing
// installed as GEngine for each test; and builders of small texture (.paa) and font (.fxy)
// files.
#pragma once

#include "app/engine/EngineDummy.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "tests/files/BankFixture.h"

#include <cstdint>
#include <string>
#include <vector>

class EngineFixture : public BankFixture
{
protected:
  void SetUp() override
  {
    BankFixture::SetUp();
    GetGameConfig().Clear();
    GEngine = CreateEngine();
  }
  void TearDown() override
  {
    delete GEngine;
    GEngine = nullptr;
    GetGameConfig().Clear();
    BankFixture::TearDown();
  }
};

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
// data bytes of the stated size) and the end header.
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

// One glyph record of a font file.
struct FxyGlyph
{
  uint32_t _code; // the character code (the file stores code - 32)
  uint32_t _page = 0;
  uint32_t _x = 0;
  uint32_t _y = 0;
  uint32_t _width = 5;
  uint32_t _height = 9;
  uint32_t _advance = 6; // written only from version 0x101 on
};

// A font file: the header when version is not negative, then the records.
inline std::string BuildFxy(int64_t version, const std::vector<FxyGlyph> &glyphs)
{
  ByteWriter w;
  if (version >= 0)
    w.Text("JQFo").U32(uint32_t(version));
  for (const FxyGlyph &g : glyphs)
  {
    w.U16(g._code - 32).U16(g._page).U16(g._x).U16(g._y).U16(g._width).U16(g._height);
    if (version > 0x100)
      w.U16(g._advance);
  }
  return w.Bytes();
}
