// The abstract graphics engine. Exactly one exists, reached through GEngine; everything
// that draws, measures text, asks for the screen size or paces its frames goes through
// its virtual operations. The base answers most of them with a constant or nothing; a
// concrete engine implements the pure ones. On the server the concrete engine is the one
// that draws nothing (EngineDummy), so the base's own logic is what runs: the frame-time
// history and the frame protocol's bookkeeping, the accommodation colour, the scene and
// UI-area settings with their 2D conversions, the fonts with text measuring, and the
// screen texts. Main thread only.
#pragma once

#include "app/engine/Draw2DParams.h"
#include "app/engine/EngineSceneProperties.h"
#include "app/engine/Font.h"
#include "app/engine/TextDrawAttr.h"
#include "core/AutoArray.h"
#include "core/Color.h"
#include "core/Matrix4P.h"
#include "core/RefString.h"
#include "core/Vector3P.h"

#include <cstdint>

class AbstractTextBank;
struct FontChar;
class FpsGraph;
class IDiagGraph;
class TexMaterial;
class Texture;
class DisplayOptions;
class LightList;
class Object;
class ParamEntry;
class Shape;
struct DrawParameters;

// One instance of a shape level to draw: its transform, colour and lighting value.
struct ObjectInstanceInfo
{
  Matrix4P _transform;
  Color _color = HWhite;
  float _lighting = 1.0f;
};

// One decal to draw: its transform and the object that draws it.
struct DecalInstanceInfo
{
  Matrix4P _transform;
  Object *_object = nullptr;
};

// A screen resolution.
struct ResolutionInfo
{
  int32_t _width = 0;
  int32_t _height = 0;
  int32_t _bpp = 0;
};

class Engine
{
public:
  // Frame durations kept in the history.
  static constexpr int32_t FrameHistorySize = 64;
  // The duration every history entry starts with, in milliseconds.
  static constexpr uint32_t DefaultFrameDurationMs = 70;

  // Sets the members to their start values (the start time is the tick now) and the
  // frame history to 70 ms each.
  Engine();
  // Releases the fonts, then the default font.
  virtual ~Engine();
  Engine(const Engine &) = delete;
  Engine &operator=(const Engine &) = delete;

  // --- Frame timing and the frame-time history ---
  // Hands both flags to the texture bank's flush.
  virtual void FlushTextures(bool all, bool textures);
  virtual void PreloadFinished() {}
  // A positive value replaces the world's measured frame time (seconds); 0.
  virtual float GetFixedFrameTime() const { return 0.0f; }
  // MaxFrameTime(8) in seconds.
  virtual float GetRecentMaxFrameTime() const;
  // AverageFrameTime(8) x the refresh rate / 1000.
  virtual float GetAverageRefreshesPerFrame() const;
  // MaxFrameTime(8) x the refresh rate / 1000, rounded.
  virtual int32_t GetMaxRefreshesPerFrame() const;
  // The accommodation the engine measured; negative: none (-1).
  virtual float GetMeasuredAccommodation() const { return -1.0f; }
  virtual void ResetAccommodation() {}
  // True: the world derives its frame time from the refresh figures; false.
  virtual bool IsFrameRateLocked() const { return false; }
  virtual void WorldCleared() {}
  // The present time in milliseconds: the game clock, through seconds.
  virtual float GetPresentTimeMs() const;
  virtual int32_t GetRefreshesLastFrame() const { return 1; }
  virtual int32_t GetRefreshesPending() const { return 0; }
  virtual int32_t GetRefreshCount() const { return 0; }
  // Sets every history entry to ms and restarts the frame clock; the last frame duration
  // stays.
  virtual void ResetFrameDurations(int32_t ms);
  virtual bool IsWBufferUsed() const { return false; }
  virtual bool IsShadowPassActive() const { return false; }
  virtual void SetBloomAmount(float amount) { (void)amount; }
  virtual void SetTerrainPass(int32_t pass) { (void)pass; }
  // The two integer queries the application frame forwards (EngineQueryFirst and
  // EngineQuerySecond); 0.
  virtual int32_t GetAppFrameValueA() const { return 0; }
  virtual int32_t GetAppFrameValueB() const { return 0; }
  // Sets the colour and lighting value of the objects drawn next; nothing by default.
  virtual void SetObjectLighting(const Color &color, float value) { (void)color, (void)value; }
  // White.
  virtual const Color &GetObjectColor() const { return HWhite; }
  virtual float GetObjectIntensity() const { return 1.0f; }

  // --- Start-up and destruction ---
  // Called once the world exists, before the landscape is created; nothing by default.
  virtual void StartUp() {}
  // Called once right after creation: loads the debug font from CfgInGameUI >> DebugFont
  // (it becomes the default font too) and the texture bank's surfaces.
  virtual void Init();

