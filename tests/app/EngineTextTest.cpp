// Text measuring and drawing: the font size chosen for a text height on 4:3 and wide
// screens, widths of spaces, missing glyphs and fixed-width texts, the glyphs drawn, the
// composite-font notice, and the formatted variants' bound.
#include "app/engine/EngineCodePoints.h"
#include "tests/app/RecordingEngine.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

class EngineTextTest : public EngineFixture
{
protected:
  void SetUp() override
  {
    EngineFixture::SetUp();
    WriteTestFontFamily();
  }
  // An attribute of the test font whose height is pixels on the engine's UI area.
  TextDrawAttr Attr(RecordingEngine &engine, float pixels, bool fixedWidth = false)
  {
    Ref<Font> font = engine.LoadFont("testfont", 9);
    return TextDrawAttr(pixels / float(engine.UIAreaHeight()), font.GetRef(), PackedColor(0xFF00FF00), fixedWidth);
  }
};

struct SizeCase
{
  const char *_what;
  int32_t _width, _height; // the screen
  float _pixels;           // the text height asked for
  int32_t _chosen;         // the size's height
  bool _snap;
  float _scaleV, _scaleH;
};

TEST_F(EngineTextTest, FontSizeSnapsNear4To3AndStretchesOtherwise)
{
  const SizeCase cases[] = {
      {"4:3, exact size", 160, 120, 24, 24, true, 1, 1},
      {"4:3, between sizes", 160, 120, 20, 16, false, 1.25f, 1.25f},
      {"16:9, nearest to the wider", 1920, 1080, 24, 32, false, 0.75f, 1.0f},
  };
  for (const SizeCase &c : cases)
  {
    RecordingEngine engine;
    engine._width = c._width;
    engine._height = c._height;
    bool snap;
    float scaleV, scaleH;
    FontWithSize *size = engine.SelectFontSize(Attr(engine, c._pixels), "a", snap, scaleV, scaleH);
    ASSERT_NE(size, nullptr) << c._what;
    EXPECT_EQ(size->GetHeight(), c._chosen) << c._what;
    EXPECT_EQ(snap, c._snap) << c._what;
    EXPECT_NEAR(scaleV, c._scaleV, 1e-4) << c._what;
    EXPECT_NEAR(scaleH, c._scaleH, 1e-4) << c._what;
  }
}

struct WidthCase
{
  const char *_text;
  bool _fixedWidth;
  float _pixels; // the width in pixels of the UI area
};

