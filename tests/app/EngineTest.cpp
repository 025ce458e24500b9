// The engine base under the engine that draws nothing: frame-time history, accommodation,
// the dummy's answers, the 2D defaults that end in the drawing primitives (seen through a
// recording engine), the default drawing of shape levels, the scene settings and the UI
// area with its coordinate conversions.
#include "app/engine/EngineDummy.h"
#include "world/World.h"
#include "core/TimeFunctions.h"
#include "shapes/Shape.h"
#include "tests/app/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using EngineTest = EngineFixture;

// An engine that records its drawing primitives and can pretend another screen.
class DrawRecordingEngine : public EngineDummy
{
public:
  int32_t _width = 160;
  int32_t _height = 120;
  bool _windowed = true;
  bool _beginMesh = true;
  std::vector<Sprite2DParamsCorners> _quads;
  std::vector<Rect2DFloat> _rects;
  std::vector<Rect2DFloat> _clips;
  std::vector<std::string> _calls;

  int32_t GetWidth() const override { return _width; }
  int32_t GetHeight() const override { return _height; }
  bool IsWindowed() const override { return _windowed; }
  void Draw2DPixelUV(const Sprite2DParamsCorners &params, const Rect2DFloat &rect, const Rect2DFloat &clip) override
  {
    _quads.push_back(params);
    _rects.push_back(rect);
    _clips.push_back(clip);
  }
  void BeginLines() override { _calls.push_back("BeginLines"); }
  void DrawLineNoBegin(const Line2DFloat &line, PackedColor, PackedColor, const Rect2DFloat &) override
  {
    _calls.push_back("Line " + std::to_string(int(line.x0)) + "," + std::to_string(int(line.y0)));
  }
  void SetObjectLighting(const Color &color, float value) override
  {
    _calls.push_back("Light " + std::to_string(color._r) + " " + std::to_string(value));
  }
  bool BeginMesh(const Shape &, const LightList *, int32_t) override { return _beginMesh; }
  void DrawSectionRange(const Shape &, int32_t begin, int32_t end, int32_t priority) override
  {
    _calls.push_back("Range " + std::to_string(begin) + "-" + std::to_string(end) + " @" + std::to_string(priority));
  }
};

TEST_F(EngineTest, FrameHistoryStartsAt70AndShiftsOnEachFrame)
{
  EXPECT_FLOAT_EQ(GEngine->AverageFrameTime(8), 70.0f);
  EXPECT_EQ(GEngine->MaxFrameTime(64), 70u);
  EXPECT_FLOAT_EQ(GEngine->GetRecentMaxFrameTime(), 0.07f);
  EXPECT_EQ(GEngine->MaxFrameTime(0), 0u);

  GEngine->NextFrameNoDraw(true); // starts the clock only
  for (int i = 0; i < Engine::FrameHistorySize; i++)
    EXPECT_EQ(GEngine->GetFrameDuration(i), 70u);
  EXPECT_EQ(GEngine->GetLastFrameDuration(), 70u);

  uint32_t before = GetTickCountMs();
  SleepMs(5);
  GEngine->NextFrameNoDraw(true);
  uint32_t newest = GEngine->GetFrameDuration(Engine::FrameHistorySize - 1);
  EXPECT_GE(newest, 4u);
  EXPECT_LE(newest, GetTickCountMs() - before + 1);
  EXPECT_EQ(GEngine->GetLastFrameDuration(), newest);
  EXPECT_EQ(GEngine->GetFrameDuration(Engine::FrameHistorySize - 2), 70u);

  GEngine->ResetFrameDurations(50);
  EXPECT_FLOAT_EQ(GEngine->AverageFrameTime(64), 50.0f);
  EXPECT_EQ(GEngine->GetLastFrameDuration(), newest);
  // A drawn frame keeps the same books: the time since the last frame goes in as the
  // newest duration, the reset values move one place on.
  SleepMs(55);
  RefString ignored;
  GEngine->FinishDraw(1, true, ignored);
  uint32_t drawn = GEngine->GetFrameDuration(Engine::FrameHistorySize - 1);
  EXPECT_GE(drawn, 55u);
  EXPECT_EQ(GEngine->GetLastFrameDuration(), drawn);
  EXPECT_EQ(GEngine->GetFrameDuration(Engine::FrameHistorySize - 2), 50u);
}