  // --- Terrain and scene drawing (a drawing engine's business; nothing by default) ---
  virtual void SetTerrainDetail(float detail) { (void)detail; }
  // 30 and above is the higher capability level.
  virtual int32_t GetShaderModel() const = 0;
  virtual void DrawShapeDecal(Shape *shape, const Matrix4P &transform) = 0;
  virtual float GetTerrainBias() const { return 0.0015f; }
  virtual bool IsTerrainSatelliteMode() const { return false; }
  virtual bool GetTerrainLodRange() const { return false; }
  // False for the material kinds 7, 8, 10, 21 and 30.
  virtual bool IsMaterialTypeSupported(const int32_t *kind) const;
  virtual int32_t GetMaxLights() const { return 7; }
  virtual void DrawTerrainSegment(int32_t segment) { (void)segment; }
  virtual void DrawTerrainWater(int32_t segment) { (void)segment; }
  virtual void DrawTerrainGrid(int32_t segment) { (void)segment; }
  // 0: nothing may be drawn this frame; 1: drawing is possible; 2: possible again after a
  // reset, resources must be reloaded. 1.
  virtual int32_t IsAbleToDraw(bool reset) { return (void)reset, 1; }
  virtual bool IsTerrainReady() const { return true; }
  virtual void SetSceneColorMultiplier(float factor) { (void)factor; }
  virtual void PrepareSceneLights() {}
  virtual void SetSceneFog(const Color &color, float start, float end) { (void)color, (void)start, (void)end; }
  virtual void BeginUIDraw() {}
  virtual void EndTerrainDraw() {}
  virtual void DrawSkyQuad() {}
  virtual void DrawControlBackground(const Rect2DFloat &rect, PackedColor color) = 0;

  // --- The frame protocol ---
  // Scene-light colour = brightness x accommodation factor x accommodation base colour.
  virtual void UpdateAccommodation();
  // Starts a drawn frame; the default only updates the accommodation.
  virtual void InitDraw(bool clear, const Color &color);
  // Ends a drawn frame: the frame-time bookkeeping; the arguments are not read.
  virtual void FinishDraw(int32_t wantedDuration, bool allBackBuffers, RefString &output);
  virtual void InitNoDraw() {}
  // Ends a frame that was not drawn: the frame-time bookkeeping.
  virtual void NextFrameNoDraw(bool flip);
  virtual void BeginFrame() {}
  virtual void BeginScene() {}
  // True: the world runs its AI and sound step right after BeginFrame; false.
  virtual bool RunsWorkBeforeDraw() const { return false; }
  virtual void SkipFrame() {}
  // The world waits while this is above 0; 0.
  virtual float GetPendingWorkTime() const { return 0.0f; }
  // Called at the end of every world frame.
  virtual void EndFrame(bool drawn) { (void)drawn; }
  // Whether the loading-progress display may draw a frame; true.
  virtual bool CanDrawProgress() const { return true; }
  // The first step of the shut-down.
  virtual void PrepareShutdown() {}
  virtual void ApplySceneColors(const Color &background, const Color &second) = 0;

  // --- Device and window queries, video options ---
  // The graphics line of the crash text.
  virtual RefString GetDeviceDescription() const = 0;
  virtual void AttachOptionsDisplay(DisplayOptions *display) { (void)display; }
  virtual void DetachOptionsDisplay() {}
  virtual void GetPostProcessLevels(AutoArray<int32_t> &levels) const = 0;
  virtual void GetAnisotropyLevels(AutoArray<int32_t> &levels) const = 0;
  virtual void SetGamma(float gamma) = 0;
  virtual float GetGamma() const = 0;
  virtual float GetDefaultGamma() const = 0;
  virtual int32_t GetTextureQuality() const { return 0; }
  virtual int32_t GetTextureQualityCount() const { return 2; }
  virtual int32_t GetVideoMemoryQuality() const { return 0; }
  virtual int32_t GetVideoMemoryQualityCount() const { return 2; }
  virtual int32_t GetShadingQuality() const { return 1; }
  virtual int32_t GetMaxTextureWidth() const { return 512; }
  virtual int32_t GetMaxTextureHeight() const { return 512; }
  virtual void SetShadowQuality(int32_t quality) { (void)quality; }
  virtual int32_t GetShadowQuality() const { return 1; }
  virtual bool IsPostProcessSupported() const { return true; }
  virtual int32_t GetHdrPrecision() const { return 0; }
  virtual int32_t GetMaxHdrPrecision() const { return 0; }
  virtual int32_t GetAnisotropy() const { return 0; }
  virtual int32_t GetMaxAnisotropy() const { return 0; }
  virtual int32_t GetAntialiasing() const { return 0; }

