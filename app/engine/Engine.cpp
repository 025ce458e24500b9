#include "app/engine/Engine.h"

#include "app/engine/DiagGraph.h"

#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "core/ScalarMath.h"
#include "core/TimeFunctions.h"
#include "objects/Object.h"
#include "script/LowerCaseName.h"
#include "shapes/Shape.h"
#include "textures/AbstractTextBank.h"
#include "ui/ConfigValueHelpers.h"
#include "world/World.h"

#include <climits>
#include <cmath>
#include <cstring>

Engine *GEngine = nullptr;

AbstractTextBank *EngineTextBank() { return GEngine ? GEngine->TextBank() : nullptr; }

int32_t RoundToNearestEven(float value) { return toInt(value); }

Engine::Engine() : _sceneProperties(GetDefaultSceneProperties()), _startTime(GetTickCountMs())
{
  ResetFrameHistory();
}

Engine::~Engine()
{
  // Fonts hold texture references: a concrete engine empties their sizes before its
  // texture bank goes, so releasing them here frees no texture.
  for (Ref<Font> &font : _fonts)
    font.Free();
  _debugFont.Free();
  _fonts.Clear();
  _fpsGraph.Free();
  _diagGraphs.Clear();
  _screenTexts.Clear();
  _defaultFont.Free();
}

// --- Frame timing ---

void Engine::FlushTextures(bool all, bool textures)
{
  if (AbstractTextBank *bank = TextBank())
    bank->Flush(all, textures);
}

float Engine::GetRecentMaxFrameTime() const { return float(MaxFrameTime(8)) * 0.001f; }

float Engine::GetAverageRefreshesPerFrame() const { return AverageFrameTime(8) * float(GetRefreshRate()) * 0.001f; }

int32_t Engine::GetMaxRefreshesPerFrame() const
{
  return RoundToNearestEven(float(MaxFrameTime(8)) * float(GetRefreshRate()) * 0.001f);
}

float Engine::GetPresentTimeMs() const
{
  float seconds = float(GGameClockMs) * 0.001f;
  return seconds * 1000.0f;
}

void Engine::ResetFrameDurations(int32_t ms)
{
  for (uint32_t &duration : _frameDurations)
    duration = uint32_t(ms);
  _lastFrameStart = GetTickCountMs();
}

float Engine::AverageFrameTime(int32_t n) const
{
  if (n <= 0)
    return 0.0f;
  int32_t count = n < FrameHistorySize ? n : FrameHistorySize;
  uint32_t sum = 0;
  for (int32_t i = FrameHistorySize - count; i < FrameHistorySize; i++)
    sum += _frameDurations[i];
  return float(sum) / float(count);
}

uint32_t Engine::MaxFrameTime(int32_t n) const
{
  if (n <= 0)
    return 0;
  int32_t count = n < FrameHistorySize ? n : FrameHistorySize;
  uint32_t best = 0;
  for (int32_t i = FrameHistorySize - count; i < FrameHistorySize; i++)
    best = _frameDurations[i] > best ? _frameDurations[i] : best;
  return best;
}

void Engine::ResetFrameHistory()
{
  for (uint32_t &duration : _frameDurations)
    duration = DefaultFrameDurationMs;
  _lastFrameDuration = DefaultFrameDurationMs;
}

void Engine::FrameTimeBookkeeping()
{
  uint32_t now = GetTickCountMs();
  if (now == 0)
    now = 1; // 0 means "no frame yet"
  if (_lastFrameStart != 0)
  {
    _lastFrameDuration = now - _lastFrameStart;
    std::memmove(_frameDurations, _frameDurations + 1, sizeof(_frameDurations) - sizeof(_frameDurations[0]));
    _frameDurations[FrameHistorySize - 1] = _lastFrameDuration;
  }
  _lastFrameStart = now;
}

// --- Start-up ---

