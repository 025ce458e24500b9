// Editable model files: the file and level headers, point and face flags, winding, vertices
// of unused points, the tagged sections, the checks of counts and indices, and special
// levels read a second time.
#include "core/AppFrameFunctions.h"
#include "files/QIStream.h"
#include "shapes/LODShape.h"
#include "shapes/Shape.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/EditableModelBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ShapeEditableTestFile
{
using EditableModel::File;
using EditableModel::Level;

struct ReadResult
{
  float resolution = 0;
  Ref<Shape> level;
};

ReadResult ReadLevel(const Level &source, int32_t version = 257, int32_t special = 0,
                     AutoArray<float> *masses = nullptr)
{
  std::vector<uint8_t> bytes;
  source.Write(bytes);
  QIStrStream in(bytes.data(), bytes.size());
  ReadResult result;
  result.level = new Shape();
  AutoArray<float> own;
  result.resolution = result.level->LoadEditable(in, false, version, special, masses ? *masses : own, nullptr, 0);
  return result;
}

bool LoadModel(const File &file, Ref<LODShapeWithShadow> &shape)
{
  std::vector<uint8_t> bytes = file.Bytes();
  QIStrStream in(bytes.data(), bytes.size());
  shape = new LODShapeWithShadow();
  return shape->LoadFromStream(in, RefString("model.p3d"), false, 55, nullptr);
}

int32_t Count(const std::vector<std::string> &lines, const std::string &part)
{
  return int32_t(std::count_if(lines.begin(), lines.end(),
                               [&](const std::string &line) { return line.find(part) != std::string::npos; }));
}

// The model points of the vertices of face index (in stream order).
std::vector<int32_t> FacePoints(const Shape &level, int32_t index)
{
  const FaceData *data = level.Faces().GetData();
  int32_t offset = 0;
  for (int32_t i = 0; i < index; i++)
    offset = data->NextFace(offset);
  std::vector<int32_t> points;
  for (int32_t i = 0; i < data->FaceSize(offset); i++)
    points.push_back(level._vertexToPoint[data->FaceVertex(offset, i)]);
  return points;
}

Level Triangle(float resolution = 1)
{
  Level level;
  level.resolution = resolution;
  level.AddPoint(0, 0, 0);
  level.AddPoint(1, 0, 0);
  level.AddPoint(0, 0, 1);
  level.AddNormal(0, 1, 0);
  level.AddFace({0, 1, 2});
  return level;
}

} // namespace ShapeEditableTestFile

using namespace ShapeEditableTestFile;

TEST(ShapeEditableFile, HeadersAndLevelForms)
{
  struct Case
  {
    const char *what;
    File file;
    bool loaded;
    int32_t levels;
    const char *message; // part of a warning, report or fatal line ("" none)
  };
  auto withLevel = [](const char *magic, int32_t version, Level level) {
    File f;
    f.magic = magic;
    f.version = version;
    f.levels.push_back(level);
    return f;
  };
  Level longHeader = Triangle();
  longHeader.headerSize = 40;
  Level sp3x = Triangle();
  sp3x.magic = "SP3X";
  Level sp3d = Triangle();
  sp3d.magic = "SP3D";
  Level bad = Triangle();
  bad.magic = "XXXX";
  Level noTagg = Triangle();
  noTagg.tagg = false;
  Level endsAfterTagg = Triangle();
  endsAfterTagg.endTags = false;
  File noLevels;
  noLevels.magic = "NLOD";
  File truncated;
  truncated.magic = "MLOD";
  File tooMany = withLevel("NLOD", 0, Triangle());
  tooMany.levelCount = 33;
  std::vector<Case> cases = {
      {"MLOD", withLevel("MLOD", 257, Triangle()), true, 1, ""},
      {"NLOD", withLevel("NLOD", 0, Triangle()), true, 1, ""},
      {"NLOD without levels", noLevels, true, 0, ""},
      {"no header", withLevel("", 0, Triangle()), true, 1, "Warning: preNLOD format in object model.p3d"},
      {"40-byte P3DM header", withLevel("MLOD", 257, longHeader), true, 1, ""},
      {"SP3X", withLevel("MLOD", 257, sp3x), true, 1, ""},
      {"SP3D", withLevel("MLOD", 257, sp3d), true, 1, ""},
      {"version 512", withLevel("MLOD", 512, Triangle()), false, 1, "model.p3d: Unsupported version 2.00"},
      {"bad level magic", withLevel("MLOD", 257, bad), false, 1, "Bad file format (XXXX)."},
      {"TAGG missing", withLevel("MLOD", 257, noTagg), false, 1, "Bad format"},
      {"ends after TAGG", withLevel("MLOD", 257, endsAfterTagg), true, 1, ""},
      {"33 levels", tooMany, false, 1, "Error loading model.p3d (nLods)"},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.what);
    CaptureAppFrame frame;
    Ref<LODShapeWithShadow> shape;
    EXPECT_EQ(LoadModel(c.file, shape), c.loaded);
    EXPECT_EQ(shape->NLevels(), c.levels);
    std::vector<std::string> all = frame.Reports();
    for (const std::string &line : frame.Fatals())
      all.push_back(line);
    for (const std::string &line : frame.Logs())
      all.push_back(line);
    if (*c.message)
      EXPECT_EQ(Count(all, c.message), 1);
    if (c.loaded && c.levels == 1)
    {
      EXPECT_EQ(shape->Level(0)->NFaces(), 1);
      EXPECT_EQ(shape->Level(0)->NVertex(), 3);
    }
  }
}

