// The composite 2D helpers and the geometry helpers: thick lines (degenerate ones too),
// glyph quads, mirrored frames, outlines; tangent frames, the 45-degree split and the
// snapping to pixel centres.
#include "app/engine/EngineGeometry.h"
#include "shapes/PackNormal.h"
#include "tests/app/RecordingEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using EngineDrawHelpersTest = EngineFixture;

struct ThickLineCase
{
  const char *_what;
  Line2DFloat _line;
  float _width;
  float _ox, _oy; // the expected offset of the start vertex's "+" side
};

TEST_F(EngineDrawHelpersTest, ThickLinesAreOneQuadEach)
{
  RecordingEngine engine; // UI area 136 pixels wide
  const float d = 2.0f / 136;
  const ThickLineCase cases[] = {
      {"a point", {5, 5, 5, 5}, 2, d, -d},
      {"along x", {0, 0, 10, 0}, 2, 0, -d},
      {"along y", {0, 0, 0, 10}, 2, d, 0},
      {"a negative width as it stands", {5, 5, 5, 5}, -0.01f, 0.01f, -0.01f},
  };
  for (const ThickLineCase &c : cases)
  {
    engine.ClearRecords();
    engine.DrawThickLine(nullptr, c._line, PackedColor(1), PackedColor(2), Rect2DClipNothing, c._width, 0x4, nullptr,
                         true);
    ASSERT_EQ(engine._polys.size(), 1u) << c._what;
    const std::vector<Vertex2DPoly> &v = engine._polys[0]._vertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_NEAR(v[1].x - c._line.x0, c._ox, 1e-6) << c._what;
    EXPECT_NEAR(v[1].y - c._line.y0, c._oy, 1e-6) << c._what;
    EXPECT_NEAR(v[0].x - c._line.x0, -c._ox, 1e-6) << c._what;
    EXPECT_EQ(v[0].color.Value(), 1u);
    EXPECT_EQ(v[2].color.Value(), 2u);
    EXPECT_EQ(v[2].u, 1.0f);
    EXPECT_EQ(engine._polys[0]._flags, 0x4u | Draw2DThickLineFlags);
    EXPECT_EQ(engine._polys[0]._material, GetDefault2DMaterial());
  }
  Line2DInfo lines[3] = {};
  engine.ClearRecords();
  engine.DrawThickLines(nullptr, lines, 3, Rect2DClipNothing, 1, 0, nullptr, false);
  EXPECT_EQ(engine._polys.size(), 3u);
}

TEST_F(EngineDrawHelpersTest, TextQuadsDrawOnePerGlyph)
{
  WriteTestFontFamily();
  RecordingEngine engine;
  Ref<Font> font = engine.LoadFont("testfont", 9);
  TextDrawAttr attr(24.0f / float(engine.UIAreaHeight()), font.GetRef(), PackedColor(0xFF123456));
  engine.DrawTextQuads(nullptr, Point2DFloat{0.1f, 0.1f}, attr, "a a", Rect2DClipNothing, true);
  ASSERT_EQ(engine._polys.size(), 2u);
  // "a" advances 9 + 1 pixels, the space 5 + 1; snapped, one glyph pixel is one screen pixel.
  EXPECT_NEAR(engine._polys[1]._vertices[0].x - engine._polys[0]._vertices[0].x, 16.0f, 1e-3);
  EXPECT_NEAR(engine._polys[0]._vertices[1].x - engine._polys[0]._vertices[0].x, 8.0f, 1e-3);
  EXPECT_EQ(engine._polys[0]._flags, Draw2DGlyphFlags);
  EXPECT_EQ(engine._polys[0]._vertices[2].color.Value(), 0xFF123456u);

  engine.ClearRecords();
  engine.DrawTextQuads(nullptr, Point2DFloat{0, 0}, attr, "", Rect2DClipNothing, true);
  engine.DrawTextQuads(nullptr, Point2DFloat{0, 0}, TextDrawAttr(), "a", Rect2DClipNothing, true);
  EXPECT_TRUE(engine._polys.empty());
  engine.DrawTextDirected(nullptr, Point2DFloat{0, 0}, Point2DFloat{0.1f, 0}, Point2DFloat{0, 0.1f}, attr, "aa",
                          Rect2DClipNothing, true);
  EXPECT_EQ(engine._polys.size(), 2u);
}