void Engine::Init()
{
  ParamEntryHandle debugFont = GetGameConfig() >> "CfgInGameUI" >> "DebugFont";
  RefString fontName = (debugFont >> "font")->GetValue();
  FontId id = GetFont(fontName.Text());
  _defaultFont = LoadFont(id._name.Text(), id._language);
  _debugFont = _defaultFont;
  _debugTextSize = (debugFont >> "size")->GetFloat();
  if (AbstractTextBank *bank = TextBank())
    bank->LoadSurfaces();
}

bool Engine::IsMaterialTypeSupported(const int32_t *kind) const
{
  if (!kind)
    return true;
  switch (*kind)
  {
  case 7:
  case 8:
  case 10:
  case 21:
  case 30:
    return false;
  default:
    return true;
  }
}

// --- The frame protocol ---

void Engine::UpdateAccommodation()
{
  float level = GetBrightness() * _accommodation;
  _sceneLightColor =
      Color(level * _accommodationBase._r, level * _accommodationBase._g, level * _accommodationBase._b, 1.0f);
}

void Engine::InitDraw(bool clear, const Color &color)
{
  (void)clear;
  (void)color;
  UpdateAccommodation();
}

void Engine::FinishDraw(int32_t wantedDuration, bool allBackBuffers, RefString &output)
{
  (void)wantedDuration;
  (void)allBackBuffers;
  (void)output;
  FrameTimeBookkeeping();
}

void Engine::NextFrameNoDraw(bool flip)
{
  (void)flip;
  FrameTimeBookkeeping();
}

void Engine::SetAccommodation(bool nightVision, float factor, bool forced)
{
  (void)forced;
  float base = nightVision ? 3000.0f : 1.0f;
  _accommodationBase = Color(base, base, base, 1.0f);
  _accommodation = factor;
  UpdateAccommodation();
  _nightVision = nightVision;
}

void Engine::SetSceneColors(const Color &background, const Color &second)
{
  _backgroundColor = background;
  ApplySceneColors(_backgroundColor, second);
}

void Engine::SetSceneLights(const Color &lightColor, const Color &secondColor, float value)
{
  _sceneLightColorA = lightColor;
  _sceneLightColorB = secondColor;
  _sceneLightValue = value;
}

void Engine::ScaleTextureBankFactor()
{
  if (AbstractTextBank *bank = TextBank())
    bank->SetMipBias(1.3f * bank->GetBaseMipBias());
}

// --- Scene settings ---

void Engine::SaveSettings(ParamEntry &config)
{
  config.AddFloat("brightness", _brightness);
  config.AddInt("useWBuffer", IsWBufferUsed() ? 1 : 0);
  config.AddFloat("fovTop", _sceneSettings._fovTop);
  config.AddFloat("fovLeft", _sceneSettings._fovLeft);
  config.AddFloat("uiTopLeftX", _sceneSettings._uiTopLeftX);
  config.AddFloat("uiTopLeftY", _sceneSettings._uiTopLeftY);
  config.AddFloat("uiBottomRightX", _sceneSettings._uiBottomRightX);
  config.AddFloat("uiBottomRightY", _sceneSettings._uiBottomRightY);
  config.AddFloat("IGUIScale", GInGameUIScale);
  config.AddInt("tripleHead", _sceneSettings._tripleHead ? 1 : 0);
}

namespace
{

// The float of an entry of the class, or the default when it is missing.
float FloatOr(const ParamEntry &config, const char *name, float defaultValue)
{
  ParamEntryHandle entry = config.FindEntry(name);
  return entry ? entry->GetFloat() : defaultValue;
}

} // namespace

