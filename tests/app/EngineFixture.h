// Test helper for the engine suites: the bank fixture (temporary working folder, empty
// file server and bank list) with an empty game config and an engine that draws nothing
// installed as GEngine for each test; and the builder of small font (.fxy) files (texture
// files come from the texture-file builder).
#pragma once

#include "app/engine/EngineDummy.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "tests/files/BankFixture.h"
#include "tests/support/TextureFileBuilder.h"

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
