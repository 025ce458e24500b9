// Shape levels: defaults and memory accounting, face planes and areas, average colours,
// vertex format, the simple flag, selections and properties, the bone tree and the weight
// mapping to sub-skeletons, and the level's holding reference.
#include "animation/Skeleton.h"
#include "shapes/Shape.h"
#include "shapes/ShapeBank.h"
#include "shapes/ShapeRef.h"
#include "tests/support/ShapeBuilder.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ShapeTestFile
{

TEST(Shape, DefaultsAndMemoryAccounting)
{
  Ref<Shape> level(new Shape());
  EXPECT_EQ(level->_vertexFormatIndex, 2);
  EXPECT_EQ(level->_color, 0xff000000u);
  EXPECT_EQ(level->_colorTop, 0xff000000u);
  EXPECT_TRUE(level->_simpleLevel);
  EXPECT_FALSE(level->_facePlanesValid);
  EXPECT_FALSE(level->IsLinked());
  EXPECT_FALSE(level->IsStored());
  EXPECT_EQ(level->GetLevelRef(), nullptr);
  EXPECT_EQ(level->GetData(), nullptr);

  // Reserved room counts with fixed element sizes, whatever the host's sizes are.
  int32_t base = level->MemoryUsed(true);
  level->_faceProperties.Realloc(10);
  level->_facePlanes.Realloc(10);
  level->_faceOffsets.Realloc(10);
  level->_properties.Realloc(10);
  level->_keyframes.Realloc(10);
  level->_proxies.Realloc(10);
  level->_textures.Realloc(10);
  level->_pointToVertex.Realloc(10);
  level->_vertexToPoint.Realloc(10);
  EXPECT_EQ(level->MemoryUsed(false) - base, 10 * (20 + 16 + 4 + 8 + 16 + 4 + 4 + 2 + 2));
  level->_namedSelections.Realloc(2);
  EXPECT_EQ(level->MemoryUsed(false) - base, 10 * 76 + 2 * 88);
  int32_t withoutFaces = level->MemoryUsed(false);
  level->Faces().AddFace(std::vector<uint16_t>{0, 1, 2}.data(), 3);
  level->Faces().AddSection(ShapeSection());
  EXPECT_EQ(level->MemoryUsed(true) - withoutFaces,
            36 * level->Faces().SectionsMaxSize() + level->Faces().GetData()->_stream.MaxSize());
}

TEST(Shape, FacePlanesAndAreas)
{
  Ref<Shape> level(new Shape());
  // A unit square in the x-z plane, the same square wound the other way, a two-vertex face
  // and a face naming a vertex the table does not have.
  ShapeFixtureBuild(*level, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}},
                    {{0, 1, 2, 3}, {0, 3, 2, 1}, {0, 1}, {0, 1, 9}});
  EXPECT_EQ(level->NFaces(), 4);
  level->CalculateFacePlanes(false); // planes not valid and no planes yet: nothing
  EXPECT_FALSE(level->_facePlanesValid);
  level->InitFacePlanes();
  ASSERT_EQ(level->_facePlanes.Size(), 4);
  EXPECT_TRUE(level->_facePlanesValid);
  EXPECT_EQ(level->_facePlanes[0]._normal.y, 1);
  EXPECT_EQ(level->_facePlanes[1]._normal.y, -1);
  EXPECT_EQ(level->_facePlanes[2]._normal.SquareSize(), 0);
  EXPECT_EQ(level->_facePlanes[2]._d, 0);
  EXPECT_EQ(level->_facePlanes[3]._normal.SquareSize(), 0);

  struct Case
  {
    int32_t _offset;
    float _area;
    float _top;
  } cases[] = {{0, 1, 0}, {10, 1, 1}, {20, 0, 0}, {26, 0, 0}};
  for (const Case &c : cases)
  {
    EXPECT_FLOAT_EQ(level->FaceArea(c._offset), c._area) << c._offset;
    EXPECT_FLOAT_EQ(level->FaceTopArea(c._offset), c._top) << c._offset;
  }
  Vector3P min, max;
  level->FaceBox(0, min, max);
  EXPECT_EQ(max.x, 1);
  EXPECT_EQ(min.z, 0);

  // Moving the vertices rigidly and recomputing only the distances.
  for (Vector3P &p : level->GetData()->_pos)
    p.y += 2;
  level->CalculateFacePlanes(false);
  EXPECT_FLOAT_EQ(level->_facePlanes[0]._d, -2);
  EXPECT_FLOAT_EQ(level->_facePlanes[1]._d, 2);

  level->EnsureFaceIndex();
  EXPECT_EQ(level->_faceOffsets.Size(), 4);
  EXPECT_EQ(level->_faceOffsets[3], 26);
}