TEST_F(EngineTest, AccommodationScalesTheSceneLight)
{
  GEngine->SetAccommodation(true, 2.0f, false);
  EXPECT_EQ(GEngine->GetSceneLightColor(), Color(6000, 6000, 6000, 1));
  EXPECT_TRUE(GEngine->IsNightVision());
  GEngine->SetAccommodation(false, 3.0f, true);
  EXPECT_EQ(GEngine->GetSceneLightColor(), Color(3, 3, 3, 1));
  EXPECT_FALSE(GEngine->IsNightVision());
}

TEST_F(EngineTest, DummyAnswersItsTable)
{
  Engine &e = *GEngine;
  EXPECT_EQ(e.GetWidth(), 160);
  EXPECT_EQ(e.GetHeight(), 120);
  EXPECT_EQ(e.Width2D(), 160);
  EXPECT_EQ(e.HeightBB(), 120);
  EXPECT_EQ(e.GetPixelSize(), 32);
  EXPECT_STREQ(e.GetDeviceDescription().Text(), "No");
  EXPECT_EQ(e.GetRefreshRate(), 0);
  EXPECT_EQ(e.GetMaxRefreshesPerFrame(), 0);
  EXPECT_FLOAT_EQ(e.GetAverageRefreshesPerFrame(), 0.0f);
  EXPECT_TRUE(e.IsWindowed());
  EXPECT_FALSE(e.IsFullScreen());
  EXPECT_EQ(e.IsAbleToDraw(false), 1);
  EXPECT_FALSE(e.RunsWorkBeforeDraw());
  EXPECT_TRUE(e.CanDrawProgress());
  EXPECT_FLOAT_EQ(e.GetPixelAspect(), 0.0f);
  EXPECT_FLOAT_EQ(e.GetGamma(), 1.0f);
  float zMin = -1, zMax = -1;
  e.GetZRange(500, zMin, zMax);
  EXPECT_FLOAT_EQ(zMin, 0.0f);
  EXPECT_FLOAT_EQ(zMax, 1.0f);
  ResolutionInfo r = e.GetResolution();
  EXPECT_EQ(r._width * 1000000 + r._height * 100 + r._bpp, 160 * 1000000 + 120 * 100 + 32);
  for (int32_t kind : {7, 8, 10, 21, 30})
    EXPECT_FALSE(e.IsMaterialTypeSupported(&kind)) << kind;
  int32_t other = 9;
  EXPECT_TRUE(e.IsMaterialTypeSupported(&other));
  EXPECT_NE(e.TextBank(), nullptr);
}

TEST_F(EngineTest, FadeColorRoundsItsAlphaAndDrawsTheWholeScreen)
{
  DrawRecordingEngine engine;
  const PackedColor color(0x11FF8040);
  struct
  {
    float _alpha;
    int _quads;
    uint32_t _alphaByte;
  } cases[] = {{0.001f, 0, 0}, {-1.0f, 0, 0}, {0.5f, 1, 128}, {1.2f, 1, 255}};
  for (const auto &c : cases)
  {
    engine._quads.clear();
    engine.DrawFadeColor(color, c._alpha);
    ASSERT_EQ(int(engine._quads.size()), c._quads) << c._alpha;
    if (c._quads == 0)
      continue;
    const Sprite2DParamsCorners &q = engine._quads[0];
    for (const PackedColor &corner : q._colors)
      EXPECT_EQ(corner.Value(), (c._alphaByte << 24) | 0xFF8040u) << c._alpha;
    EXPECT_EQ(q._flags, Draw2DFullScreenFlags);
    EXPECT_EQ(engine._rects[0].w, 160.0f);
    EXPECT_EQ(engine._rects[0].h, 120.0f);
    EXPECT_EQ(engine._clips[0].w, Rect2DClipScreen.w);
    EXPECT_EQ(q._u[Draw2DTopRight], 1.0f);
    EXPECT_EQ(q._v[Draw2DBottomLeft], 1.0f);
  }
}