  // --- Scene settings ---
  // Writes brightness, useWBuffer, fovTop, fovLeft, the UI area, IGUIScale and tripleHead
  // into the class, each replacing an entry of the same name.
  virtual void SaveSettings(ParamEntry &config);
  // Reads the settings back; derives them (InitSceneProperties) when the class lacks
  // either fov key. The second class is not read.
  virtual void LoadSettings(const ParamEntry &config, const ParamEntry *second);
  // Derives the field of view, the UI area and the UI scale from the screen when the class
  // lacks either fov key, and answers true; false (nothing changed) otherwise.
  virtual bool InitSceneProperties(const ParamEntry &config);
  // {Width2D, Height2D, GetPixelSize}.
  virtual ResolutionInfo GetResolution() const;
  virtual void ListResolutions(AutoArray<ResolutionInfo> &list) const { (void)list; }
  // The brightness setting.
  virtual float GetBrightness() const { return _brightness; }
  virtual float GetDefaultBrightness() const { return 1.0f; }
  virtual float GetDimmedSceneLevel() const { return 0.5f; }

  // --- Shape and mesh drawing ---
  virtual void DrawShapeSection(const Shape &shape, int32_t section) { (void)shape, (void)section; }
  virtual void DrawShapeInstances(const Shape &shape, const ObjectInstanceInfo *instances, int32_t count) = 0;
  virtual void EndShapeInstances() = 0;
  virtual void FlushQueues() {}
  virtual bool IsUIDrawDeferred() const { return false; }
  virtual bool CanUseWBuffer() const { return false; }
  virtual void SetDepthBias(float bias) { (void)bias; }
  virtual void DrawCloud(const Shape &shape, const Matrix4P &transform) { (void)shape, (void)transform; }
  // Draws one level for a list of instances: per instance, runs of consecutive drawn
  // sections with the same draw state each go to DrawSectionRange (see the .cpp).
  virtual void DrawShapeLevel(const DrawParameters *context, const Shape &level, const void *unused,
                              const LightList *lights, int32_t spec, const void *extra, int32_t priority,
                              const ObjectInstanceInfo *instances, int32_t count, float distance,
                              const void *materialParams);
  // Has each decal's object draw one instance with the decal's frame.
  virtual void DrawDecals(int32_t level, int32_t clipFlags, int32_t drawFlags, const DecalInstanceInfo *decals,
                          int32_t count, float distance2);
  virtual void SetShadowDistance(float distance) { (void)distance; }
  virtual void BeginShadowVolumes() {}
  virtual void EndShadowVolumes() {}
  virtual void BeginMeshSetup(const Matrix4P &frame) { (void)frame; }
  virtual int32_t GetVertexBufferFlags() const { return 0; }
  // Prepares a level for drawing; false skips the instance. False.
  virtual bool BeginMesh(const Shape &level, const LightList *lights, int32_t priority)
  {
    return (void)level, (void)lights, (void)priority, false;
  }
  virtual void EndMesh(const Shape &level) { (void)level; }
  virtual bool IsTripleBufferSupported() const { return false; }
  virtual void SetLodBias(float bias) { (void)bias; }
  virtual bool IsShadowBufferEnabled() const { return false; }
  // Whether every level of every shape must stay resident (never unloaded); false.
  virtual bool KeepsLevelsResident() const { return false; }
  // Flag bits of a texture for the engine (bit 0: drawn as a tree crown); 0.
  virtual int32_t GetTextureFlags(const Texture *texture) const { return (void)texture, 0; }
  virtual void SetTerrainMorph(float morph) { (void)morph; }
  virtual void SetTerrainLayer(int32_t layer) { (void)layer; }
  virtual void DrawTerrainLayers() {}
  virtual void SetFogRange(float start, float end) { (void)start, (void)end; }
  virtual void BeginWater() {}
  virtual void EndWater() {}
  virtual void SetWaterDepth(float depth) { (void)depth; }
  virtual void SetDepthRange(float from, float to) { (void)from, (void)to; }
  virtual void DrawProxyShadow(const Shape &shape, const Matrix4P &transform) { (void)shape, (void)transform; }
  virtual int32_t GetShapeDrawFlags() const { return 0; }
  // Draws the sections begin .. end - 1 of a level at a priority.
  virtual void DrawSectionRange(const Shape &level, int32_t begin, int32_t end, int32_t priority)
  {
    (void)level, (void)begin, (void)end, (void)priority;
  }
  virtual void DrawPoly3D(const Vector3P *points, int32_t count, PackedColor color) = 0;

