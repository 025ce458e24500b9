// Shadow levels: the choice of the shadow level, closing shadow volumes, stripping shadow
// faces and the shadow-buffer source of editable models.
#include "files/QIStream.h"
#include "shapes/LODShape.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/EditableModelBuilder.h"
#include "tests/support/ShapeBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ShapeShadowLevelsTestFile
{

int32_t CountLines(const std::vector<std::string> &lines, const std::string &part)
{
  return int32_t(std::count_if(lines.begin(), lines.end(),
                               [&](const std::string &line) { return line.find(part) != std::string::npos; }));
}

// A level of n triangles (all over the same three vertices).
Ref<Shape> Triangles(int32_t n)
{
  Ref<Shape> level(new Shape());
  for (int32_t i = 0; i < 3; i++)
    level->AddVertex(Vector3P(float(i & 1), 0, float(i >> 1)), Vector3P(0, 1, 0), 0x3f, UVPair{1, 1}, 0, 0);
  const uint16_t tri[3] = {0, 1, 2};
  for (int32_t i = 0; i < n; i++)
    level->Faces().AddFace(tri, 3);
  level->CalculateHints();
  return level;
}

// A closed tetrahedron over four shared vertices with identity point maps; faces listed
// in faces (0 to 3), each with its face properties.
Ref<Shape> Tetrahedron(std::initializer_list<int32_t> faces, int32_t special = 0)
{
  static const uint16_t all[4][3] = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}};
  Ref<Shape> level(new Shape());
  const Vector3P corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
  for (const Vector3P &p : corners)
    level->AddVertex(p, Vector3P(0, 1, 0), 0x3f, UVPair{1, 1}, 0, 0);
  for (int32_t i = 0; i < 4; i++)
    level->_vertexToPoint.Add(uint16_t(i));
  for (int32_t f : faces)
  {
    level->Faces().AddFace(all[f], 3);
    FaceProperties props;
    props._special = f == 3 ? special : 0;
    level->_faceProperties.Add(props);
  }
  return level;
}

EditableModel::Level TetrahedronLevel(float resolution)
{
  EditableModel::Level level;
  level.resolution = resolution;
  level.AddPoint(0, 0, 0);
  level.AddPoint(1, 0, 0);
  level.AddPoint(0, 0, 1);
  level.AddPoint(0, 1, 0);
  level.AddNormal(0, 1, 0);
  level.AddFace({0, 1, 2});
  level.AddFace({0, 3, 1});
  level.AddFace({1, 3, 2});
  level.AddFace({2, 3, 0});
  return level;
}

Ref<LODShapeWithShadow> LoadFile(const EditableModel::File &file)
{
  std::vector<uint8_t> bytes = file.Bytes();
  QIStrStream in(bytes.data(), bytes.size());
  Ref<LODShapeWithShadow> shape(new LODShapeWithShadow());
  shape->LoadFromStream(in, RefString("shadow.p3d"), false, 55, nullptr);
  return shape;
}

} // namespace ShapeShadowLevelsTestFile

using namespace ShapeShadowLevelsTestFile;

TEST(ShapeShadowLevels, ShadowLevelChoice)
{
  struct Case
  {
    std::vector<std::pair<float, int32_t>> levels; // resolution, faces
    int32_t noShadowLevel;                         // level marked "lodnoshadow", -1 none
    int32_t shadowLevel;
    bool tooDetailed;
  } cases[] = {
      {{{1, 900}, {2, 1500}, {5000, 10}}, -1, 0, false},
      {{{1, 3000}, {2, 1500}, {1e13f, 10}}, -1, 1, false},
      {{{1, 3000}, {2, 2500}, {1e13f, 10}}, -1, 3, true},
      {{{1, 10}, {2, 10}}, 0, 1, false},
      {{{1, 10}, {1e13f, 10}}, 0, 2, false},
      // Every level past the stepping limit: the last visual level, then the 1999 test.
      {{{1, 3000}, {2, 1100}}, -1, 1, false},
      {{{1, 3000}, {2, 2100}}, -1, 2, true},
  };
  for (const Case &c : cases)
  {
    CaptureAppFrame frame;
    Ref<LODShape> shape(new LODShape());
    shape->SetName(RefString("scan.p3d"));
    for (size_t i = 0; i < c.levels.size(); i++)
    {
      Ref<Shape> level = Triangles(c.levels[i].second);
      if (int32_t(i) == c.noShadowLevel)
        level->AddProperty(InternedString("lodnoshadow"), InternedString("1"));
      shape->AddLevel(level.GetRef(), c.levels[i].first);
    }
    shape->ScanLevels();
    EXPECT_EQ(shape->_shadowLevel, c.shadowLevel) << c.levels.size() << " levels, first " << c.levels[0].second;
    EXPECT_EQ(CountLines(frame.Reports(), "Too detailed shadow lod in scan.p3d"), c.tooDetailed ? 1 : 0)
        << testing::PrintToString(frame.Reports());
  }
}