void Engine::LoadSettings(const ParamEntry &config, const ParamEntry *second)
{
  (void)second;
  _brightness = FloatOr(config, "brightness", GetDefaultBrightness());
  if (InitSceneProperties(config))
    return;
  GInGameUIScale = FloatOr(config, "IGUIScale", 0.85f);
  _sceneSettings._uiTopLeftX = FloatOr(config, "uiTopLeftX", 0.075f);
  _sceneSettings._uiTopLeftY = FloatOr(config, "uiTopLeftY", 0.075f);
  _sceneSettings._uiBottomRightX = FloatOr(config, "uiBottomRightX", 0.925f);
  _sceneSettings._uiBottomRightY = FloatOr(config, "uiBottomRightY", 0.925f);
  _sceneSettings._fovTop = FloatOr(config, "fovTop", 0.75f);
  _sceneSettings._fovLeft = FloatOr(config, "fovLeft", 1.0f);
  ParamEntryHandle tripleHead = config.FindEntry("tripleHead");
  _sceneSettings._tripleHead = tripleHead ? tripleHead->GetBool() : false;
}

bool Engine::InitSceneProperties(const ParamEntry &config)
{
  float aspect = 1.0f;
  int32_t height = Height2D();
  if (IsWindowed() && height > 0)
    aspect = (float(Width2D()) / float(height)) / 1.3333334f;
  if (config.FindEntry("fovTop") && config.FindEntry("fovLeft"))
    return false;
  float scale = height <= 767 ? 1.0f : height <= 1023 ? 0.85f : height <= 1049 ? 0.7f : 0.55f;
  SceneSettings &s = _sceneSettings;
  if (double(aspect) / 0.75 >= 1.3333333333333333)
  {
    s._uiTopLeftX = (1.0f - scale / aspect) * 0.5f;
    s._uiTopLeftY = (1.0f - scale) * 0.5f;
  }
  else
  {
    s._uiTopLeftX = (1.0f - scale) * 0.5f;
    s._uiTopLeftY = (1.0f - scale * aspect) * 0.5f;
  }
  s._uiBottomRightX = 1.0f - s._uiTopLeftX;
  s._uiBottomRightY = 1.0f - s._uiTopLeftY;
  s._fovTop = 0.75f;
  s._fovLeft = aspect;
  s._tripleHead = false;
  GInGameUIScale = scale;
  return true;
}

ResolutionInfo Engine::GetResolution() const
{
  ResolutionInfo info;
  info._width = Width2D();
  info._height = Height2D();
  info._bpp = GetPixelSize();
  return info;
}

// --- Shape drawing ---

void Engine::DrawShapeLevel(const DrawParameters *context, const Shape &level, const void *unused,
                            const LightList *lights, int32_t spec, const void *extra, int32_t priority,
                            const ObjectInstanceInfo *instances, int32_t count, float distance,
                            const void *materialParams)
{
  (void)context, (void)unused, (void)spec, (void)extra, (void)distance, (void)materialParams;
  // Draws the run of sections [begin, end) at the priority of its first section's class.
  auto drawRun = [&](int32_t begin, int32_t end) {
    const ShapeSection &first = level.GetSection(begin);
    first.PrepareMaterial();
    int32_t classPriority = 5 * first.GetDrawClass();
    DrawSectionRange(level, begin, end, priority > classPriority ? priority : classPriority);
  };
  for (int32_t k = 0; k < count; k++)
  {
    const ObjectInstanceInfo &instance = instances[k];
    SetObjectLighting(instance._color, instance._lighting);
    BeginMeshSetup(instance._transform);
    if (!BeginMesh(level, lights, priority))
      continue;
    int32_t runBegin = -1;
    int32_t runEnd = -1;
    for (int32_t i = 0; i < level.NSections(); i++)
    {
      const ShapeSection &section = level.GetSection(i);
      if (!section.IsDrawn())
        continue; // the section after it no longer follows the open run directly
      if (runBegin >= 0 && runEnd == i && section.SameDrawState(level.GetSection(runBegin)))
      {
        runEnd = i + 1;
        continue;
      }
      if (runBegin >= 0)
        drawRun(runBegin, runEnd);
      runBegin = i;
      runEnd = i + 1;
    }
    if (runBegin >= 0)
      drawRun(runBegin, runEnd);
    EndMesh(level);
  }
  (GEngine ? GEngine : this)->SetObjectLighting(HWhite, 1.0f);
}

