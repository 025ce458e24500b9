// Test helper: a texture with a fixed average colour and alpha kind, and a level built from
// positions and polygons with one section.
#pragma once

#include "shapes/Shape.h"

#include <initializer_list>
#include <utility>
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

// Appends a box from min to max: 8 vertices and 6 quads whose face planes point into the
// box, closed into one section, and (with a name) a selection of the 8 vertices and the
// first faces quads. Returns the index of the box's first face.
inline int32_t ShapeFixtureBox(Shape &level, const Vector3P &min, const Vector3P &max, const char *name = nullptr,
                               int32_t faces = 6)
{
  int32_t base = level.NVertex();
  Vector3P corners[8];
  for (int32_t i = 0; i < 8; i++)
  {
    corners[i] = Vector3P(i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z);
    level.AddVertex(corners[i], Vector3P(0, 1, 0), 0x3f, UVPair{1, 1}, 0, 0);
  }
  static const int32_t quads[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                      {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  Vector3P center = (min + max) * 0.5f;
  int32_t firstFace = level.NFaces();
  for (const auto &quad : quads)
  {
    uint16_t indices[4];
    Vector3P faceCenter;
    for (int32_t k = 0; k < 4; k++)
    {
      indices[k] = uint16_t(base + quad[k]);
      faceCenter += corners[quad[k]] * 0.25f;
    }
    const Vector3P &p = corners[quad[0]], &q = corners[quad[1]], &r = corners[quad[2]];
    if ((r - p).CrossProduct(q - p).DotProduct(center - faceCenter) < 0)
      std::swap(indices[1], indices[3]);
    level.Faces().AddFace(indices, 4);
  }
  level.Faces().AddSectionNoMerge(ShapeSection());
  if (name)
  {
    NamedSelection::PointEntry points[8];
    int16_t faceIndices[6];
    for (int32_t i = 0; i < 8; i++)
      points[i] = {int16_t(base + i), 255};
    for (int32_t i = 0; i < 6; i++)
      faceIndices[i] = int16_t(firstFace + i);
    level.AddNamedSel(NamedSelection(name, points, 8, faceIndices, faces));
  }
  return firstFace;
}