TEST_F(EngineDrawHelpersTest, MirroredFrameAndOutlines)
{
  RecordingEngine engine;
  engine.DrawMirroredFrame(nullptr, PackedColor(0xFF00FF00), Rect2DFloat{0, 0, 10, 6}, Rect2DClipNothing);
  ASSERT_EQ(engine._quads.size(), 4u);
  // Without a texture the scale is 1: the top-right quarter runs from u 5 back to 0.
  const Sprite2DParamsCorners &topRight = engine._quads[1]._params;
  EXPECT_EQ(topRight._u[Draw2DTopLeft], 5.0f);
  EXPECT_EQ(topRight._u[Draw2DTopRight], 0.0f);
  EXPECT_EQ(topRight._v[Draw2DBottomLeft], 3.0f);
  EXPECT_EQ(engine._quads[3]._params._v[Draw2DTopLeft], 3.0f);

  engine.ClearRecords();
  engine.DrawRectOutline(PackedColor(), Rect2DFloat{0, 0, 4, 2});
  EXPECT_EQ(engine._lines.size(), 4u);
}

// The components of a packed direction.
Vector3P UnpackNormal10(uint32_t packed)
{
  auto component = [](uint32_t bits) {
    int32_t value = int32_t(bits & 0x3FF);
    if (value >= 512)
      value -= 1024;
    return float(value) / -511.0f;
  };
  return Vector3P(component(packed), component(packed >> 10), component(packed >> 20));
}

TEST(EngineGeometry, TangentFrames)
{
  uint32_t tangent = 0, bitangent = 0;
  TexCoord2 same{0.5f, 0.5f};
  // Degenerate mappings: the x axis in the normal's plane, or the y axis when x is the normal.
  EXPECT_FALSE(ComputeTangentFrame(Vector3P(0, 1, 0), Vector3P(0, 0, 0), Vector3P(1, 0, 0), Vector3P(0, 0, 1), same,
                                   same, same, tangent, bitangent, 8, 8));
  EXPECT_EQ(tangent, PackNormal10(Vector3P(1, 0, 0)));
  EXPECT_FALSE(ComputeTangentFrame(Vector3P(1, 0, 0), Vector3P(0, 0, 0), Vector3P(0, 1, 0), Vector3P(0, 0, 1), same,
                                   same, same, tangent, bitangent, 8, 8));
  EXPECT_EQ(tangent, PackNormal10(Vector3P(0, 1, 0)));

  // The right triangle: tangent along x, bitangent along z, tilted only slightly.
  EXPECT_TRUE(ComputeTangentFrame(Vector3P(0, 1, 0), Vector3P(0, 0, 0), Vector3P(1, 0, 0), Vector3P(0, 0, 1),
                                  TexCoord2{0, 0}, TexCoord2{1, 0}, TexCoord2{0, 1}, tangent, bitangent, 8, 8));
  Vector3P t = UnpackNormal10(tangent);
  Vector3P b = UnpackNormal10(bitangent);
  EXPECT_NEAR(t.x, 1, 0.02);
  EXPECT_NEAR(t.z, 0, 0.02);
  EXPECT_NEAR(b.z, 1, 0.02);
  EXPECT_NEAR(b.x, 0, 0.02);
}

TEST(EngineGeometry, SplitAndSnap)
{
  Vector3P first, second;
  SplitDirection45(Vector3P(1, 1, 0), Vector3P(0, 1, 0), first, second);
  EXPECT_NEAR(first.x, 0.70710677f, 1e-3);
  EXPECT_NEAR(std::fabs(first.z), 0.70710677f, 1e-3);
  EXPECT_NEAR(first.z, -second.z, 1e-6);
  EXPECT_NEAR(first.y, 0, 1e-6);

  const std::pair<float, float> snaps[] = {{3.2f, 3.5f}, {2.5f, 2.5f}, {3.5f, 4.5f}, {-0.4f, 0.5f}};
  for (auto [value, expected] : snaps)
    EXPECT_EQ(SnapToPixelCentre(value), expected) << value;
  Point2DFloat p{1.2f, 7.9f};
  SnapPointYToPixelCentre(p);
  EXPECT_EQ(p.x, 1.2f);
  EXPECT_EQ(p.y, 8.5f);
  SnapPointToPixelCentre(p);
  EXPECT_EQ(p.x, 1.5f);
}

} // namespace