TEST(Shape, AverageColours)
{
  Ref<Texture> red(new ShapeFixtureTexture(Color(1, 0, 0, 1), false));
  Ref<Texture> green(new ShapeFixtureTexture(Color(0, 1, 0, 0.5f), false));
  Ref<Texture> greenAlpha(new ShapeFixtureTexture(Color(0, 1, 0, 0.5f), true));
  Ref<TexMaterial> dim(new TexMaterial(RefString("dim")));
  dim->_ambient = Color(0.5f, 0.5f, 0.5f, 1);
  auto props = [](Texture *texture, TexMaterial *material) {
    ShapeSection section;
    section._texture = texture;
    section._material = material;
    section._special = texture ? 0 : 1;
    return section;
  };
  struct Case
  {
    const char *_what;
    std::vector<ShapeSection> _props;
    uint32_t _color;
  } cases[] = {
      {"opaque and half-covered", {props(red.GetRef(), nullptr), props(green.GetRef(), nullptr)}, 0xffaa5500u},
      {"opaque and alpha", {props(red.GetRef(), nullptr), props(greenAlpha.GetRef(), nullptr)}, 0xbfaa5500u},
      {"material terms", {props(nullptr, dim.GetRef()), props(nullptr, dim.GetRef())}, 0xff9f9f9fu},
  };
  for (const Case &c : cases)
  {
    Ref<Shape> level(new Shape());
    // Two unit squares wound so that both are seen from above.
    ShapeFixtureBuild(*level, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 3, 2, 1}, {0, 3, 2, 1}}, c._props);
    level->CalculateColor();
    EXPECT_EQ(level->_color, c._color) << c._what;
    EXPECT_EQ(level->_colorTop, c._color) << c._what;
  }
  Ref<Shape> empty(new Shape());
  empty->_color = empty->_colorTop = 0x12345678u;
  empty->CalculateColor();
  EXPECT_EQ(empty->_color, 0xff000000u);
  EXPECT_EQ(empty->_colorTop, 0xff000000u);
}

TEST(Shape, VertexFormatFromTheSectionMaterials)
{
  struct Case
  {
    std::vector<const char *> _shaders; // "" for a section without material
    bool _secondSet;
    int32_t _index;
  } cases[] = {
      {{}, false, 2},                              // no sections
      {{""}, false, 2},                            // no material: mask 7
      {{"Point"}, false, 1},                       // 261
      {{"Basic", "Terrain"}, false, 6},            // 7 | 1063
      {{"Sprite", "ShadowVolume"}, false, 2},      // 4 | 64 lie in no single mask
      {{"Dummy1"}, false, 2},                      // nothing needed
      {{"Basic"}, true, 4},                        // 7 | 8
  };
  for (const Case &c : cases)
  {
    Ref<Shape> level(new Shape());
    std::vector<ShapeSection> sections;
    for (const char *name : c._shaders)
    {
      ShapeSection section;
      if (*name)
      {
        Ref<TexMaterial> material(new TexMaterial(RefString(name)));
        EXPECT_TRUE(material->SetVertexShaderName(name));
        if (c._secondSet)
          material->TexGen(0)._uvSource = TexGenInfo::UVTex1;
        section._material = material;
      }
      sections.push_back(section);
    }
    level->SetSections(sections.data(), int32_t(sections.size()));
    level->_vertexFormatValid = false;
    level->UpdateVertexFormat();
    EXPECT_EQ(level->_vertexFormatIndex, c._index) << c._shaders.size();
    EXPECT_TRUE(level->_vertexFormatValid);
  }
}