  // --- 2D drawing (screen pixels unless the name says UI) ---
  virtual void Draw2DPixelUV(const Sprite2DParamsCorners &params, const Rect2DFloat &rect,
                             const Rect2DFloat &clip) = 0;
  virtual void Draw2D(const Sprite2DParams &params, const Rect2DFloat &rect, const Rect2DFloat &clip);
  virtual void Draw2DPixel(const Draw2DParamsNoTex &params, const Rect2DFloat &rect, const Rect2DFloat &clip);
  virtual void Draw2DUI(const Sprite2DParams &params, const Rect2DFloat &rect, const Rect2DFloat &clip);
  virtual void Draw2DUIUV(const Sprite2DParamsCorners &params, const Rect2DFloat &rect, const Rect2DFloat &clip);
  virtual void Draw2DUIPixel(const Draw2DParamsNoTex &params, const Rect2DFloat &rect, const Rect2DFloat &clip);
  // The colour over the whole 2D area.
  virtual void DrawFullScreenColor(PackedColor color);
  // The colour's red, green and blue with alpha x 255 rounded (at most 255); nothing for 0.
  virtual void DrawFadeColor(PackedColor color, float alpha);
  virtual void SetLineStyle(int32_t style, float width) = 0;
  virtual void BeginLines() = 0;
  virtual void DrawPolyline(const Point2DFloat *points, int32_t count, PackedColor start, PackedColor end,
                            float width) = 0;
  virtual void DrawPolygon(const Point2DFloat *points, int32_t count, PackedColor start, PackedColor end,
                           float width) = 0;
  // SetLineStyle(style, width), then DrawPolyline (DrawPolygon) in the one colour.
  virtual void DrawStyledPolyline(int32_t style, const Point2DFloat *points, int32_t count, PackedColor color,
                                  float width);
  virtual void DrawStyledPolygon(int32_t style, const Point2DFloat *points, int32_t count, PackedColor color,
                                 float width);
  virtual void DrawLineNoBegin(const Line2DFloat &line, PackedColor start, PackedColor end,
                               const Rect2DFloat &clip) = 0;
  virtual void DrawLines(const Line2DInfo *lines, int32_t count, const Rect2DFloat &clip);
  virtual void DrawLinesUI(const Line2DInfo *lines, int32_t count, const Rect2DFloat &clip);
  virtual void DrawLineUINoBegin(const Line2DFloat &line, PackedColor start, PackedColor end, const Rect2DFloat &clip);
  virtual void DrawLineRelativeNoBegin(const Line2DFloat &line, PackedColor start, PackedColor end,
                                       const Rect2DFloat &clip);
  virtual void DrawLine(const Line2DFloat &line, PackedColor start, PackedColor end, const Rect2DFloat &clip);
  virtual void DrawLineUI(const Line2DFloat &line, PackedColor start, PackedColor end, const Rect2DFloat &clip);
  virtual void DrawObjectLine(const Vector3P &from, const Vector3P &to, PackedColor color) = 0;
  virtual void BeginObjectLines() = 0;
  virtual bool PrepareObjectLines() = 0;
  virtual void EndObjectLines() = 0;
  // A vertex table of a drawing engine; null.
  virtual void *CreateVertexTable() { return nullptr; }
  virtual void ReleaseVertexTable(void *table) { (void)table; }

  // --- Texture bank and shape notifications ---
  // The engine's texture bank.
  virtual AbstractTextBank *TextBank() = 0;
  virtual void ShapeLoaded(Shape *shape) { (void)shape; }
  // A drawing engine's handle of a shape; 0.
  virtual intptr_t GetShapeHandle(const Shape *shape) const { return (void)shape, 0; }
  virtual void ReleaseAllShapes() {}
  virtual void ShapeUnloaded(Shape *shape) { (void)shape; }
  virtual float GetPixelAspect() const = 0;
  virtual float GetTextureMemoryFactor() const = 0;
  // The depth range for a view distance.
  virtual void GetZRange(float distance, float &zMin, float &zMax) const = 0;
  virtual int32_t GetMaxTextureLevel() const = 0;
  virtual void SetTextureLevel(int32_t level) = 0;
  virtual void SetTerrainLodParams(float a, float b) { (void)a, (void)b; }
  virtual void ShowLoadingScreen() {}
  // Keep-alive hooks of long loads (a moves type waiting for its animation files): the
  // load begins, makes a step, and waits up to ms milliseconds between passes. Nothing here.
  virtual void LoadingBegin() {}
  virtual void LoadingStep() {}
  virtual void LoadingWait(int32_t ms) { (void)ms; }
  // A view distance that overrides the settings; 0.
  virtual float GetViewDistanceOverride() const { return 0.0f; }
  virtual void DrawObjectBoundingBox(const Object *object) { (void)object; }
  virtual void SetTerrainBlend(float blend) { (void)blend; }

