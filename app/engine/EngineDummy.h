// The engine of the dedicated server: it draws nothing, answers a 160 x 120 window of 32
// bits, and owns the texture bank that opens texture headers only when asked. Every other
// operation keeps the answer of Engine.
#pragma once

#include "app/engine/Engine.h"

class TextBankDummy;

class EngineDummy : public Engine
{
public:
  // The 2D size and colour depth the engine answers.
  static constexpr int32_t DummyWidth = 160;
  static constexpr int32_t DummyHeight = 120;
  static constexpr int32_t DummyPixelSize = 32;

  // The Engine start values, then the texture bank.
  EngineDummy();
  // Empties the sizes of every font family and the font list, destroys the texture bank,
  // then the Engine part goes (fonts hold texture references).
  ~EngineDummy() override;

  int32_t GetShaderModel() const override { return 0; }
  void DrawShapeDecal(Shape *, const Matrix4P &) override {}
  void DrawControlBackground(const Rect2DFloat &, PackedColor) override {}
  void ApplySceneColors(const Color &, const Color &) override {}
  // "No".
  RefString GetDeviceDescription() const override;
  void GetPostProcessLevels(AutoArray<int32_t> &) const override {}
  void GetAnisotropyLevels(AutoArray<int32_t> &) const override {}
  void SetGamma(float) override {}
  float GetGamma() const override { return 1.0f; }
  float GetDefaultGamma() const override { return 1.0f; }
  void DrawShapeInstances(const Shape &, const ObjectInstanceInfo *, int32_t) override {}
  void EndShapeInstances() override {}
  void DrawPoly3D(const Vector3P *, int32_t, PackedColor) override {}
  void Draw2DPixelUV(const Sprite2DParamsCorners &, const Rect2DFloat &, const Rect2DFloat &) override {}
  void SetLineStyle(int32_t, float) override {}
  void BeginLines() override {}
  void DrawPolyline(const Point2DFloat *, int32_t, PackedColor, PackedColor, float) override {}
  void DrawPolygon(const Point2DFloat *, int32_t, PackedColor, PackedColor, float) override {}
  void DrawLineNoBegin(const Line2DFloat &, PackedColor, PackedColor, const Rect2DFloat &) override {}
  void DrawObjectLine(const Vector3P &, const Vector3P &, PackedColor) override {}
  void BeginObjectLines() override {}
  bool PrepareObjectLines() override { return true; }
  void EndObjectLines() override {}
  // The engine's TextBankDummy (null once the destructor has released it).
  AbstractTextBank *TextBank() override;
  float GetPixelAspect() const override { return 0.0f; }
  float GetTextureMemoryFactor() const override { return 0.0f; }
  // 0 and 1 whatever the distance.
  void GetZRange(float distance, float &zMin, float &zMax) const override;
  int32_t GetMaxTextureLevel() const override { return 0; }
  void SetTextureLevel(int32_t) override {}
  bool IsFullScreen() const override { return false; }
  int32_t GetWidth() const override { return DummyWidth; }
  int32_t GetHeight() const override { return DummyHeight; }
  int32_t GetPixelSize() const override { return DummyPixelSize; }
  int32_t GetRefreshRate() const override { return 0; }
  bool IsWindowed() const override { return true; }

private:
  TextBankDummy *_textBank; // owned
};

// Creates the server's engine (the caller stores it in GEngine and runs Init).
Engine *CreateEngine();