void Engine::DrawDecals(int32_t level, int32_t clipFlags, int32_t drawFlags, const DecalInstanceInfo *decals,
                        int32_t count, float distance2)
{
  for (int32_t i = 0; i < count; i++)
  {
    if (decals[i]._object)
      decals[i]._object->DrawInstance(level, clipFlags, drawFlags, decals[i]._transform, distance2);
  }
}

// --- 2D drawing ---

namespace
{

// A rectangle and a clip rectangle given in UI-area pixels, moved to screen pixels.
struct UIRects
{
  Rect2DFloat _rect;
  Rect2DFloat _clip;

  UIRects(const Engine &engine, const Rect2DFloat &rect, const Rect2DFloat &clip)
  {
    engine.PixelRectToScreen(_rect, rect);
    engine.PixelRectToScreen(_clip, clip);
  }
};

} // namespace

void Engine::Draw2D(const Sprite2DParams &params, const Rect2DFloat &rect, const Rect2DFloat &clip)
{
  Sprite2DParamsCorners corners;
  for (int i = 0; i < 4; i++)
    corners._colors[i] = params._colors[i];
  corners._flags = params._flags;
  corners._mip = params._mip;
  corners._u[Draw2DTopLeft] = params._uLeft;
  corners._v[Draw2DTopLeft] = params._vTop;
  corners._u[Draw2DTopRight] = params._uRight;
  corners._v[Draw2DTopRight] = params._vTop;
  corners._u[Draw2DBottomLeft] = params._uLeft;
  corners._v[Draw2DBottomLeft] = params._vBottom;
  corners._u[Draw2DBottomRight] = params._uRight;
  corners._v[Draw2DBottomRight] = params._vBottom;
  Draw2DPixelUV(corners, rect, clip);
}

void Engine::Draw2DPixel(const Draw2DParamsNoTex &params, const Rect2DFloat &rect, const Rect2DFloat &clip)
{
  Sprite2DParamsCorners corners;
  for (int i = 0; i < 4; i++)
    corners._colors[i] = params._colors[i];
  corners._flags = params._flags;
  Draw2DPixelUV(corners, rect, clip);
}

void Engine::Draw2DUI(const Sprite2DParams &params, const Rect2DFloat &rect, const Rect2DFloat &clip)
{
  UIRects screen(*this, rect, clip);
  Draw2D(params, screen._rect, screen._clip);
}

void Engine::Draw2DUIUV(const Sprite2DParamsCorners &params, const Rect2DFloat &rect, const Rect2DFloat &clip)
{
  UIRects screen(*this, rect, clip);
  Draw2DPixelUV(params, screen._rect, screen._clip);
}

void Engine::Draw2DUIPixel(const Draw2DParamsNoTex &params, const Rect2DFloat &rect, const Rect2DFloat &clip)
{
  UIRects screen(*this, rect, clip);
  Draw2DPixel(params, screen._rect, screen._clip);
}

void Engine::DrawFullScreenColor(PackedColor color)
{
  Sprite2DParams params;
  for (PackedColor &corner : params._colors)
    corner = color;
  params._flags = Draw2DFullScreenFlags;
  if (AbstractTextBank *bank = TextBank())
    params._mip = bank->UseMipmap(nullptr, 0, 0, 100);
  params._uLeft = 0;
  params._vTop = 0;
  params._uRight = 1;
  params._vBottom = 1;
  Draw2D(params, Rect2DFloat{0, 0, float(Width2D()), float(Height2D())}, Rect2DClipScreen);
}