  // --- Visibility tests ---
  virtual void ReleaseVisibilityTest(int32_t test) { (void)test; }
  virtual void BeginVisibilityTest() {}
  virtual bool GetVisibilityTestResult(int32_t test, float &result) { return (void)test, (void)result, false; }
  virtual bool IssueVisibilityTest(int32_t test, const Vector3P &position) { return (void)test, (void)position, false; }
  virtual void EndVisibilityTest() {}
  virtual void DrawVisibilityTest() {}

  // --- Screen and back-buffer sizes (pixels) ---
  virtual bool IsFullScreen() const = 0;
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  // The 2D drawing area that all UI geometry uses: GetWidth and GetHeight.
  virtual int32_t Width2D() const { return GetWidth(); }
  virtual int32_t Height2D() const { return GetHeight(); }
  // Colour depth in bits.
  virtual int32_t GetPixelSize() const = 0;
  // Hz; 0 makes every refresh-based figure 0.
  virtual int32_t GetRefreshRate() const = 0;
  virtual bool IsWindowed() const = 0;
  virtual int32_t GetLeftBB() const { return 0; }
  virtual int32_t WidthBB() const { return GetWidth(); }
  virtual int32_t GetTopBB() const { return 0; }
  virtual int32_t HeightBB() const { return GetHeight(); }

  // --- Instancing, saving, passes and the cursor ---
  virtual void DrawCrewShadow() {}
  virtual void DrawText3D(const Vector3P &position, const char *text) { (void)position, (void)text; }
  // Bracket a saved game.
  virtual void BeginSaving() {}
  virtual void EndSaving() {}
  virtual void BeginPass(int32_t pass) { (void)pass; }
  virtual void EndPass() {}
  virtual void *BeginPerfSection(const char *name) { return (void)name, nullptr; }
  virtual void EndPerfSection(void *section) { (void)section; }
  virtual bool IsShapeStreamingEnabled() const { return false; }
  virtual bool IsUIDrawEnabled() const { return true; }
  virtual bool GetShadowMapMatrix(Matrix4P &matrix) const { return (void)matrix, false; }
  virtual bool GetShadowMapRange(float &range) const { return (void)range, true; }
  virtual void SetShadowMapTarget(int32_t target) { (void)target; }
  // Draws a textured polygon of count vertices (screen pixels) clipped to clip, with the
  // texture level of mip, the drawing flags and the material; last marks the final polygon
  // of a batch. Nothing by default.
  virtual void Draw2DPoly(const DrawParameters *context, const MipInfo &mip, const Vertex2DPoly *vertices,
                          int32_t count, const Rect2DFloat &clip, uint32_t flags, TexMaterial *material, bool last)
  {
    (void)context, (void)mip, (void)vertices, (void)count, (void)clip, (void)flags, (void)material, (void)last;
  }
  virtual bool HasHardwareCursor() const { return false; }
  virtual void DrawHardwareCursor(float x, float y) { (void)x, (void)y; }

  // --- Operations of the base ---
  // The mean of the newest min(n, 64) frame durations in milliseconds (n above 0).
  float AverageFrameTime(int32_t n) const;
  // The largest of the newest min(n, 64) frame durations; 0 for n of 0 or less.
  uint32_t MaxFrameTime(int32_t n) const;
  // Every history entry and the last frame duration become 70 ms.
  void ResetFrameHistory();
  // The last frame's duration in milliseconds.
  uint32_t GetLastFrameDuration() const { return _lastFrameDuration; }
  // The history entry i (0 oldest, 63 newest).
  uint32_t GetFrameDuration(int32_t i) const { return _frameDurations[i]; }
  // The tick at construction, or the one the start-up stored before the main loop.
  uint32_t GetStartTime() const { return _startTime; }
  void SetStartTime(uint32_t tick) { _startTime = tick; }

  // Base colour 3000 (night vision) or 1 per channel; stores the factor, updates the
  // scene-light colour, then the night-vision flag. forced is not read here.
  void SetAccommodation(bool nightVision, float factor, bool forced);
  bool IsNightVision() const { return _nightVision; }
  float GetAccommodation() const { return _accommodation; }
  const Color &GetSceneLightColor() const { return _sceneLightColor; }
  // Stores the background colour and hands both colours to ApplySceneColors.
  void SetSceneColors(const Color &background, const Color &second);
  const Color &GetBackgroundColor() const { return _backgroundColor; }
  // Stores the scene's light colours and value for the frame (not read here).
  void SetSceneLights(const Color &lightColor, const Color &secondColor, float value);
  // The scene properties: the shared default until the world hands over its own.
  void SetSceneProperties(EngineSceneProperties *properties) { _sceneProperties = properties; }
  EngineSceneProperties *GetSceneProperties() const { return _sceneProperties; }
  // The texture bank's working factor becomes 1.3 times its base factor.
  void ScaleTextureBankFactor();
  // The scene settings block.
  const SceneSettings &GetSceneSettings() const { return _sceneSettings; }
  void SetSceneSettings(const SceneSettings &settings) { _sceneSettings = settings; }

