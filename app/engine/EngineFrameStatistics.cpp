// The engine's frame-rate overlay: diagnostic graphs, frame-rate readouts and the
// low-frame-rate warning, drawn after the scene.
#include "app/engine/DiagGraph.h"
#include "app/engine/Engine.h"

#include "app/MainLoop.h"
#include "core/AppFrameFunctions.h"
#include "ui/Input.h"

#include <cmath>
#include <cstdio>

int32_t GLowFpsLevel = 0;

namespace
{

// The key that cycles the low-frame-rate level.
constexpr int32_t LowFpsKey = 8;
const char *const LowFpsLevelNames[] = {"None", "Minimal", "Relaxed", "Strict"};

// One row of the low-frame-rate table: the minimum and average rates must exceed these.
struct LowFpsCheck
{
  float _minimum;
  float _average;
  uint32_t _color;
};
const LowFpsCheck LowFpsChecks[] = {
    {14.0f, 0.0f, 0x80FF0000},
    {18.0f, 0.0f, 0x60FF8000},
    {19.5f, 0.0f, 0x40FFFF00},
};

constexpr PackedColor ReadoutColor(0xCCFFCC80);
constexpr PackedColor SlowReadoutColor(0xCCFFB233);
constexpr float ReadoutSize = 0.02f;

// rate / per, or fallback when per is not above 0 (no figure to divide by).
float RateOr(float rate, float per, float fallback) { return per > 0 ? rate / per : fallback; }

} // namespace

float NiceScale(float a)
{
  if (!(a > 0))
    return 0.0f;
  float k = std::floor(std::log10(a) + 1.0f);
  float b = std::pow(10.0f, k);
  if (b / 4 >= a)
    return b / 4;
  if (b / 2 >= a)
    return b / 2;
  return b;
}

void Engine::SetStatisticsMode(int32_t mode) { _statisticsMode = mode >= 2 ? 0 : mode < 0 ? 1 : mode; }

void Engine::AddDiagGraph(IDiagGraph *graph) { _diagGraphs.Add(Ref<IDiagGraph>(graph)); }

int32_t Engine::RemoveDiagGraph(IDiagGraph *graph)
{
  for (int32_t i = 0; i < _diagGraphs.Size(); i++)
  {
    if (_diagGraphs[i].GetRef() == graph)
    {
      _diagGraphs.Delete(i);
      return 1;
    }
  }
  return 0;
}

void Engine::DrawShadowedText(const Point2DFloat &pos, float size, Font *font, PackedColor color, const char *text)
{
  Point2DFloat screen;
  RelativePointToScreen(screen, pos);
  Point2DFloat shadow = ShadowOffset();
  DrawText(Point2DFloat{screen.x + shadow.x, screen.y + shadow.y}, Rect2DClipNothing,
           TextDrawAttr(size, font, PackedColor(0xFF000000)), text);
  DrawText(screen, Rect2DClipNothing, TextDrawAttr(size, font, color), text);
}

void Engine::DrawDiagGraph(float x, float y, float w, float h, IDiagGraph *graph, int32_t mode)
{
  if (!graph || !graph->IsShownInMode(mode))
    return;
  Sprite2DParams params;
  for (PackedColor &corner : params._colors)
    corner = PackedColor(0x80000000);
  params.Init();
  Rect2DFloat rect;
  RelativeRectToScreen(rect, Rect2DFloat{x, y, w, h});
  Draw2D(params, rect, Rect2DClipScreen);

  // The title over a shadow.
  float textSize = _debugTextSize;
  float areaW = float(UIAreaWidth());
  float areaH = float(UIAreaHeight());
  RefString title = graph->GetTitle();
  Font *font = _debugFont.GetRef();
  Point2DFloat shadowPos{x - (areaW > 0 ? x / areaW : 0), y - textSize + (areaH > 0 ? y / areaH : 0)};
  DrawTextClipped(shadowPos, Rect2DClipNothingSmall, TextDrawAttr(textSize, font, PackedColor(0xFF000000)),
                  title.Text());
  DrawTextClipped(Point2DFloat{x, y - textSize}, Rect2DClipNothingSmall,
                  TextDrawAttr(textSize, font, PackedColor(0xFFFFFFFF)), title.Text());

  // The extent: the time shown and the range of the values.
  float range = graph->GetTimeRange();
  float longest = 0;
  float smallest = 0;
  float largest = 0;
  for (int32_t line = 0; line < graph->GetLineCount(); line++)
  {
    float time = 0;
    for (int32_t j = 0; j < graph->GetPointCount(line) && time <= range; j++)
    {
      float width, value;
      graph->GetPoint(line, j, width, value);
      time += width;
      smallest = value < smallest ? value : smallest;
      largest = value > largest ? value : largest;
    }
    longest = time > longest ? time : longest;
  }
  float t = longest < range ? longest : range;
  float tScale = NiceScale(t);
  float vMax = NiceScale(largest);
  float vMin = -NiceScale(-smallest);

  char label[16];
  if (vMax > 0)
  {
    std::snprintf(label, sizeof label, "%5g", vMax);
    DrawShadowedText(Point2DFloat{x + w, y}, textSize, font, PackedColor(0xFFFFFFFF), label);
  }
  if (vMin < 0)
  {
    std::snprintf(label, sizeof label, "%5g", vMin);
    DrawShadowedText(Point2DFloat{x + w, y + h - textSize}, textSize, font, PackedColor(0xFFFFFFFF), label);
  }
  if (tScale > 0)
  {
    std::snprintf(label, sizeof label, "%5g", tScale);
    float labelWidth = GetTextWidth(TextDrawAttr(textSize, font, PackedColor(0xFFFFFFFF)), label);
    DrawShadowedText(Point2DFloat{x + w - labelWidth, y + h}, textSize, font, PackedColor(0xFFFFFFFF), label);
  }
  if (!(t > 0) || !(tScale > 0))
    return;

  float valueRange = vMax - vMin;
  auto timeX = [&](float u) { return x + w * (1 - (u < 0 ? 0 : u > t ? t : u) / tScale); };
  auto valueY = [&](float v) {
    float clamped = v < vMin ? vMin : v > vMax ? vMax : v;
    return y + h * (1 - (valueRange > 0 ? (clamped - vMin) / valueRange : 0));
  };
  for (int32_t line = 0; line < graph->GetLineCount(); line++)
  {
    int32_t count = graph->GetPointCount(line);
    if (count <= 1)
      continue;
    BeginLines();
    PackedColor color = graph->GetLineColor(line);
    float time = 0;
    float width, previous;
    graph->GetPoint(line, 0, width, previous);
    for (int32_t j = 1; j < count && time <= tScale; j++)
    {
      float value;
      graph->GetPoint(line, j, width, value);
      Line2DFloat segment{timeX(time), valueY(previous), timeX(time + width), valueY(value)};
      DrawLineRelativeNoBegin(segment, color, color, Rect2DClipNothingSmall);
      time += width;
      previous = value;
    }
  }
}