void Engine::DrawFadeColor(PackedColor color, float alpha)
{
  int32_t a = RoundToNearestEven(alpha * 255.0f);
  if (a <= 0)
    return;
  DrawFullScreenColor(color.WithAlpha(uint32_t(a < 255 ? a : 255)));
}

void Engine::DrawStyledPolyline(int32_t style, const Point2DFloat *points, int32_t count, PackedColor color,
                                float width)
{
  SetLineStyle(style, width);
  DrawPolyline(points, count, color, color, width);
}

void Engine::DrawStyledPolygon(int32_t style, const Point2DFloat *points, int32_t count, PackedColor color,
                               float width)
{
  SetLineStyle(style, width);
  DrawPolygon(points, count, color, color, width);
}

void Engine::DrawLines(const Line2DInfo *lines, int32_t count, const Rect2DFloat &clip)
{
  if (count <= 0)
    return;
  BeginLines();
  for (int32_t i = 0; i < count; i++)
    DrawLineNoBegin(lines[i]._line, lines[i]._colorStart, lines[i]._colorEnd, clip);
}

void Engine::DrawLinesUI(const Line2DInfo *lines, int32_t count, const Rect2DFloat &clip)
{
  if (count <= 0)
    return;
  BeginLines();
  Rect2DFloat screenClip;
  PixelRectToScreen(screenClip, clip);
  for (int32_t i = 0; i < count; i++)
  {
    Line2DFloat line;
    PixelLineToScreen(line, lines[i]._line);
    DrawLineNoBegin(line, lines[i]._colorStart, lines[i]._colorEnd, screenClip);
  }
}

void Engine::DrawLineUINoBegin(const Line2DFloat &line, PackedColor start, PackedColor end, const Rect2DFloat &clip)
{
  Line2DFloat screenLine;
  Rect2DFloat screenClip;
  PixelLineToScreen(screenLine, line);
  PixelRectToScreen(screenClip, clip);
  DrawLineNoBegin(screenLine, start, end, screenClip);
}

void Engine::DrawLineRelativeNoBegin(const Line2DFloat &line, PackedColor start, PackedColor end,
                                     const Rect2DFloat &clip)
{
  Line2DFloat screenLine;
  Rect2DFloat screenClip;
  RelativeLineToScreen(screenLine, line);
  RelativeRectToScreen(screenClip, clip);
  DrawLineNoBegin(screenLine, start, end, screenClip);
}

void Engine::DrawLine(const Line2DFloat &line, PackedColor start, PackedColor end, const Rect2DFloat &clip)
{
  BeginLines();
  DrawLineNoBegin(line, start, end, clip);
}

void Engine::DrawLineUI(const Line2DFloat &line, PackedColor start, PackedColor end, const Rect2DFloat &clip)
{
  BeginLines();
  DrawLineUINoBegin(line, start, end, clip);
}

// --- Fonts ---

Ref<Font> Engine::LoadFont(const char *name, int32_t language)
{
  RefString lower = LowerCaseString(RefString(name));
  for (const Ref<Font> &font : _fonts)
  {
    if (std::strcmp(font->GetName().Text(), lower.Text()) == 0)
      return font;
  }
  Ref<Font> font(new Font());
  font->Load(lower.Text());
  font->SetLanguage(language);
  _fonts.Add(font);
  return font;
}

// --- The UI area ---

int32_t Engine::UIAreaWidth() const
{
  return RoundToNearestEven((_sceneSettings._uiBottomRightX - _sceneSettings._uiTopLeftX) * float(Width2D()));
}

int32_t Engine::UIAreaHeight() const
{
  return RoundToNearestEven((_sceneSettings._uiBottomRightY - _sceneSettings._uiTopLeftY) * float(Height2D()));
}

int32_t Engine::UIAreaLeft() const { return RoundToNearestEven(_sceneSettings._uiTopLeftX * float(Width2D())); }

int32_t Engine::UIAreaTop() const { return RoundToNearestEven(_sceneSettings._uiTopLeftY * float(Height2D())); }

