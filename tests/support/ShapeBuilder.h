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

// A level with every kind of data a binarized record carries: a box of 8 vertices and 6
// quads in two sections (the second with material), a selection "box" and a proxy
// selection, a proxy, properties (with "keyframe"), two keyframe phases, two UV sets,
// tangents, bone references over two level bones, neighbour records, point maps and
// non-default colours, flags and hints.
inline void ShapeBuilderFullLevel(Shape &level, TexMaterial *material = nullptr)
{
  ShapeFixtureBox(level, Vector3P(-1, 0, -2), Vector3P(1, 3, 2), "box");
  VertexTableData &d = *level.GetData();
  int32_t n = level.NVertex();
  UVPair inv1 = d.SetUVRange(UVPair{0, 0}, UVPair{2, 4}, 1);
  UVPair inv0 = d.SetUVRange(UVPair{-1, -1}, UVPair{1, 1}, 0);
  d._uv[0].Pairs().Expand();
  for (int32_t i = 0; i < n; i++)
  {
    d._uv[0].Set(i, inv0, float(i % 3) * 0.5f - 1, float(i % 2));
    d._uv[1].Add(inv1, float(i) * 0.25f, float(n - i) * 0.5f);
    d._st.Add(STPair{PackNormal10(Vector3P(1, 0, 0)), PackNormal10(Vector3P(0, 0, float(i % 2) * 2 - 1))});
    VertexBoneRefs refs;
    refs._count = 2;
    refs._refs[0] = {uint8_t(i % 2), 200};
    refs._refs[1] = {uint8_t(1 - i % 2), 55};
    d._boneRefs.Add(refs);
    VertexNeighbourInfo info;
    info._posA = i;
    info._posB = (i + 1) % n;
    info._rtwA = refs;
    info._rtwB = refs;
    d._neighbours.Add(info);
    d._norm.Expand();
    d._norm.Set(i) = PackNormal10(Vector3P(0, float(i % 2) * 2 - 1, 0));
    level._vertexToPoint.Add(uint16_t(i == 3 ? 0xffff : i));
    level._pointToVertex.Add(uint16_t(i));
  }
  level.CalculateMinMax();
  level.CalculateHints();
  // Split the six quads into two sections, the second with the material and flags.
  ShapeSection first = level.GetSection(0), second = first;
  int32_t split = 0;
  for (int32_t i = 0; i < 3; i++)
    split = level.Faces().GetData()->NextFace(split);
  first._end = split;
  first._areaOverTex[0] = 1.5f;
  first._areaOverTex[1] = 2.5f;
  second._beg = split;
  second._special = 0x200;
  second._material = material;
  second._minBoneIndex = 1;
  second._bonesCount = 1;
  ShapeSection sections[2] = {first, second};
  level.SetSections(sections, 2);
  level._subSkeletonToSkeleton.Add(4);
  level._subSkeletonToSkeleton.Add(7);
  level._skeletonToSubSkeleton.Resize(8);
  level._skeletonToSubSkeleton[4].Add(0);
  level._skeletonToSubSkeleton[7].Add(1);
  NamedSelection::PointEntry points[3] = {{0, 255}, {1, 255}, {2, 255}};
  int16_t faces[1] = {5};
  level.AddNamedSel(NamedSelection("proxy:\\data\\man.01", points, 3, faces, 1));
  Ref<ProxyObject> proxy(new ProxyObject());
  proxy->_name = "\\data\\man";
  proxy->_id = 1;
  proxy->_selection = 1;
  proxy->_section = 1;
  proxy->_boneIndex = 4;
  proxy->_transform = Matrix4P(M3Identity, Vector3P(0.5f, 1, -1));
  proxy->_invTransform = Matrix4P(M3Identity, Vector3P(-0.5f, -1, 1));
  level._proxies.Add(proxy);
  level.AddProperty(InternedString("keyframe"), InternedString("1"));
  level.AddProperty(InternedString("class"), InternedString("house"));
  for (int32_t k = 0; k < 2; k++)
  {
    KeyframePhase phase;
    phase._time = float(k) * 0.5f;
    for (int32_t i = 0; i < n; i++)
      phase._points.Add(level.Pos(i) + Vector3P(0, float(k), 0));
    level._keyframes.Add(phase);
  }
  level._color = 0x80402010u;
  level._colorTop = 0xff102030u;
  level.SetSpecial(0x100);
  level.SetLevelByte(3);
}

// Appends n triangles over fresh vertices in one section (a strip along x).
inline void ShapeBuilderTriangles(Shape &level, int32_t n)
{
  int32_t base = level.NVertex();
  for (int32_t i = 0; i < n + 2; i++)
    level.AddVertex(Vector3P(float(i) * 0.5f, float(i % 2), 0), Vector3P(0, 0, 1), 0x3f, UVPair{1, 1}, 0, 0);
  for (int32_t i = 0; i < n; i++)
  {
    uint16_t indices[3] = {uint16_t(base + i), uint16_t(base + i + 1), uint16_t(base + i + 2)};
    level.Faces().AddFace(indices, 3);
  }
  level.Faces().AddSectionNoMerge(ShapeSection());
  level.CalculateMinMax();
}