TEST(ShapeEditableFile, StreamEndingAfterTaggGivesResolutionZero)
{
  Level level = Triangle(5);
  level.endTags = false;
  ReadResult r = ReadLevel(level);
  EXPECT_EQ(r.resolution, 0);
  EXPECT_EQ(r.level->NFaces(), 1);
}

TEST(ShapeEditableFile, HeaderlessFileIsFatalAtStartUpAndAReportLineLater)
{
  File file;
  file.magic = "";
  file.levels.push_back(Triangle());
  for (bool ready : {false, true})
  {
    CaptureAppFrame frame;
    SetFrameReady(ready);
    Ref<LODShapeWithShadow> shape;
    EXPECT_TRUE(LoadModel(file, shape));
    SetFrameReady(false);
    EXPECT_EQ(Count(frame.Fatals(), "preNLOD"), ready ? 0 : 1);
    EXPECT_EQ(Count(frame.Reports(), "preNLOD"), ready ? 1 : 0);
    EXPECT_EQ(Count(frame.Logs(), "Very old object loaded."), 1);
    EXPECT_EQ(shape->NLevels(), 1);
  }
}

TEST(ShapeEditableFile, PointFlagsBecomeClipFlags)
{
  struct Case
  {
    uint32_t flags;
    int32_t clip;
  };
  std::vector<Case> cases = {
      {0, 0x3f},
      {0x1, 0x13f},
      {0x8, 0x83f},
      {0x10 | 0x20, 0x3f | (0xc8 << 20)},
      {0x80, 0x3f | (0xca << 20)},
      {0x100 | 0x200, 0x3f | 0x1000},
      {0x10000, 0x3f | 0x100000},
      {0x400, 0x3f}, // invalid
  };
  Level level;
  for (const Case &c : cases)
    level.AddPoint(0, 0, float(level.points.size()), c.flags);
  level.AddNormal(0, 1, 0);
  level.AddPoint(0, 0, 0, 0x2000); // 0x8000 clears bit 0x2
  level.AddFace({0, 1, 2});
  CaptureAppFrame frame;
  ReadResult r = ReadLevel(level);
  ASSERT_GE(r.resolution, 0);
  for (size_t i = 0; i < cases.size(); i++)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.level->Clip(r.level->_pointToVertex[int32_t(i)]), cases[i].clip);
  }
  EXPECT_EQ(r.level->Clip(r.level->_pointToVertex[int32_t(cases.size())]), 0x3f | 0x8000);
  EXPECT_EQ(Count(frame.Reports(), "Point 7: Invalid point flags 400."), 1);
}

TEST(ShapeEditableFile, FaceUserValueCombinesWithThePointsAndInvalidFlagsAreLimited)
{
  Level level;
  level.AddPoint(0, 0, 0, 0x10); // user value 0xc8
  level.AddPoint(1, 0, 0);
  level.AddPoint(0, 0, 1);
  level.AddNormal(0, 1, 0);
  level.AddFace({0, 1, 2}).flags = 0x1;
  for (int i = 0; i < 7; i++)
    level.AddFace({0, 1, 2}).flags = 0x40; // invalid, counted as 0
  CaptureAppFrame frame;
  ReadResult r = ReadLevel(level);
  ASSERT_GE(r.resolution, 0);
  // Point 0 with the face's 0xc8: 200 + 20.
  // Face 0 is stored as points 1, 0, 2.
  const FaceData *faces = r.level->Faces().GetData();
  EXPECT_EQ((r.level->Clip(faces->FaceVertex(0, 1)) >> 20) & 0xff, 0xdc);
  EXPECT_EQ((r.level->Clip(faces->FaceVertex(0, 0)) >> 20) & 0xff, 0xc8);
  // The later faces count as flag-less: their vertices keep the points' own values.
  EXPECT_EQ((r.level->Clip(r.level->_pointToVertex[0]) >> 20) & 0xff, 0xc8);
  EXPECT_EQ(Count(frame.Reports(), "Invalid face flags 40"), 5);
  EXPECT_TRUE(r.level->_loadWarnings);
}