TEST_F(EngineTest, UIDrawingMovesByTheUIAreaCorner)
{
  DrawRecordingEngine engine;
  Sprite2DParams params;
  params.Init();
  params._uLeft = 0.25f;
  params._vBottom = 0.5f;
  engine.Draw2DUI(params, Rect2DFloat{1, 2, 10, 20}, Rect2DFloat{0, 0, 100, 100});
  ASSERT_EQ(engine._quads.size(), 1u);
  EXPECT_EQ(engine._rects[0].x, 13.0f); // UIAreaLeft 12 at 160 x 120
  EXPECT_EQ(engine._rects[0].y, 11.0f); // UIAreaTop 9
  EXPECT_EQ(engine._rects[0].w, 10.0f);
  EXPECT_EQ(engine._clips[0].x, 12.0f);
  EXPECT_EQ(engine._quads[0]._u[Draw2DBottomLeft], 0.25f);
  EXPECT_EQ(engine._quads[0]._v[Draw2DBottomRight], 0.5f);

  Line2DInfo lines[2] = {{{1, 1, 2, 2}, {}, {}}, {{3, 3, 4, 4}, {}, {}}};
  engine.DrawLinesUI(lines, 0, Rect2DClipNothing);
  EXPECT_TRUE(engine._calls.empty());
  engine.DrawLinesUI(lines, 2, Rect2DClipNothing);
  EXPECT_EQ(engine._calls, (std::vector<std::string>{"BeginLines", "Line 13,10", "Line 15,12"}));
}

struct SectionRunCase
{
  const char *_what;
  std::vector<std::pair<uint32_t, int>> _sections; // flags, material number (0: none)
  int32_t _priority;
  bool _beginMesh;
  std::vector<std::string> _ranges;
};

TEST_F(EngineTest, ShapeLevelDrawsRunsOfEqualSections)
{
  Ref<TexMaterial> materials[3] = {nullptr, new TexMaterial("a"), new TexMaterial("b")};
  const uint32_t hidden = ShapeSection::HiddenFlag;
  const uint32_t class2 = 2u << 26;
  const SectionRunCase cases[] = {
      {"hidden middle splits equal neighbours", {{0, 1}, {hidden, 1}, {0, 1}}, 0, true, {"Range 0-1 @0", "Range 2-3 @0"}},
      {"equal neighbours join", {{0, 1}, {0, 1}, {0, 2}}, 0, true, {"Range 0-2 @0", "Range 2-3 @0"}},
      {"hidden proxy flag skips", {{0x400000u, 1}, {0, 2}}, 0, true, {"Range 1-2 @0"}},
      {"class raises the priority", {{class2, 1}, {class2, 1}}, 3, true, {"Range 0-2 @10"}},
      {"caller's priority above the class", {{class2, 1}}, 12, true, {"Range 0-1 @12"}},
      {"no mesh, no runs", {{0, 1}}, 0, false, {}},
  };
  for (const SectionRunCase &c : cases)
  {
    DrawRecordingEngine engine;
    engine._beginMesh = c._beginMesh;
    Shape level;
    AutoArray<ShapeSection> sections;
    for (auto [flags, material] : c._sections)
    {
      ShapeSection section;
      section._special = int32_t(flags);
      section._material = materials[material];
      sections.Add(section);
    }
    level.SetSections(sections.Data(), sections.Size());
    ObjectInstanceInfo instance;
    instance._color = Color(0.5f, 0.5f, 0.5f, 1);
    instance._lighting = 0.25f;
    engine.DrawShapeLevel(nullptr, level, nullptr, nullptr, 0, nullptr, c._priority, &instance, 1, 0, nullptr);
    std::vector<std::string> ranges;
    for (const std::string &call : engine._calls)
      if (call.rfind("Range", 0) == 0)
        ranges.push_back(call);
    EXPECT_EQ(ranges, c._ranges) << c._what;
    EXPECT_EQ(engine._calls.front(), "Light 0.500000 0.250000") << c._what;
  }
}

