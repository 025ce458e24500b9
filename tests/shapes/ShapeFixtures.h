// Test helper: a texture with a fixed average colour and alpha kind, and a level built from
// positions and polygons with one section.
#pragma once

#include "shapes/Shape.h"

#include <initializer_list>
#include <vector>

// A texture that answers only its average colour and whether it is an alpha texture.
class ShapeFixtureTexture : public Texture
{
public:
  ShapeFixtureTexture(Color average, bool alpha) : _average(average), _alpha(alpha) {}
  int32_t GetPixelCount() override { return 1; }
  int32_t GetWidth(int32_t) override { return 1; }
  int32_t GetHeight(int32_t) override { return 1; }
  int32_t GetValueA() override { return 0; }
  int32_t GetValueB() override { return 0; }
  int32_t GetValueC() override { return 0; }
  int32_t GetValueD() override { return 0; }
  void SetValue(int32_t) override {}
  Color GetColorValue() override { return _average; }
  Color GetAverageColor() override { return _average; }
  int32_t GetFormat() override { return 0; }
  bool IsTransparent() override { return false; }
  bool IsAlpha() override { return _alpha; }
  bool IsAlphaLowAverage() override { return false; }
  int32_t GetSourceUserData() override { return 0; }
  void SetSourceUserData(int32_t) override {}
  bool GetBoolValue() override { return false; }
  int32_t GetSourceType() override { return 0; }
  int32_t GetSourceKind() override { return 0; }
  int32_t RequestContextIndex() override { return 0; }
  void SetUsageType(int32_t kind) override { _usage = kind; }

  Color _average;
  bool _alpha;
  int32_t _usage = 0;
};

// Appends the positions as vertices and the polygons as faces, closed into one section
// per polygon with the properties given (or plain ones).
inline void ShapeFixtureBuild(Shape &level, std::initializer_list<Vector3P> positions,
                              std::initializer_list<std::vector<uint16_t>> polygons,
                              const std::vector<ShapeSection> &props = {})
{
  for (const Vector3P &p : positions)
    level.AddVertex(p, Vector3P(0, 1, 0), 0x3f, UVPair{1, 1}, 0, 0);
  size_t i = 0;
  for (const std::vector<uint16_t> &polygon : polygons)
  {
    level.Faces().AddFace(polygon.data(), int32_t(polygon.size()));
    level.Faces().AddSectionNoMerge(i < props.size() ? props[i] : ShapeSection());
    i++;
  }
}
