// Tangent space: the fan order of faces, skipped faces and proxy sections, the normal-map
// precisions by format, reports of degenerate mappings.
#include "app/engine/EngineGeometry.h"
#include "shapes/LODShape.h"
#include "shapes/Shape.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ShapeBuilder.h"
#include "textures/MipmapLevel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ShapeTangentsTestFile
{

class TangentsFormatTexture : public ShapeFixtureTexture
{
public:
  explicit TangentsFormatTexture(int32_t format) : ShapeFixtureTexture(Color(), false), _format(format) {}
  int32_t GetFormat() override { return _format; }
  int32_t _format;
};

// A level over the positions with UV pairs, the faces in one section.
void TangentLevel(Shape &level, const std::vector<Vector3P> &positions, const std::vector<TexCoord2> &uvs,
                  const std::vector<std::vector<uint16_t>> &faces)
{
  level.EnsureData();
  UVPair inv = level.GetData()->SetUVRange({-1, -1}, {2, 2});
  for (size_t i = 0; i < positions.size(); i++)
    level.AddVertex(positions[i], Vector3P(0, 1, 0), 0x3f, inv, uvs[i].u, uvs[i].v);
  for (const std::vector<uint16_t> &face : faces)
    level.Faces().AddFace(face.data(), int32_t(face.size()));
  level.Faces().AddSectionNoMerge(ShapeSection());
}

// The pair ComputeTangentFrame gives for the corner p0 of a triangle of the level.
STPair Expected(const Shape &level, int32_t v0, int32_t v1, int32_t v2)
{
  const UVSet &uv = level.UV(0);
  uint32_t s = 0, t = 0;
  ComputeTangentFrame(UnpackNormal10(level.Norm(v0)), level.Pos(v0), level.Pos(v1), level.Pos(v2),
                      TexCoord2{uv.GetU(v0), uv.GetV(v0)}, TexCoord2{uv.GetU(v1), uv.GetV(v1)},
                      TexCoord2{uv.GetU(v2), uv.GetV(v2)}, s, t, 8, 8);
  return STPair{s, t};
}

const STPair DefaultPair{PackNormal10(Vector3P(0, 0, 1)), PackNormal10(Vector3P(1, 0, 0))};

TEST(ShapeTangents, QuadFanOrderAndSkippedFaces)
{
  CaptureAppFrame frame;
  Shape level;
  // A bent quad J P Q R with a skewed mapping (so its two triangles differ), then faces
  // that repeat a vertex.
  TangentLevel(level,
               {Vector3P(0, 0, 0), Vector3P(1, 0, 0), Vector3P(1, 0, 1), Vector3P(0, 0.5f, 1),
                Vector3P(3, 0, 0), Vector3P(4, 0, 0), Vector3P(4, 0, 1), Vector3P(6, 0, 0), Vector3P(7, 0, 0),
                Vector3P(7, 0, 1)},
               {{0, 0}, {1, 0}, {1, 1}, {0.6f, 1.5f}, {0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 0}, {1, 1}},
               {{0, 1, 2, 3}, {4, 5, 5, 6}, {7, 8, 9, 7}});
  level.GenerateST("m", 1);
  const AutoArray<STPair> &st = level.GetData()->_st;
  ASSERT_EQ(st.Size(), level.NVertex());
  STPair second = Expected(level, 0, 2, 3); // J from (J, Q, R)
  STPair early = Expected(level, 0, 1, 2);
  ASSERT_TRUE(early.s != second.s || early.t != second.t); // the fixture tells the triangles apart
  EXPECT_EQ(st[0].s, second.s);
  EXPECT_EQ(st[0].t, second.t);
  STPair first = Expected(level, 1, 2, 0); // P from (P, Q, J)
  EXPECT_EQ(st[1].s, first.s);
  STPair last = Expected(level, 2, 3, 0); // Q last from (Q, R, J)
  EXPECT_EQ(st[2].s, last.s);
  for (int32_t v = 4; v < 10; v++)
  {
    EXPECT_EQ(st[v].s, DefaultPair.s) << v;
    EXPECT_EQ(st[v].t, DefaultPair.t) << v;
  }
  EXPECT_TRUE(frame.Reports().empty());
}

TEST(ShapeTangents, ProxySectionsKeepDefaultPairsAndNormals)
{
  Shape level;
  TangentLevel(level, {Vector3P(0, 0, 0), Vector3P(1, 0, 0), Vector3P(0, 0, 1)}, {{0, 0}, {1, 0}, {0, 1}},
               {{0, 1, 2}});
  level.GetSection(0)._special = SpecialProxyFace;
  PackedNormal before = level.Norm(0);
  level.GenerateST("m", 1);
  for (int32_t v = 0; v < 3; v++)
  {
    EXPECT_EQ(level.GetData()->_st[v].s, DefaultPair.s);
    EXPECT_EQ(level.GetData()->_st[v].t, DefaultPair.t);
    EXPECT_EQ(level.Norm(v), before); // kept, not zeroed
  }
}

TEST(ShapeTangents, NormalMapBitsByFormat)
{
  struct Case
  {
    int32_t format;
    int32_t a, b;
  } cases[] = {{PacDXT5, 8, 6},     {PacDXT4, 8, 6},     {PacDXT1, 5, 6},    {PacRGB565, 5, 6},
               {PacARGB1555, 5, 5}, {PacARGB4444, 4, 4}, {PacARGB8888, 8, 8}};
  for (const Case &c : cases)
  {
    Ref<TexMaterial> material = new TexMaterial(RefString("m"));
    material->AddStage(nullptr);
    material->AddStage(new TangentsFormatTexture(c.format));
    ShapeSection section;
    section._material = material;
    int32_t a = 0, b = 0;
    Shape::NormalMapBits(section, a, b);
    EXPECT_EQ(a, c.a) << c.format;
    EXPECT_EQ(b, c.b) << c.format;
  }
  ShapeSection bare;
  int32_t a = 0, b = 0;
  Shape::NormalMapBits(bare, a, b);
  EXPECT_TRUE(a == 8 && b == 8);
  Ref<TexMaterial> single = new TexMaterial(RefString("one"));
  bare._material = single;
  Shape::NormalMapBits(bare, a, b);
  EXPECT_TRUE(a == 8 && b == 8);
}

TEST(ShapeTangents, DegenerateMappingReportedPerTriangle)
{
  CaptureAppFrame frame;
  Shape level;
  // Every corner shares one UV pair: the mapping is degenerate.
  TangentLevel(level, {Vector3P(0, 0, 0), Vector3P(1, 0, 0), Vector3P(0, 0, 1), Vector3P(1, 0, 1)},
               {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}, {{0, 1, 2, 3}});
  level.GenerateST("barn", 1);
  std::string resolution = ResolutionName(1).Text();
  EXPECT_EQ(frame.Reports(),
            (std::vector<std::string>{
                "Warning: barn:" + resolution + " Error while trying to generate ST for vertices: 0, 1, 2",
                "Warning: barn:" + resolution + " Error while trying to generate ST for vertices: 0, 2, 3"}));

  // With a point map the points are named.
  frame.Clear();
  for (uint16_t p : {7, 8, 9, 10})
  {
    level._vertexToPoint.Add(p);
    level._pointToVertex.Add(uint16_t(p - 7));
  }
  level.GenerateST("barn", 1);
  EXPECT_EQ(frame.Reports(),
            (std::vector<std::string>{
                "Warning: barn:" + resolution + " Error while trying to generate ST for points: 7, 8, 9",
                "Warning: barn:" + resolution + " Error while trying to generate ST for points: 7, 9, 10"}));
}

} // namespace ShapeTangentsTestFile