struct ScenePropertiesCase
{
  const char *_what;
  int32_t _width, _height;
  bool _windowed;
  float _scale, _left, _top, _fovLeft;
};

TEST_F(EngineTest, ScenePropertiesFollowTheScreen)
{
  const ScenePropertiesCase cases[] = {
      {"windowed 1920 x 1080", 1920, 1080, true, 0.55f, 0.29375f, 0.225f, 1.3333333f},
      {"windowed 800 x 600", 800, 600, true, 1.0f, 0.0f, 0.0f, 1.0f}, // height 600: scale 1
      {"windowed 600 x 800", 600, 800, true, 0.85f, 0.075f, 0.2609375f, 0.5625f},
      {"full screen 1920 x 1080", 1920, 1080, false, 0.55f, 0.225f, 0.225f, 1.0f},
      {"height 767", 1024, 767, false, 1.0f, 0.0f, 0.0f, 1.0f},
      {"height 768", 1024, 768, false, 0.85f, 0.075f, 0.075f, 1.0f},
      {"height 1049", 1400, 1049, false, 0.7f, 0.15f, 0.15f, 1.0f},
      {"height 1050", 1400, 1050, false, 0.55f, 0.225f, 0.225f, 1.0f},
      {"the dummy's 160 x 120", 160, 120, true, 1.0f, 0.0f, 0.0f, 1.0f},
  };
  ParamFile empty;
  for (const ScenePropertiesCase &c : cases)
  {
    DrawRecordingEngine engine;
    engine._width = c._width;
    engine._height = c._height;
    engine._windowed = c._windowed;
    GInGameUIScale = 0;
    EXPECT_TRUE(engine.InitSceneProperties(empty)) << c._what;
    const SceneSettings &s = engine.GetSceneSettings();
    EXPECT_NEAR(GInGameUIScale, c._scale, 1e-6) << c._what;
    EXPECT_NEAR(s._uiTopLeftX, c._left, 1e-5) << c._what;
    EXPECT_NEAR(s._uiTopLeftY, c._top, 1e-5) << c._what;
    EXPECT_NEAR(s._uiBottomRightX, 1 - c._left, 1e-5) << c._what;
    EXPECT_NEAR(s._uiBottomRightY, 1 - c._top, 1e-5) << c._what;
    EXPECT_NEAR(s._fovLeft, c._fovLeft, 1e-5) << c._what;
    EXPECT_FLOAT_EQ(s._fovTop, 0.75f) << c._what;
  }
}

TEST_F(EngineTest, SettingsSurviveASaveAndLoad)
{
  DrawRecordingEngine wide;
  wide._width = 1920;
  wide._height = 1080;
  ParamFile empty;
  wide.LoadSettings(empty, nullptr); // derives the wide values
  ParamFile saved;
  wide.SaveSettings(saved);
  EXPECT_EQ(saved.GetEntryCount(), 10);

  GInGameUIScale = 0;
  DrawRecordingEngine other; // 160 x 120 would derive other values
  other.LoadSettings(saved, nullptr);
  const SceneSettings &a = wide.GetSceneSettings();
  const SceneSettings &b = other.GetSceneSettings();
  EXPECT_FLOAT_EQ(b._uiTopLeftX, a._uiTopLeftX);
  EXPECT_FLOAT_EQ(b._uiTopLeftY, a._uiTopLeftY);
  EXPECT_FLOAT_EQ(b._uiBottomRightX, a._uiBottomRightX);
  EXPECT_FLOAT_EQ(b._uiBottomRightY, a._uiBottomRightY);
  EXPECT_FLOAT_EQ(b._fovLeft, a._fovLeft);
  EXPECT_FLOAT_EQ(b._fovTop, a._fovTop);
  EXPECT_EQ(b._tripleHead, a._tripleHead);
  EXPECT_FLOAT_EQ(GInGameUIScale, 0.55f);
  EXPECT_FLOAT_EQ(other.GetBrightness(), 1.0f);

  // One fov key alone counts as none: the block is derived again.
  ParamFile half;
  half.AddFloat("fovTop", 0.5f);
  half.AddFloat("uiTopLeftX", 0.3f);
  half.AddFloat("brightness", 0.8f);
  other.LoadSettings(half, nullptr);
  EXPECT_FLOAT_EQ(other.GetSceneSettings()._uiTopLeftX, 0.0f);
  EXPECT_FLOAT_EQ(other.GetBrightness(), 0.8f);
}