TEST(ShapeShadowLevels, TetrahedronClosesAndAnOpenOneReportsItsEdges)
{
  {
    CaptureAppFrame frame;
    Ref<Shape> level = Tetrahedron({0, 1, 2, 3});
    level->AddNamedSel(NamedSelection("side", nullptr, 0, std::vector<int16_t>{1}.data(), 1));
    level->BuildShadowVolume(true, "vol.p3d");
    EXPECT_EQ(level->NFaces(), 16);
    EXPECT_EQ(level->_faceProperties.Size(), 16);
    EXPECT_EQ(frame.Reports(), std::vector<std::string>());
    // Every corner has a vertex of its own, and each face is followed by its three
    // closing triangles, which the selection of the face takes too.
    EXPECT_EQ(level->NVertex(), 12);
    EXPECT_EQ(level->_faceProperties[1]._areaOverTex[0], -1000);
    EXPECT_EQ(level->_faceProperties[4]._areaOverTex[0], 0);
    const IndexSelection &faces = level->_namedSelections[0].Faces();
    ASSERT_EQ(faces.Size(), 4);
    for (int32_t i = 0; i < 4; i++)
      EXPECT_EQ(faces[i], 4 + i);
  }
  {
    CaptureAppFrame frame;
    Ref<Shape> level = Tetrahedron({0, 1, 2});
    level->BuildShadowVolume(true, "vol.p3d");
    EXPECT_EQ(CountLines(frame.Reports(), "Error: vol.p3d: Opposite edge to P("), 3);
    EXPECT_EQ(level->NFaces(), 3 + 6);
  }
  {
    // A face without shadow is left out and reported once; its neighbours stay open.
    CaptureAppFrame frame;
    Ref<Shape> level = Tetrahedron({0, 1, 2, 3}, SpecialNoShadow);
    level->BuildShadowVolume(true, "vol.p3d");
    EXPECT_EQ(CountLines(frame.Reports(), "doesn't have the 'Enable shadow' checked"), 1);
    EXPECT_EQ(CountLines(frame.Reports(), "Opposite edge"), 3);
  }
}

TEST(ShapeShadowLevels, ShadowFacesAreStripped)
{
  Ref<Texture> opaque(new ShapeFixtureTexture(Color(1, 1, 1, 1), false));
  Ref<Texture> alpha(new ShapeFixtureTexture(Color(1, 1, 1, 1), true));
  Ref<TexMaterial> material(new TexMaterial(RefString("m")));
  Ref<Shape> level = Triangles(3);
  Texture *textures[3] = {opaque.GetRef(), alpha.GetRef(), opaque.GetRef()};
  int32_t specials[3] = {0x10000020 | 0x4000, 0x8, 0x200};
  for (int32_t i = 0; i < 3; i++)
  {
    FaceProperties props;
    props._texture = textures[i];
    props._material = material;
    props._special = specials[i];
    level->_faceProperties.Add(props);
  }
  level->StripShadowBufferFaces();
  EXPECT_EQ(level->_faceProperties[0]._texture.GetRef(), nullptr);
  EXPECT_EQ(level->_faceProperties[0]._special, 0x10000020);
  EXPECT_EQ(level->_faceProperties[1]._texture.GetRef(), alpha.GetRef());
  EXPECT_EQ(level->_faceProperties[1]._special, 0x200);
  EXPECT_EQ(level->_faceProperties[2]._special, 0x200);
  EXPECT_EQ(level->_faceProperties[1]._material.GetRef(), nullptr);
  level->StripShadowVolumeFaces();
  EXPECT_EQ(level->_faceProperties[1]._texture.GetRef(), nullptr);
  EXPECT_EQ(level->_faceProperties[1]._special, 0);
}

TEST(ShapeShadowLevels, ShadowBufferSourceOfAnEditableModel)
{
  struct Case
  {
    const char *sbsource; // "" for none
    bool volume;          // a shadow-volume level in the file
    int32_t source;
    const char *report;   // part of the expected error, "" for none
  } cases[] = {
      {"", false, 0, ""},
      {"", true, 1, ""},
      {"none", true, 3, ""},
      {"visual", false, 0, ""},
      {"explicit", false, 3, "Explicit shadow buffer levels are required"},
      {"shadowvolume", false, 3, "Shadow volume lod is required"},
      {"shadowvolume", true, 1, ""},
  };
  for (const Case &c : cases)
  {
    CaptureAppFrame frame;
    EditableModel::File file;
    file.levels.push_back(TetrahedronLevel(1));
    EditableModel::Level geometry = TetrahedronLevel(1e13f);
    if (*c.sbsource)
      geometry.AddProperty("sbsource", c.sbsource);
    file.levels.push_back(geometry);
    if (c.volume)
      file.levels.push_back(TetrahedronLevel(10000));
    Ref<LODShapeWithShadow> shape = LoadFile(file);
    EXPECT_EQ(shape->_sbSource, c.source) << c.sbsource << " " << c.volume;
    if (*c.report)
    {
      EXPECT_EQ(CountLines(frame.Reports(), c.report), 1) << c.sbsource;
    }
    if (c.source == 1)
    {
      // The shadow-buffer level is made from the shadow volume as read, centred like the rest.
      ASSERT_EQ(shape->NLevels(), 4);
      EXPECT_EQ(shape->Resolution(3), 11000);
      EXPECT_EQ(shape->_shadowBufferLevel, 3);
      EXPECT_EQ(shape->Level(3)->NFaces(), 4);
      EXPECT_EQ(shape->Level(3)->Min().x, shape->Level(0)->Min().x);
    }
    EXPECT_EQ(CountLines(frame.Reports(), "Opposite edge"), 0);
    EXPECT_TRUE(frame.Fatals().empty());
  }
}