  // The family of the name (ASCII capitals lowered), loaded and kept on its first request;
  // a family keeps the language of its first request.
  Ref<Font> LoadFont(const char *name, int32_t language);
  // The loaded families.
  AutoArray<Ref<Font>> &GetFontList() { return _fonts; }
  // The font of the screen texts, and the debug font with its text size (fraction of the
  // screen height); set by Init.
  Font *GetDefaultFont() const { return _defaultFont.GetRef(); }
  Font *GetDebugFont() const { return _debugFont.GetRef(); }
  float GetDebugTextSize() const { return _debugTextSize; }
  float GetTextSize() const { return _textSize; }

  // The UI area in screen pixels, from the scene settings and the 2D size, each rounded
  // to the nearest integer with ties to even.
  int32_t UIAreaWidth() const;
  int32_t UIAreaHeight() const;
  int32_t UIAreaLeft() const;
  int32_t UIAreaTop() const;
  // Conversions between screen pixels, UI-area pixels and UI-area fractions. A UI area of
  // width or height 0 maps every screen point to fraction 0 on that axis.
  void PixelPointToScreen(Point2DFloat &out, const Point2DFloat &in) const;
  void RelativePointToScreen(Point2DFloat &out, const Point2DFloat &in) const;
  void ScreenPointToPixel(Point2DFloat &out, const Point2DFloat &in) const;
  void ScreenPointToRelative(Point2DFloat &out, const Point2DFloat &in) const;
  void PixelRectToScreen(Rect2DFloat &out, const Rect2DFloat &in) const;
  void RelativeRectToScreen(Rect2DFloat &out, const Rect2DFloat &in) const;
  void ScreenRectToPixel(Rect2DFloat &out, const Rect2DFloat &in) const;
  void ScreenRectToRelative(Rect2DFloat &out, const Rect2DFloat &in) const;
  void PixelLineToScreen(Line2DFloat &out, const Line2DFloat &in) const;
  void RelativeLineToScreen(Line2DFloat &out, const Line2DFloat &in) const;
  void ScreenLineToPixel(Line2DFloat &out, const Line2DFloat &in) const;
  void ScreenLineToRelative(Line2DFloat &out, const Line2DFloat &in) const;

  // --- Text measuring and drawing ---
  // The size of the attribute's family to draw text with, or null for a family without
  // sizes. snap tells that glyphs are drawn pixel for pixel at the size's own height (both
  // scales 1); otherwise they are stretched by scaleV and scaleH.
  FontWithSize *SelectFontSize(const TextDrawAttr &attr, const char *text, bool &snap, float &scaleV,
                               float &scaleH) const;
  // Width of a UTF-8 text as a fraction of the UI area's width; 0 for a family without
  // sizes or an empty UI area.
  float GetTextWidth(const TextDrawAttr &attr, const char *text);
  // Draws a UTF-8 text with its top left at pos, clipped to clip (both screen pixels).
  void DrawText(const Point2DFloat &pos, const Rect2DFloat &clip, const TextDrawAttr &attr, const char *text);
  // DrawText with the position and the clip rectangle in UI fractions.
  void DrawTextClipped(const Point2DFloat &pos, const Rect2DFloat &clip, const TextDrawAttr &attr,
                       const char *text);
  // DrawTextClipped with the clip rectangle -1000, -1000, 2000, 2000 (UI fractions).
  void DrawTextUnclipped(const Point2DFloat &pos, const TextDrawAttr &attr, const char *text);
  // DrawText at a pixel position clipped to the whole screen.
  void DrawTextScreenClip(const Point2DFloat &pos, const TextDrawAttr &attr, const char *text);
  // Whether the textures of the family's size nearest to 48 pixels are ready; false for a
  // family without sizes.
  bool IsFontReady(Font *font);
  // The old text operation that lacks its size calculation: logs and draws nothing.
  void DrawTextObsolete(const Point2DFloat &pos, const TextDrawAttr &style, const Rect2DFloat &clip,
                        const char *text);
  void DrawTextObsoleteUnclipped(const Point2DFloat &pos, const TextDrawAttr &style, const char *text);
  // Formatted variants: the printf-style text (at most MaxFormattedText characters) with an
  // attribute of the size, family and colour (opaque black for the width), not fixed-width.
  // Formats are the program's own literals.
  static constexpr int32_t MaxFormattedText = 2047;
  float GetTextWidthF(float size, Font *font, const char *format, ...) __attribute__((format(printf, 4, 5)));
  void DrawTextUnclippedF(const Point2DFloat &pos, float size, Font *font, PackedColor color, const char *format,
                          ...) __attribute__((format(printf, 6, 7)));
  void DrawTextClippedF(const Point2DFloat &pos, float size, const Rect2DFloat &clip, Font *font, PackedColor color,
                        const char *format, ...) __attribute__((format(printf, 7, 8)));
  void DrawTextScreenClipF(const Point2DFloat &pos, float size, Font *font, PackedColor color, const char *format,
                           ...) __attribute__((format(printf, 6, 7)));