TEST(Shape, SimpleFlag)
{
  Ref<TexMaterial> twoPass(new TexMaterial(RefString("twopass")));
  twoPass->_passCount = 2;
  for (int32_t count : {16, 17})
  {
    Ref<Shape> level(new Shape());
    std::vector<ShapeSection> sections(static_cast<size_t>(count));
    sections.back()._material = twoPass;
    level->SetSections(sections.data(), count);
    level->UpdateSimpleFlag();
    EXPECT_EQ(level->_simpleLevel, count == 16) << count;
  }
  Ref<Shape> level(new Shape());
  NamedSelection selection("Turret", nullptr, 0, nullptr, 0);
  selection.SetNeedsSections(true);
  level->AddNamedSel(selection);
  level->UpdateSimpleFlag();
  EXPECT_FALSE(level->_simpleLevel);
}

TEST(Shape, SelectionsAndProperties)
{
  CaptureAppFrame frame;
  Ref<Shape> level(new Shape());
  NamedSelection::PointEntry points[] = {{7, 255}, {3, 255}};
  level->AddNamedSel(NamedSelection("Zamerny", points, 2, nullptr, 0));
  level->AddNamedSel(NamedSelection("empty", nullptr, 0, nullptr, 0));
  EXPECT_EQ(level->FindSelectionPoint("ZAMERNY"), 3);
  EXPECT_EQ(level->FindSelectionPoint("absent"), -1);
  EXPECT_TRUE(frame.Logs().empty());
  EXPECT_EQ(level->FindSelectionPoint("empty"), -1);
  EXPECT_EQ(frame.Logs(), (std::vector<std::string>{"No point in selection empty."}));
  EXPECT_EQ(level->FindNamedSel(""), -1);
  EXPECT_EQ(level->FindNamedSel("absent", "zamerny"), 0);
  EXPECT_EQ(level->FindNamedSel("EMPTY", "zamerny"), 1);
  EXPECT_EQ(level->FindNamedSel("absent", ""), -1);

  InternedString map("map"), other("Map");
  level->SetProperty(map, InternedString("tree"));
  level->SetProperty(map, InternedString("bush")); // replaced
  level->AddProperty(map, InternedString("rock")); // appended beside it
  EXPECT_EQ(level->_properties.Size(), 2);
  EXPECT_STREQ(level->PropertyValue("map"), "bush");
  EXPECT_STREQ(level->PropertyValue("Map"), ""); // exact names only
  EXPECT_STREQ(level->PropertyValueInterned(map), "bush");
  EXPECT_STREQ(level->PropertyValueInterned(other), "");
  // A name given with capitals is stored lower case and replaces its pair on later calls.
  level->SetProperty(InternedString("LodNoShadow"), InternedString("One"));
  level->SetProperty(InternedString("LodNoShadow"), InternedString("Two"));
  EXPECT_EQ(level->_properties.Size(), 3);
  EXPECT_STREQ(level->PropertyValue("lodnoshadow"), "two");
}

TEST(Shape, BoneTreeAndWeightMapping)
{
  CaptureAppFrame frame;
  // Sorted into hierarchy order: bone0, bone1, bone3, bone2 (parents -1, 0, 0, -1).
  ParamFile config;
  ParseConfigText(config, "class CfgSkeletons { class test { skeletonInherit = \"\"; isDiscrete = 0;"
                          " skeletonBones[] = {\"bone0\", \"\", \"bone1\", \"bone0\", \"bone2\", \"\","
                          " \"bone3\", \"bone0\"}; }; };");
  Ref<SkeletonSource> source(new SkeletonSource((config >> "CfgSkeletons").GetEntry(), InternedString("test")));
  Ref<Skeleton> skeleton(new Skeleton());
  skeleton->SetSource(source.GetRef());
  Ref<Shape> level(new Shape());
  level->_subSkeletonToSkeleton.Add(2);
  level->BuildBoneTree(*skeleton);
  EXPECT_EQ(std::vector<uint8_t>(level->_boneTreeChildCounts.begin(), level->_boneTreeChildCounts.end()),
            (std::vector<uint8_t>{1, 1, 0}));
  EXPECT_EQ(std::vector<int32_t>(level->_boneTreeOrder.begin(), level->_boneTreeOrder.end()),
            (std::vector<int32_t>{0, 2}));

  level->_skeletonToSubSkeleton.Resize(2);
  level->_skeletonToSubSkeleton[0].Add(5);
  level->_skeletonToSubSkeleton[0].Add(300);
  level->_skeletonToSubSkeleton[1].Add(-2);
  VertexBoneRefs weights;
  weights._count = 3;
  weights._refs[0] = {0, 100};
  weights._refs[1] = {1, 100};
  weights._refs[2] = {VertexBoneRefs::NoBone, 55};
  VertexBoneRefs low = level->MapWeightsToSubSkeleton(weights, 0, 10);
  EXPECT_EQ(low._refs[0]._bone, 5);
  EXPECT_EQ(low._refs[1]._bone, 1); // no entry in range: left as it was
  EXPECT_EQ(low._refs[2]._bone, VertexBoneRefs::NoBone);
  EXPECT_TRUE(frame.Reports().empty());
  // Bone 300 cannot be stored in a byte: no bone, with the report and log lines.
  VertexBoneRefs high = level->MapWeightsToSubSkeleton(weights, 250, 400);
  EXPECT_EQ(high._refs[0]._bone, VertexBoneRefs::NoBone);
  EXPECT_EQ(high._refs[0]._weight, 100);
  EXPECT_EQ(frame.Reports(), (std::vector<std::string>{"SubSkeletonIndex: 300"}));
  VertexBoneRefs negative = level->MapWeightsToSubSkeleton(weights, -5, 0);
  EXPECT_EQ(negative._refs[1]._bone, VertexBoneRefs::NoBone);
  EXPECT_EQ(frame.Logs().size(), 2u);
}