TEST_F(EngineTextTest, WidthSumsSpacingAdvancesAndSpaces)
{
  // At 24 pixels on 4:3 the size is snapped: spacing s = round(10 x 0.1) = 1, space
  // p = round(10 x 0.5) = 5; with fixedWidth the reference is maxWidth 13 (s stays 1).
  const WidthCase cases[] = {
      {"", false, 0},
      {"   ", false, 3 * (1 + 5)},
      {"o", false, 1 + 11},
      {"oz", false, (1 + 11) + (1 + 5)},        // no record for z: a space
      {"o\xC2\xA0o", false, 2 * 12 + 1 + 5},    // a no-break space
      {"iii", true, 3 * (1 + 13)},
      {"WWW", true, 3 * (1 + 13)},
      {"iii", false, 3 * (1 + 4)},
  };
  RecordingEngine engine;
  for (const WidthCase &c : cases)
    EXPECT_NEAR(engine.GetTextWidth(Attr(engine, 24, c._fixedWidth), c._text) * float(engine.UIAreaWidth()), c._pixels,
                1e-3)
        << c._text << (c._fixedWidth ? " fixed" : "");
  TextDrawAttr noFont;
  EXPECT_EQ(engine.GetTextWidth(noFont, "abc"), 0.0f);

  // An empty screen (no UI area): no width and nothing drawn, and no division by zero.
  RecordingEngine empty;
  empty._width = 0;
  empty._height = 0;
  Ref<Font> font = empty.LoadFont("testfont", 9);
  TextDrawAttr attr(0.05f, font.GetRef(), PackedColor());
  EXPECT_EQ(empty.GetTextWidth(attr, "oo"), 0.0f);
  empty.DrawTextQuads(nullptr, Point2DFloat{0, 0}, attr, "oo", Rect2DClipNothing, true);
  empty.DrawThickLine(nullptr, Line2DFloat{0, 0, 1, 1}, PackedColor(), PackedColor(), Rect2DClipNothing, 2, 0,
                      nullptr, true);
  for (const RecordingEngine::Poly &poly : empty._polys)
    for (const Vertex2DPoly &v : poly._vertices)
      EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

TEST_F(EngineTextTest, DrawnGlyphsSkipSpacesAndMissingCodes)
{
  RecordingEngine engine;
  TextDrawAttr attr = Attr(engine, 24);
  engine.DrawText(Point2DFloat{10, 20}, Rect2DFloat{0, 0, 160, 120}, attr, "az a");
  ASSERT_EQ(engine._quads.size(), 2u);
  // "a" advances 1 + 9, "z" (no record) and " " 1 + 5 each. Files of version 257 draw
  // snapped glyphs from one pixel earlier and one pixel larger.
  EXPECT_EQ(engine._quads[0]._rect.x, 10.0f - 1);
  EXPECT_EQ(engine._quads[1]._rect.x, 32.0f - 1);
  EXPECT_EQ(engine._quads[0]._rect.w, 8.0f + 1);
  EXPECT_EQ(engine._quads[0]._rect.h, 24.0f + 1);
  EXPECT_EQ(engine._quads[0]._params._flags, Draw2DGlyphFlags);
  EXPECT_EQ(engine._quads[0]._params._colors[3].Value(), 0xFF00FF00u);

  engine.ClearRecords();
  engine.DrawTextClipped(Point2DFloat{0, 0}, Rect2DFloat{0, 0, 1, 1}, attr, "");
  engine.DrawTextUnclipped(Point2DFloat{0.5f, 0.5f}, attr, "a");
  ASSERT_EQ(engine._quads.size(), 1u);
  EXPECT_EQ(engine._quads[0]._rect.x, float(engine.UIAreaLeft() + 68 - 1)); // half of the UI area
}

TEST_F(EngineTextTest, CompositeFontNoticeIsLoggedOnce)
{
  CaptureAppFrame capture;
  RecordingEngine engine;
  Ref<Font> font = engine.LoadFont("testfont", 18);
  TextDrawAttr attr(24.0f / float(engine.UIAreaHeight()), font.GetRef(), PackedColor());
  engine.GetTextWidth(attr, "a");
  engine.GetTextWidth(attr, "a");
  EXPECT_EQ(capture.Logs(), std::vector<std::string>{"Korean support needs to be reworked"});
}

TEST_F(EngineTextTest, FormattedTextsAreBounded)
{
  RecordingEngine engine;
  Ref<Font> font = engine.LoadFont("testfont", 9);
  std::string longText(5000, 'o');
  float size = 24.0f / float(engine.UIAreaHeight());
  float width = engine.GetTextWidthF(size, font.GetRef(), "%s", longText.c_str());
  EXPECT_NEAR(width * float(engine.UIAreaWidth()), float(Engine::MaxFormattedText) * 12, 0.5f);
}

TEST(EngineCodePoints, Utf8BecomesCodePoints)
{
  CodePointBuffer codes;
  ToCodePoints("a\xC3\xA9\xE2\x82\xAC", codes);
  ASSERT_EQ(codes.Size(), 3);
  EXPECT_EQ(codes[1], wchar_t(0xE9));
  EXPECT_EQ(codes[2], wchar_t(0x20AC));
  ToCodePoints(nullptr, codes);
  EXPECT_EQ(codes.Size(), 0);
}

} // namespace