  // --- Screen texts: short texts shown in the top left corner for a time ---
  // Adds or replaces the entry (identifier, tag) with the text (null reads as empty) and
  // the expiry now + duration ms; a negative identifier takes the next one. Expired entries
  // are dropped first (the server never draws them). Returns the identifier used.
  int32_t SetScreenText(int32_t identifier, int32_t tag, int32_t duration, const char *text);
  // SetScreenText(-1, 0, duration, text).
  int32_t AddScreenText(int32_t duration, const char *text);
  // AddScreenText with a printf-style text of at most 511 characters.
  int32_t AddScreenTextF(int32_t duration, const char *format, ...) __attribute__((format(printf, 3, 4)));
  // The index of the entry (identifier, tag), or -1.
  int32_t FindScreenText(int32_t identifier, int32_t tag) const;
  // Removes the first entry of the identifier, whatever its tag; nothing for a negative one.
  void RemoveScreenText(int32_t identifier);
  // Draws the entries sorted by identifier and tag over a dark box, removing each expired
  // one after it has been drawn.
  void DrawScreenTexts();
  // One screen text.
  struct ScreenText
  {
    using RelocatableTag = void; // numbers and a string handle
    int32_t _identifier = 0;
    int32_t _tag = 0;
    uint32_t _expiry = 0; // tick (ms) at which the entry expires
    RefString _text;
  };
  // The entries in their present order.
  const AutoArray<ScreenText> &GetScreenTexts() const { return _screenTexts; }

  // --- Frame-rate statistics ---
  // The statistics modes: 0 none, 1 basic (graphs and readouts).
  int32_t GetStatisticsMode() const { return _statisticsMode; }
  // Stores 0 for 2 and above, 1 for negative values.
  void SetStatisticsMode(int32_t mode);
  // Appends a graph to the diagnostic graphs.
  void AddDiagGraph(IDiagGraph *graph);
  // Removes the first entry that is graph; 1 when one was removed, else 0.
  int32_t RemoveDiagGraph(IDiagGraph *graph);
  int32_t NDiagGraphs() const { return _diagGraphs.Size(); }
  // Draws one graph into the rectangle (UI fractions) when it is shown in mode.
  void DrawDiagGraph(float x, float y, float w, float h, IDiagGraph *graph, int32_t mode);
  // The frame-rate overlay after the scene: the low-frame-rate key, the graphs and
  // readouts or the low-frame-rate warning, then the screen texts.
  void DrawFrameStatistics();