void Engine::DrawFrameStatistics()
{
  int32_t presses = GetKeyPressCount(LowFpsKey, true);
  if (presses != 0)
  {
    GLowFpsLevel += presses;
    if (GLowFpsLevel < 0)
      GLowFpsLevel = 3;
    else if (GLowFpsLevel > 3)
      GLowFpsLevel = 0;
    ShowMessageFormatted(500, "Low fps detection %s", LowFpsLevelNames[GLowFpsLevel]);
  }

  Font *font = _debugFont.GetRef();
  char text[32];
  float refreshRate = float(GetRefreshRate());
  if (_statisticsMode > 0)
  {
    if (!_fpsGraph)
    {
      _fpsGraph = new FpsGraph(_frameDurations);
      AddDiagGraph(_fpsGraph.GetRef());
    }
    for (int32_t i = 0; i < _diagGraphs.Size(); i++)
      DrawDiagGraph(0.5f, 0.22f + 0.25f * float(i), 0.35f, 0.2f, _diagGraphs[i].GetRef(), _statisticsMode);

    float iFps = _lastFrameDuration ? 1000.0f / float(_lastFrameDuration) : 1000.0f;
    float aFps, mFps;
    if (IsFrameRateLocked())
    {
      aFps = RateOr(refreshRate, GetAverageRefreshesPerFrame(), refreshRate);
      mFps = RateOr(refreshRate, float(GetMaxRefreshesPerFrame()), refreshRate);
    }
    else
    {
      aFps = RateOr(1000.0f, AverageFrameTime(64), 1000.0f);
      mFps = RateOr(1.0f, GetRecentMaxFrameTime(), 1000.0f);
    }
    std::snprintf(text, sizeof text, "iFPS %7.2f", iFps);
    DrawShadowedText(Point2DFloat{0.05f, 0.05f}, ReadoutSize, font, ReadoutColor, text);
    std::snprintf(text, sizeof text, "aFPS %7.2f", aFps);
    DrawShadowedText(Point2DFloat{0.05f, 0.07f}, ReadoutSize, font, ReadoutColor, text);
    std::snprintf(text, sizeof text, "mFPS %7.2f", mFps);
    DrawShadowedText(Point2DFloat{0.05f, 0.09f}, ReadoutSize, font, mFps < 16 ? SlowReadoutColor : ReadoutColor,
                     text);
  }
  else if (GLowFpsLevel > 0 && IsGameRunning())
  {
    float average, minimum;
    if (IsFrameRateLocked())
    {
      average = RateOr(refreshRate, GetAverageRefreshesPerFrame(), refreshRate);
      minimum = RateOr(refreshRate, float(GetMaxRefreshesPerFrame()), refreshRate);
    }
    else
    {
      average = RateOr(1000.0f, AverageFrameTime(64), 1000.0f);
      minimum = RateOr(1000.0f, float(MaxFrameTime(64)), 1000.0f);
    }
    int32_t failed = LowFpsFailedCheck(GLowFpsLevel, minimum, average);
    if (failed >= 0)
    {
      Sprite2DParams params;
      for (PackedColor &corner : params._colors)
        corner = PackedColor(LowFpsChecks[failed]._color);
      params.Init();
      Rect2DFloat square;
      RelativeRectToScreen(square, Rect2DFloat{0.05f, 0.08f, 0.04f, 0.04f});
      Draw2D(params, square, Rect2DClipScreen);
      if (GLowFpsLevel == 1 || GLowFpsLevel == 2)
      {
        std::snprintf(text, sizeof text, "aFPS %7.2f", average);
        DrawShadowedText(Point2DFloat{0.05f, 0.05f}, ReadoutSize, font, ReadoutColor, text);
        std::snprintf(text, sizeof text, "mFPS %7.2f", minimum);
        DrawShadowedText(Point2DFloat{0.05f, 0.07f}, ReadoutSize, font, ReadoutColor, text);
      }
    }
  }
  DrawScreenTexts();
}

int32_t LowFpsFailedCheck(int32_t level, float minimum, float average)
{
  int32_t checks = int32_t(sizeof LowFpsChecks / sizeof LowFpsChecks[0]);
  for (int32_t i = 0; i < level && i < checks; i++)
  {
    if (!(minimum > LowFpsChecks[i]._minimum && average > LowFpsChecks[i]._average))
      return i;
  }
  return -1;
}