TEST(Shape, HoldingReference)
{
  Ref<Shape> level(new Shape());
  Ref<ShapeRef> ref = level->GetPermanentRef();
  EXPECT_EQ(level->GetLevelRef(), ref.GetRef());
  EXPECT_EQ(level->GetPermanentRef(), ref);
  EXPECT_TRUE(ref->IsLoaded());
  EXPECT_EQ(ref->NFaces(), 0);
  EXPECT_EQ(ref->Color(), 0xff000000u);
  EXPECT_FALSE(ref->HasBoneMapping());

  Ref<Shape> other(new Shape());
  ref->SetLevel(other.GetRef());
  EXPECT_EQ(level->GetLevelRef(), nullptr);
  EXPECT_EQ(other->GetLevelRef(), ref.GetRef());
  ref.Free();
  EXPECT_EQ(other->GetLevelRef(), nullptr);
}

TEST(Shape, KeepsUserClipFlags)
{
  struct Case
  {
    int32_t _vertices;
    uint32_t _andHints;
    int32_t _special;
    bool _keeps;
  } cases[] = {
      {0, 0, 0, true},        {1, 0, 0, false},     {1, 0x80000, 0, true},
      {1, 0, 2, true},        {1, 0x100, 2, false}, {1, 0x300, 2, true},
  };
  for (const Case &c : cases)
  {
    Ref<Shape> level(new Shape());
    for (int32_t i = 0; i < c._vertices; i++)
      level->AddVertex(Vector3P(), Vector3P(0, 1, 0), 0x3f, UVPair{1, 1}, 0, 0);
    level->SetHints(0xfffff00u, c._andHints);
    level->SetSpecial(c._special);
    EXPECT_EQ(level->KeepsUserClipFlags(), c._keeps) << c._vertices << " " << c._andHints << " " << c._special;
  }
}

TEST(Shape, TextureUsageFromPixelShaders)
{
  Ref<ShapeFixtureTexture> tree(new ShapeFixtureTexture(Color(), false));
  Ref<ShapeFixtureTexture> grass(new ShapeFixtureTexture(Color(), false));
  Ref<ShapeFixtureTexture> plain(new ShapeFixtureTexture(Color(), false));
  auto section = [](Texture *texture, const char *shader) {
    ShapeSection s;
    s._texture = texture;
    Ref<TexMaterial> material(new TexMaterial(RefString(shader)));
    EXPECT_TRUE(material->SetPixelShaderName(shader));
    s._material = material;
    return s;
  };
  ShapeSection sections[] = {section(tree.GetRef(), "TreeAdv"), section(grass.GetRef(), "Grass"),
                             section(plain.GetRef(), "Normal")};
  Ref<Shape> level(new Shape());
  level->SetSections(sections, 3);
  level->UpdateTextureUsage();
  EXPECT_EQ(tree->_usage, 100);
  EXPECT_EQ(grass->_usage, 200);
  EXPECT_EQ(plain->_usage, 0);
}

} // namespace ShapeTestFile