TEST(ShapeEditableFile, WindingIsReversedAndUnusedPointsGetVertices)
{
  Level level;
  for (int i = 0; i < 5; i++)
    level.AddPoint(float(i), 0, float(i * i));
  level.AddPoint(9, 9, 9); // used by no face
  level.AddNormal(0, 1, 0);
  level.AddFace({0, 1, 2});
  level.AddFace({0, 1, 3, 4});
  ReadResult r = ReadLevel(level);
  ASSERT_GE(r.resolution, 0);
  EXPECT_EQ(FacePoints(*r.level, 0), (std::vector<int32_t>{1, 0, 2}));
  EXPECT_EQ(FacePoints(*r.level, 1), (std::vector<int32_t>{1, 0, 4, 3}));
  ASSERT_EQ(r.level->NVertex(), 6);
  int32_t unused = r.level->_pointToVertex[5];
  EXPECT_EQ(r.level->Pos(unused).x, 9);
  EXPECT_EQ(r.level->_vertexToPoint[unused], 5);
}

TEST(ShapeEditableFile, PointWithTwoNormalsGetsTwoVertices)
{
  Level level = Triangle();
  level.AddNormal(1, 0, 0);
  level.AddFace({0, 2, 1}, 1);
  ReadResult r = ReadLevel(level);
  ASSERT_GE(r.resolution, 0);
  EXPECT_EQ(r.level->NVertex(), 6);
  EXPECT_EQ(r.level->_vertexToPoint[0], 0); // the first use of a point takes its own slot
}

TEST(ShapeEditableFile, BadCountsAndIndicesFailTheLevel)
{
  struct Case
  {
    const char *what;
    Level level;
  };
  Level five = Triangle();
  five.faces[0].count = 5;
  Level negative = Triangle();
  negative.faces[0].count = -5;
  Level farPoint = Triangle();
  farPoint.faces[0].slots[1].point = 3;
  Level farNormal = Triangle();
  farNormal.faces[0].slots[2].normal = 1;
  Level hugeCount = Triangle();
  hugeCount.pointCount = 0x40000000;
  Level cut = Triangle();
  cut.faceCount = 2; // the second face reads past the faces
  std::vector<Case> cases = {{"five vertices", five},         {"negative count", negative},
                             {"point index", farPoint},       {"normal index", farNormal},
                             {"point count", hugeCount},      {"face count", cut}};
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.what);
    CaptureAppFrame frame;
    EXPECT_EQ(ReadLevel(c.level).resolution, -1);
  }
}