namespace
{

// value / size, or 0 for an empty size (a UI area whose corners coincide).
float DivideOrZero(float value, float size) { return size != 0 ? value / size : 0.0f; }

} // namespace

void Engine::PixelPointToScreen(Point2DFloat &out, const Point2DFloat &in) const
{
  out.x = in.x + float(UIAreaLeft());
  out.y = in.y + float(UIAreaTop());
}

void Engine::RelativePointToScreen(Point2DFloat &out, const Point2DFloat &in) const
{
  out.x = float(UIAreaLeft()) + in.x * float(UIAreaWidth());
  out.y = float(UIAreaTop()) + in.y * float(UIAreaHeight());
}

void Engine::ScreenPointToPixel(Point2DFloat &out, const Point2DFloat &in) const
{
  out.x = in.x - float(UIAreaLeft());
  out.y = in.y - float(UIAreaTop());
}

void Engine::ScreenPointToRelative(Point2DFloat &out, const Point2DFloat &in) const
{
  out.x = DivideOrZero(in.x - float(UIAreaLeft()), float(UIAreaWidth()));
  out.y = DivideOrZero(in.y - float(UIAreaTop()), float(UIAreaHeight()));
}

void Engine::PixelRectToScreen(Rect2DFloat &out, const Rect2DFloat &in) const
{
  out = Rect2DFloat{in.x + float(UIAreaLeft()), in.y + float(UIAreaTop()), in.w, in.h};
}

void Engine::RelativeRectToScreen(Rect2DFloat &out, const Rect2DFloat &in) const
{
  float w = float(UIAreaWidth());
  float h = float(UIAreaHeight());
  out = Rect2DFloat{float(UIAreaLeft()) + in.x * w, float(UIAreaTop()) + in.y * h, in.w * w, in.h * h};
}

void Engine::ScreenRectToPixel(Rect2DFloat &out, const Rect2DFloat &in) const
{
  out = Rect2DFloat{in.x - float(UIAreaLeft()), in.y - float(UIAreaTop()), in.w, in.h};
}

void Engine::ScreenRectToRelative(Rect2DFloat &out, const Rect2DFloat &in) const
{
  float w = float(UIAreaWidth());
  float h = float(UIAreaHeight());
  out = Rect2DFloat{DivideOrZero(in.x - float(UIAreaLeft()), w), DivideOrZero(in.y - float(UIAreaTop()), h),
                    DivideOrZero(in.w, w), DivideOrZero(in.h, h)};
}

void Engine::PixelLineToScreen(Line2DFloat &out, const Line2DFloat &in) const
{
  float l = float(UIAreaLeft());
  float t = float(UIAreaTop());
  out = Line2DFloat{in.x0 + l, in.y0 + t, in.x1 + l, in.y1 + t};
}

void Engine::RelativeLineToScreen(Line2DFloat &out, const Line2DFloat &in) const
{
  Point2DFloat a, b;
  RelativePointToScreen(a, Point2DFloat{in.x0, in.y0});
  RelativePointToScreen(b, Point2DFloat{in.x1, in.y1});
  out = Line2DFloat{a.x, a.y, b.x, b.y};
}

void Engine::ScreenLineToPixel(Line2DFloat &out, const Line2DFloat &in) const
{
  float l = float(UIAreaLeft());
  float t = float(UIAreaTop());
  out = Line2DFloat{in.x0 - l, in.y0 - t, in.x1 - l, in.y1 - t};
}

void Engine::ScreenLineToRelative(Line2DFloat &out, const Line2DFloat &in) const
{
  Point2DFloat a, b;
  ScreenPointToRelative(a, Point2DFloat{in.x0, in.y0});
  ScreenPointToRelative(b, Point2DFloat{in.x1, in.y1});
  out = Line2DFloat{a.x, a.y, b.x, b.y};
}
