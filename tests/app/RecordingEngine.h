// Test helper for the engine's text, overlay and drawing tests: an engine that draws
// nothing but records every 2D primitive it is handed (quads of Draw2DPixelUV, polygons of
// Draw2DPoly, lines) and can pretend any screen size; and a builder of a small font family
// ("testfont") of sizes 16, 24 and 32 pixels written as .fxy files in the working folder.
#pragma once

#include "app/engine/EngineDummy.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "tests/app/EngineFixture.h"

#include <string>
#include <vector>

class RecordingEngine : public EngineDummy
{
public:
  // One Draw2DPixelUV call.
  struct Quad
  {
    Sprite2DParamsCorners _params;
    Rect2DFloat _rect;
    Rect2DFloat _clip;
  };
  // One Draw2DPoly call.
  struct Poly
  {
    std::vector<Vertex2DPoly> _vertices;
    uint32_t _flags;
    TexMaterial *_material;
    int32_t _level;
  };

  int32_t _width = 160;
  int32_t _height = 120;
  int32_t _refreshRate = 0;
  std::vector<Quad> _quads;
  std::vector<Poly> _polys;
  std::vector<Line2DFloat> _lines;
  std::vector<std::string> _calls; // BeginLines, FlushQueues, SetBloomAmount ...

  int32_t GetWidth() const override { return _width; }
  int32_t GetHeight() const override { return _height; }
  int32_t GetRefreshRate() const override { return _refreshRate; }
  void Draw2DPixelUV(const Sprite2DParamsCorners &params, const Rect2DFloat &rect, const Rect2DFloat &clip) override
  {
    _quads.push_back(Quad{params, rect, clip});
  }
  void Draw2DPoly(const DrawParameters *, const MipInfo &mip, const Vertex2DPoly *vertices, int32_t count,
                  const Rect2DFloat &, uint32_t flags, TexMaterial *material, bool) override
  {
    _polys.push_back(Poly{std::vector<Vertex2DPoly>(vertices, vertices + count), flags, material, mip._level});
  }
  void BeginLines() override { _calls.push_back("BeginLines"); }
  void DrawLineNoBegin(const Line2DFloat &line, PackedColor, PackedColor, const Rect2DFloat &) override
  {
    _lines.push_back(line);
  }
  void FlushQueues() override { _calls.push_back("FlushQueues"); }
  void SetBloomAmount(float amount) override { _calls.push_back("SetBloomAmount " + std::to_string(int(amount))); }

  // The quads drawn in one colour (every corner of that colour).
  std::vector<Quad> QuadsOfColor(uint32_t argb) const
  {
    std::vector<Quad> found;
    for (const Quad &q : _quads)
      if (q._params._colors[0].Value() == argb)
        found.push_back(q);
    return found;
  }
  void ClearRecords()
  {
    _quads.clear();
    _polys.clear();
    _lines.clear();
    _calls.clear();
  }
};

// One glyph of the test font at a size: code, width and advance (the height is the size's).
struct TestGlyph
{
  uint32_t _code;
  uint32_t _width;
  uint32_t _advance;
};

// Writes the family "testfont" to the game config and its files: sizes of 16, 24 and 32
// pixels, each with "o" (10 wide), "i" (3), "W" (14), "a" (8); spacing 0.1 and spaceWidth
// 0.5 of the reference width.
inline void WriteTestFontFamily(const char *family = "testfont")
{
  ParamClassHandle families = GetGameConfig().AddClass("CfgFontFamilies");
  ParamClassHandle cls = families->AddClass(family);
  ParamEntryHandle fonts = cls->AddArray("fonts");
  cls->AddFloat("spacing", 0.1f);
  cls->AddFloat("spaceWidth", 0.5f);
  const TestGlyph glyphs[] = {{'o', 10, 11}, {'i', 3, 4}, {'W', 14, 15}, {'a', 8, 9}};
  for (uint32_t height : {16u, 24u, 32u})
  {
    std::string name = std::string("fonts\\") + family + std::to_string(height);
    std::vector<FxyGlyph> records;
    uint32_t x = 0;
    for (const TestGlyph &g : glyphs)
    {
      records.push_back({._code = g._code, ._x = x, ._width = g._width, ._height = height, ._advance = g._advance});
      x += g._width;
    }
    BankFixture::WriteBytes(name + ".fxy", BuildFxy(0x101, records));
    fonts->AddValueString(name.c_str());
  }
}