struct UIAreaCase
{
  int32_t _width, _height;
  int32_t _left, _top, _areaWidth, _areaHeight;
};

TEST_F(EngineTest, UIAreaRoundsToTheNearestPixel)
{
  const UIAreaCase cases[] = {{160, 120, 12, 9, 136, 102}, {1024, 768, 77, 58, 870, 653}};
  for (const UIAreaCase &c : cases)
  {
    DrawRecordingEngine engine;
    engine._width = c._width;
    engine._height = c._height;
    EXPECT_EQ(engine.UIAreaLeft(), c._left) << c._width;
    EXPECT_EQ(engine.UIAreaTop(), c._top) << c._width;
    EXPECT_EQ(engine.UIAreaWidth(), c._areaWidth) << c._width;
    EXPECT_EQ(engine.UIAreaHeight(), c._areaHeight) << c._width;

    float l = float(c._left), t = float(c._top), w = float(c._areaWidth), h = float(c._areaHeight);
    Point2DFloat p;
    engine.ScreenPointToRelative(p, Point2DFloat{l, t});
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    engine.ScreenPointToRelative(p, Point2DFloat{l + w, t + h});
    EXPECT_FLOAT_EQ(p.x, 1.0f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    Rect2DFloat r;
    engine.RelativeRectToScreen(r, Rect2DFloat{0, 0, 1, 1});
    EXPECT_EQ(r.x, l);
    EXPECT_EQ(r.y, t);
    EXPECT_EQ(r.w, w);
    EXPECT_EQ(r.h, h);
    Rect2DFloat back;
    engine.ScreenRectToRelative(back, r);
    EXPECT_FLOAT_EQ(back.w, 1.0f);
    Line2DFloat line;
    engine.ScreenLineToPixel(line, Line2DFloat{l, t, l + 1, t + 2});
    EXPECT_EQ(line.x1, 1.0f);
    EXPECT_EQ(line.y1, 2.0f);
  }
  struct
  {
    float _value;
    int32_t _rounded;
  } ties[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {76.8f, 77}, {0.5f, 0}};
  for (const auto &tie : ties)
    EXPECT_EQ(RoundToNearestEven(tie._value), tie._rounded) << tie._value;
}

TEST_F(EngineTest, EmptyUIAreaConvertsToZeroFractions)
{
  DrawRecordingEngine engine;
  SceneSettings settings;
  settings._uiBottomRightX = settings._uiTopLeftX;
  settings._uiBottomRightY = settings._uiTopLeftY;
  engine.SetSceneSettings(settings);
  EXPECT_EQ(engine.UIAreaWidth(), 0);
  Point2DFloat p;
  engine.ScreenPointToRelative(p, Point2DFloat{100, 100});
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(p.y, 0.0f);
}

} // namespace

namespace
{
TEST_F(EngineTest, PresentTimeIsTheGameClock)
{
  int32_t clock = GGameClockMs;
  GGameClockMs = 12345;
  EXPECT_NEAR(GEngine->GetPresentTimeMs(), 12345.0f, 0.01f);
  GGameClockMs = clock;
}
} // namespace