TEST(ShapeEditableFile, TaggedSections)
{
  Level level = Triangle(2.5f);
  level.AddSelection("Wheel", {1, 0, 255}, {1});
  level.AddSelection("broken", {1, 0}, {1});
  level.AddSelection("-skipped", {1, 1, 1}, {1});
  level.AddProperty("Class", "House");
  level.AddMaterialIndex(0x1, 0xff00aa00, 0, 0xabcdef12);
  level.AddMass({1, 2, 3});
  level.AddAnimation(0.5f, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
  level.AddUVSet(0, {});
  level.AddUVSet(2, {});
  EditableModel::Tag longName{std::string(1100, 'a'), {0, 0, 0, 0, 0}, true};
  level.tags.push_back(longName);
  for (int32_t version : {257, 0})
  {
    SCOPED_TRACE(version);
    CaptureAppFrame frame;
    AutoArray<float> masses;
    ReadResult r = ReadLevel(level, version, 0, &masses);
    EXPECT_EQ(r.resolution, 2.5f);
    const Shape &s = *r.level;
    ASSERT_EQ(s._namedSelections.Size(), 1);
    const NamedSelection &wheel = s._namedSelections[0];
    EXPECT_EQ(std::string(wheel.GetName().Text()), "wheel");
    ASSERT_EQ(wheel.Points().Size(), 2);
    EXPECT_EQ(wheel.Points().Weight(wheel.Points().Find(s._pointToVertex[0])), 255);
    EXPECT_EQ(wheel.Points().Weight(wheel.Points().Find(s._pointToVertex[2])), 1);
    EXPECT_EQ(wheel.Faces().Size(), 1);
    EXPECT_EQ(Count(frame.Reports(), "Invalid named selection broken"), 1);
    EXPECT_EQ(std::string(s.PropertyValue("class")), "house");
    EXPECT_EQ(std::string(s.PropertyValue("__ambient")), "00000001");
    EXPECT_EQ(std::string(s.PropertyValue("__diffuse")), "ff00aa00");
    EXPECT_EQ(std::string(s.PropertyValue("__specular")), "00000000");
    EXPECT_EQ(std::string(s.PropertyValue("__emissive")), "abcdef12");
    EXPECT_EQ(masses.Size(), version ? 3 : 0);
    if (version)
      EXPECT_EQ(masses[2], 3);
    ASSERT_EQ(s._keyframes.Size(), 1);
    EXPECT_EQ(s._keyframes[0]._points[s._pointToVertex[1]].x, 2);
    EXPECT_EQ(Count(frame.Reports(), "Key frame animation, no 'keyframe' property"), 1);
    EXPECT_EQ(Count(frame.Reports(), "Warning: Unsupported UVSet 2"), 1);
    EXPECT_EQ(Count(frame.Reports(), "Too long tag (selection) name"), 1);
  }
}

TEST(ShapeEditableFile, SpecialLevelsAreReadAgainWithTheirOptions)
{
  File file;
  Level visual = Triangle(1);
  visual.normals[0] = {1, 0, 0};
  visual.faces[0].slots[0].u = 0.5f;
  Level geometry = visual;
  geometry.resolution = 1e13f;
  geometry.AddMass({1, 1, 1});
  file.levels = {visual, geometry};
  CaptureAppFrame frame;
  Ref<LODShapeWithShadow> shape;
  ASSERT_TRUE(LoadModel(file, shape));
  ASSERT_EQ(shape->NLevels(), 2);
  Shape *geo = shape->Level(1);
  ASSERT_TRUE(geo);
  // Special option 3: normals (0, 1, 0) and no coordinates.
  EXPECT_NEAR(UnpackNormal10(geo->Norm(0)).y, 1, 0.01f);
  EXPECT_NEAR(UnpackNormal10(shape->Level(0)->Norm(0)).x, 1, 0.01f);
  EXPECT_GT(shape->_mass, 2.9f);
}

TEST(ShapeEditableFile, SecondUVSetSplitsVerticesWhosePairsDiffer)
{
  // Two triangles over a square; point 1 is shared but its second pair differs per face.
  Level level;
  level.AddPoint(0, 0, 0);
  level.AddPoint(1, 0, 0);
  level.AddPoint(1, 0, 1);
  level.AddPoint(0, 0, 1);
  level.AddNormal(0, 1, 0);
  level.AddFace({0, 1, 2});
  level.AddFace({0, 2, 3});
  level.AddSelection("all", {1, 1, 1, 1}, {1, 1});
  // File corner order: face 0 points 0, 1, 2; face 1 points 0, 2, 3.
  level.AddUVSet(1, {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {2, 1}, {0, 1}});
  for (int32_t special : {0, 2})
  {
    SCOPED_TRACE(special);
    CaptureAppFrame frame;
    ReadResult r = ReadLevel(level, 257, special);
    const Shape &s = *r.level;
    if (special)
    {
      // A special level drops the set and says so.
      EXPECT_EQ(Count(frame.Reports(), "Warning: special LOD contains 2nd UV set."), 1);
      EXPECT_EQ(s.NUVSets(), 1);
      continue;
    }
    EXPECT_TRUE(frame.Reports().empty()) << frame.Reports()[0];
    ASSERT_EQ(s.NUVSets(), 2);
    // Point 2 has (1, 1) in face 0 and (2, 1) in face 1: it gets a second vertex, which
    // joins the selection and keeps the point.
    ASSERT_EQ(s.NVertex(), 5);
    EXPECT_EQ(std::count(s._vertexToPoint.begin(), s._vertexToPoint.end(), 2), 2);
    EXPECT_EQ(s._namedSelections[0].Points().Size(), 5);
    EXPECT_EQ(s.UV(1).Min().u, 0);
    EXPECT_EQ(s.UV(1).Max().u, 2);
    for (int32_t f = 0; f < 2; f++)
    {
      std::vector<int32_t> points = FacePoints(s, f);
      const FaceData *data = s.Faces().GetData();
      int32_t offset = f ? data->NextFace(0) : 0;
      for (int32_t c = 0; c < 3; c++)
        if (points[size_t(c)] == 2)
          EXPECT_NEAR(s.UV(1).GetU(data->FaceVertex(offset, c)), f ? 2.0f : 1.0f, 1e-4);
    }
  }
}
