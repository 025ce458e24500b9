// Section operations: names for messages, animated texture frames by phase, clamp flags
// from the faces' UV ranges and merged between sections, and the area over texture area.
#include "shapes/Shape.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ShapeBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ShapeSectionOpsTestFile
{

TEST(ShapeSectionOps, DebugNameAndAnimationPhase)
{
  ShapeSection section;
  section._special = 0x2000;
  EXPECT_STREQ(section.DebugName().Text(), "<null> - 2000");
  section._special = 0;
  EXPECT_STREQ(section.DebugName().Text(), "<null>");

  struct Case
  {
    int32_t n;
    float phase;
    int32_t frame;
  } cases[] = {{4, 0.99f, 3}, {4, 1.0f, 0}, {4, 0.0f, 0}, {4, 0.375f, 1}, {4, 0.625f, 2}, {2, 0.5f, 0}, {4, 40.0f, -1}};
  for (const Case &c : cases)
    EXPECT_EQ(ShapeSection::AnimationPhaseFrame(c.n, c.phase), c.frame) << c.n << " " << c.phase;
}

// A level of one triangle per face spec, each over its own vertices with the U and V
// ranges given, and the level's texture list.
struct ClampFace
{
  int32_t texture; // index into the textures, -1 none
  float u0, u1, v0, v1;
  int32_t special;
};

TEST(ShapeSectionOps, ClampFlagsFromUVRanges)
{
  CaptureAppFrame frame;
  Ref<Texture> textures[4] = {new ShapeFixtureTexture(Color(), false), new ShapeFixtureTexture(Color(), false),
                              new ShapeFixtureTexture(Color(), false), new ShapeFixtureTexture(Color(), false)};
  std::vector<ClampFace> faces = {
      {0, -0.005f, 1.005f, 0, 1, 0},   // within the tolerance: clamped both ways
      {1, -0.01f, 1, 0, 1, 0},         // U wraps: clamped in V only
      {2, 0, 1, 0, 1.5f, 0},           // V wraps: clamped in U only
      {3, -1, 2, -1, 2, 0},            // both wrap
      {-1, 0, 1, 0, 1, 0},             // no texture
      {1, 0, 1, 0, 1, 0x4000},         // explicit clamping stays
      {0, 0, 1, 0, 1, 0},              // unlisted texture below
  };
  int32_t expected[] = {0xc000, 0x8000, 0x4000, 0x2000, 0x2000, 0x4000, 0xc000};
  Shape level;
  level.EnsureData();
  UVPair inv = level.GetData()->SetUVRange({-4, -4}, {4, 4});
  for (const ClampFace &f : faces)
  {
    int32_t base = level.NVertex();
    level.AddVertex(Vector3P(0, 0, 0), Vector3P(0, 1, 0), 0, inv, f.u0, f.v0);
    level.AddVertex(Vector3P(1, 0, 0), Vector3P(0, 1, 0), 0, inv, f.u1, f.v0);
    level.AddVertex(Vector3P(0, 0, 1), Vector3P(0, 1, 0), 0, inv, f.u0, f.v1);
    uint16_t indices[3] = {uint16_t(base), uint16_t(base + 1), uint16_t(base + 2)};
    level.Faces().AddFace(indices, 3);
    FaceProperties props;
    props._texture = f.texture >= 0 ? textures[f.texture] : nullptr;
    props._special = f.special;
    level.FaceProps().Add(props);
  }
  for (const Ref<Texture> &texture : textures)
    level.Textures().Add(texture);
  level.SetClampFlags();
  for (size_t i = 0; i < faces.size(); i++)
    EXPECT_EQ(level.FaceProps()[int32_t(i)]._special, expected[i]) << i;
  EXPECT_TRUE(frame.Logs().empty());

  // A face whose texture the level does not list is logged and left alone.
  level.Textures().Clear();
  level.FaceProps()[0]._special = 0;
  level.SetClampFlags();
  EXPECT_EQ(level.FaceProps()[0]._special, 0);
  EXPECT_FALSE(frame.Logs().empty());
}

TEST(ShapeSectionOps, MergeClampFlagsAgreesPerTexture)
{
  Ref<Texture> a = new ShapeFixtureTexture(Color(), false), b = new ShapeFixtureTexture(Color(), false);
  Shape level;
  ShapeSection sections[4];
  sections[0]._texture = a;
  sections[0]._special = 0x4000 | 1;
  sections[1]._texture = a;
  sections[1]._special = 0x8000;
  sections[2]._texture = b;
  sections[2]._special = 0xc000;
  sections[3]._texture = b;
  sections[3]._special = 0x4000;
  level.SetSections(sections, 4);
  level.MergeClampFlags();
  EXPECT_EQ(level.GetSection(0)._special, 0x2000 | 1);
  EXPECT_EQ(level.GetSection(1)._special, 0x2000);
  EXPECT_EQ(level.GetSection(2)._special, 0x4000);
  EXPECT_EQ(level.GetSection(3)._special, 0x4000);
}

TEST(ShapeSectionOps, AreaOverTexChoosesTheRatioReachingThirtyPercent)
{
  CaptureAppFrame frame;
  // Ten unit right triangles in UV; nine of area 1, one (40 % of the area) of area 6 at
  // the largest ratio.
  Shape level;
  level.EnsureData();
  UVPair inv = level.GetData()->SetUVRange({0, 0}, {1, 1});
  for (int32_t i = 0; i < 10; i++)
  {
    float size = i == 3 ? std::sqrt(12.0f) : std::sqrt(2.0f);
    int32_t base = level.NVertex();
    level.AddVertex(Vector3P(0, 0, 0), Vector3P(0, 1, 0), 0, inv, 0, 0);
    level.AddVertex(Vector3P(size, 0, 0), Vector3P(0, 1, 0), 0, inv, 1, 0);
    level.AddVertex(Vector3P(0, 0, size), Vector3P(0, 1, 0), 0, inv, 0, 1);
    uint16_t indices[3] = {uint16_t(base), uint16_t(base + 1), uint16_t(base + 2)};
    level.Faces().AddFace(indices, 3);
  }
  uint16_t line[2] = {0, 1};
  level.Faces().AddFace(line, 2); // degenerate: logged, skipped
  level.Faces().AddSectionNoMerge(ShapeSection());
  level.CalculateAreaOverTex();
  EXPECT_NEAR(level.GetSection(0)._areaOverTex[0], 12.0f, 0.05f);
  EXPECT_EQ(frame.Logs(), std::vector<std::string>{"Degenerate face - 2 vertices"});

  // A section with no measurable face takes the neutral ratio.
  Shape empty;
  empty.EnsureData();
  uint16_t pair[2] = {0, 0};
  empty.AddVertex(Vector3P(0, 0, 0), Vector3P(0, 1, 0), 0, inv, 0, 0);
  empty.Faces().AddFace(pair, 2);
  empty.Faces().AddSectionNoMerge(ShapeSection());
  empty.CalculateAreaOverTex();
  EXPECT_EQ(empty.GetSection(0)._areaOverTex[0], 1.0f);
}

// A texture of a given source kind (0 plain, others from the name suffix).
class SectionOpsKindTexture : public ShapeFixtureTexture
{
public:
  explicit SectionOpsKindTexture(int32_t kind) : ShapeFixtureTexture(Color(), false), _kind(kind) {}
  int32_t GetSourceType() override { return _kind; }
  int32_t _kind;
};

TEST(ShapeSectionOps, TextureAreasFollowEachStageSource)
{
  CaptureAppFrame frame;
  Ref<Texture> base = new SectionOpsKindTexture(0), detail = new SectionOpsKindTexture(0),
               second = new SectionOpsKindTexture(3), pos = new SectionOpsKindTexture(0),
               none = new SectionOpsKindTexture(0), flat = new SectionOpsKindTexture(0),
               norm = new SectionOpsKindTexture(0);
  Ref<TexMaterial> material = new TexMaterial(RefString("m"));
  struct Stage
  {
    Texture *texture;
    int32_t source;
    Matrix3P m;
  } stages[] = {
      {base.GetRef(), UVTex, Matrix3P(Vector3P(2, 0, 0), Vector3P(0, 2, 0), Vector3P(0, 0, 1))},   // det 4
      {detail.GetRef(), UVTex, Matrix3P(Vector3P(0.5f, 0, 0), Vector3P(0, 1, 0), Vector3P(0, 0, 1))}, // det 0.5
      {second.GetRef(), UVTex1, Matrix3P(Vector3P(1, 1, 0), Vector3P(-1, 1, 0), Vector3P(0, 0, 1))}, // det 2
      {pos.GetRef(), UVPos, Matrix3P(Vector3P(2, 0, 0), Vector3P(0, 2, 0), Vector3P(0, 0, 2))},     // det 8
      {none.GetRef(), UVNone, Matrix3P(Vector3P(1, 0, 0), Vector3P(0, 1, 0), Vector3P(0, 0, 1))},
      {flat.GetRef(), UVTex, Matrix3P(Vector3P(1, 0, 0), Vector3P(1, 0, 0), Vector3P(0, 0, 1))},    // det 0
      {norm.GetRef(), UVNorm, Matrix3P(Vector3P(1, 0, 0), Vector3P(0, 1, 0), Vector3P(0, 0, 1))},
  };
  int32_t i = 0;
  for (const Stage &stage : stages)
  {
    material->AddStage(stage.texture, i);
    material->TexGen(i)._uvSource = stage.source;
    material->TexGen(i)._uvTransform = Matrix4P(stage.m, Vector3P());
    i++;
  }
  Shape level;
  ShapeBuilderTriangles(level, 2);
  ShapeSection section = level.GetSection(0);
  section._texture = base;
  section._material = material;
  section._areaOverTex[0] = 8;
  section._areaOverTex[1] = 6;
  ShapeSection plain = section;
  plain._material = nullptr;
  plain._areaOverTex[0] = 100; // the largest value of a texture wins
  ShapeSection sections[2] = {section, plain};
  level.SetSections(sections, 2);

  TextureAreaList list;
  level.CollectTextureAreas(list);
  EXPECT_TRUE(list._valid);
  struct Expected
  {
    Texture *texture;
    float value;
    uint8_t flag;
  } expected[] = {{base.GetRef(), 100, 0},   {detail.GetRef(), 16, 1}, {second.GetRef(), 3, 0},
                  {pos.GetRef(), 0.25f, 1},  {none.GetRef(), 3.4028235e38f, 1},
                  {flat.GetRef(), 3.4028235e38f, 1}, {norm.GetRef(), 0, 1}};
  ASSERT_EQ(list.Size(), 7);
  for (int32_t k = 0; k < 7; k++)
  {
    EXPECT_EQ(list[k]._texture.GetRef(), expected[k].texture) << k;
    EXPECT_FLOAT_EQ(list[k]._areaOverTex, expected[k].value) << k;
    EXPECT_EQ(list[k]._flag, expected[k].flag) << k;
  }
  EXPECT_EQ(frame.Logs(), std::vector<std::string>{"UVSource not implemented"});
}

TEST(ShapeSectionOps, MaterialColoursAndTextureUsage)
{
  Ref<ShapeFixtureTexture> texture = new ShapeFixtureTexture(Color(), false);
  Ref<TexMaterial> material = new TexMaterial(RefString("m"));
  Shape level;
  ShapeBuilderTriangles(level, 1);
  ShapeSection section = level.GetSection(0);
  section._texture = texture.GetRef();
  section._material = material;
  ShapeSection bare;
  bare._beg = bare._end = section._end;
  ShapeSection sections[2] = {section, bare};
  level.SetSections(sections, 2);

  level.PrepareTextures();
  EXPECT_EQ(texture->_usage, 2);

  Color c(0.1f, 0.2f, 0.3f, 0.4f);
  Color *terms[4] = {&material->_emmisive, &material->_ambient, &material->_diffuse, &material->_forcedDiffuse};
  for (int32_t term = 0; term < 4; term++)
  {
    level.SetMaterialsColor(term, c);
    EXPECT_EQ(terms[term]->_g, 0.2f) << term;
    EXPECT_EQ(terms[term]->_a, 0.4f) << term;
  }
  level.SetMaterialsColor(4, Color(9, 9, 9, 9)); // no such term
  EXPECT_EQ(material->_specular._r, 0.0f);
}

} // namespace ShapeSectionOpsTestFile