  // --- Composite 2D drawing helpers ---
  // One Draw2DPoly quad of the rectangle (screen pixels) with the corners' colours and
  // texture coordinates.
  void DrawQuad(const DrawParameters *context, const Sprite2DParamsCorners &params, const Rect2DFloat &rect,
                const Rect2DFloat &clip, bool last);
  // The texture mirrored into the four quarters of the rectangle at its 1600 x 1200 texel
  // size; rectangle and clip in UI pixels (Draw2DUI), screen pixels (DrawQuad), or screen
  // pixels turned into UI pixels.
  void DrawMirroredFrame(Texture *texture, PackedColor color, const Rect2DFloat &rect, const Rect2DFloat &clip);
  void DrawMirroredFrameScreen(const DrawParameters *context, Texture *texture, PackedColor color,
                               const Rect2DFloat &rect, const Rect2DFloat &clip, bool last);
  void DrawMirroredFrameFromScreen(Texture *texture, PackedColor color, const Rect2DFloat &rect,
                                   const Rect2DFloat &clip);
  // A line as one quad shaded from c0 to c1 with the thick-line texture; the half width is
  // width / UIAreaWidth for a positive width, else -width as it stands. DrawThickLines
  // draws one quad per line.
  void DrawThickLine(const DrawParameters *context, const Line2DFloat &line, PackedColor c0, PackedColor c1,
                     const Rect2DFloat &clip, float width, uint32_t flags, TexMaterial *material, bool last);
  void DrawThickLines(const DrawParameters *context, const Line2DInfo *lines, int32_t count, const Rect2DFloat &clip,
                      float width, uint32_t flags, TexMaterial *material, bool last);
  // A UTF-8 text as one Draw2DPoly quad per glyph from pos (UI fractions).
  void DrawTextQuads(const DrawParameters *context, const Point2DFloat &pos, const TextDrawAttr &attr,
                     const char *text, const Rect2DFloat &clip, bool last);
  // The same with the pen moving along xAxis and the glyphs standing along yAxis.
  void DrawTextDirected(const DrawParameters *context, const Point2DFloat &pos, const Point2DFloat &xAxis,
                        const Point2DFloat &yAxis, const TextDrawAttr &attr, const char *text,
                        const Rect2DFloat &clip, bool last);
  // The outline of a rectangle (UI pixels, or screen pixels turned into UI pixels).
  void DrawRectOutline(PackedColor color, const Rect2DFloat &rect);
  void DrawRectOutlineFromScreen(PackedColor color, const Rect2DFloat &rect);

protected:
  // Draws one glyph as a textured quad whose corners (UI fractions: top left, top right,
  // bottom right, bottom left) are given; nothing while its texture is not loaded.
  void DrawGlyphQuad(const DrawParameters *context, const FontChar &glyph, const Point2DFloat (&corners)[4],
                     const TextDrawAttr &attr, TexMaterial *material, const Rect2DFloat &clip, bool last);
  // The shadow offset of the overlay texts in pixels: a thousandth of the UI area, at least 1.
  Point2DFloat ShadowOffset() const;
  // A text at a UI position, first in opaque black at the shadow offset, then in colour.
  void DrawShadowedText(const Point2DFloat &pos, float size, Font *font, PackedColor color, const char *text);
  // The frame-time bookkeeping of NextFrameNoDraw and FinishDraw.
  void FrameTimeBookkeeping();

  Color _backgroundColor = HWhite;
  Color _sceneLightColor = HWhite;
  float _brightness = 1.0f;
  Color _sceneLightColorA = HWhite;  // stored by the scene each frame
  Color _sceneLightColorB = HWhite;
  float _sceneLightValue = 1.0f;
  Color _accommodationBase = HWhite; // 3000 per channel in night vision, else 1
  float _accommodation = 1.0f;       // the factor last given to SetAccommodation
  bool _nightVision = false;
  int32_t _statisticsMode = 0;       // above 0 the frame-rate statistics draw graphs
  SceneSettings _sceneSettings;
  Ref<Font> _defaultFont;            // the font of the screen texts
  float _textSize = 0.021f;          // screen texts, fraction of the screen height
  EngineSceneProperties *_sceneProperties;
  AutoArray<Ref<Font>> _fonts;       // every family loaded
  Ref<Font> _debugFont;
  float _debugTextSize = 0.021f;
  uint32_t _lastFrameStart = 0;      // tick of the last bookkeeping; 0: none yet
  uint32_t _lastFrameDuration = DefaultFrameDurationMs;
  uint32_t _startTime;
  uint32_t _frameDurations[FrameHistorySize]; // oldest first

  // Screen texts and frame-rate statistics.
  int32_t _nextScreenTextId = 0;               // the next identifier SetScreenText hands out
  AutoArray<ScreenText> _screenTexts;          // the screen texts
  AutoArray<Ref<IDiagGraph>> _diagGraphs;      // the diagnostic graphs
  Ref<FpsGraph> _fpsGraph;                     // the frame-duration graph, made on first use
  bool _compositeTextLogged = false;           // the composite-font notice has been logged
};

// The low-frame-rate warning level: 0 "None", 1 "Minimal", 2 "Relaxed", 3 "Strict".
extern int32_t GLowFpsLevel;

// The first check of the low-frame-rate table (index 0 to level - 1) that the minimum and
// average frame rates fail, or -1 when they pass every one; the rates must exceed the
// table's strictly.
int32_t LowFpsFailedCheck(int32_t level, float minimum, float average);

// A round axis end for a graph: 0 for a of 0 or less; otherwise the first of b / 4, b / 2
// and b, b the power of ten above a, that is at least a.
float NiceScale(float a);

// Draws a 3D arrow from from to to: the shaft and a head of two strokes of size, lying
// across the up axis (DrawArrow3D) or standing upright (DrawArrow3DUpright).
void DrawArrow3D(const DrawParameters *context, const Vector3P &from, const Vector3P &to, PackedColor color,
                 float value, float size);
void DrawArrow3DUpright(const DrawParameters *context, const Vector3P &from, const Vector3P &to, PackedColor color,
                        float value, float size);

// The engine; null before the start-up creates it and after the shut-down deletes it.
extern Engine *GEngine;

// Rounds to the nearest integer, ties to even, saturating (toInt; screen coordinates).
int32_t RoundToNearestEven(float value);
