// The processing of editable levels: two-sided foliage merged, the configuration's
// properties applied, and a whole editable model completed from its levels and config.
#include "config/GameConfig.h"
#include "files/QIStream.h"
#include "shapes/LODShape.h"
#include "shapes/ModelConfig.h"
#include "tests/files/BankFixture.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/EditableModelBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace ShapeLevelProcessingTestFile
{

// A material drawn with a foliage-through vertex shader.
Ref<TexMaterial> FoliageMaterial()
{
  Ref<TexMaterial> material(new TexMaterial(RefString("leaves")));
  material->Load();
  material->SetVertexShaderID(11);
  return material;
}

// A level of quads (each four positions with one normal), each face with props.
Ref<Shape> Quads(const std::vector<std::pair<std::vector<Vector3P>, Vector3P>> &quads, const FaceProperties &props)
{
  Ref<Shape> level(new Shape());
  for (const auto &[corners, normal] : quads)
  {
    uint16_t indices[4];
    for (int32_t k = 0; k < 4; k++)
    {
      indices[k] = uint16_t(level->AddVertex(corners[size_t(k)], normal, 0x3f, UVPair{1, 1}, 0, 0));
      level->_vertexToPoint.Add(uint16_t(k));
    }
    level->Faces().AddFace(indices, 4);
    level->_faceProperties.Add(props);
  }
  return level;
}

class ShapeLevelProcessingConfig : public BankFixture
{
protected:
  CaptureAppFrame _frame;
  void TearDown() override
  {
    GetGameConfig().Clear();
    BankFixture::TearDown();
  }
};

} // namespace ShapeLevelProcessingTestFile

using namespace ShapeLevelProcessingTestFile;

TEST(ShapeLevelProcessing, TwoSidedFoliageLosesItsBackFaces)
{
  const std::vector<Vector3P> quad = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const std::vector<Vector3P> reversed = {quad[3], quad[2], quad[1], quad[0]};
  const std::vector<Vector3P> elsewhere = {{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}};
  FaceProperties leaves;
  leaves._material = FoliageMaterial();
  struct Case
  {
    const char *what;
    std::vector<std::pair<std::vector<Vector3P>, Vector3P>> quads;
    bool selection;
    int32_t faces;
    bool doubled;
  } cases[] = {
      {"same slots, opposite normals", {{quad, {0, 0, 1}}, {quad, {0, 0, -1}}, {elsewhere, {0, 0, 1}}}, false, 2, true},
      {"reversed order", {{quad, {0, 0, 1}}, {reversed, {0, 0, 1}}}, false, 1, true},
      {"same normals, same order", {{quad, {0, 0, 1}}, {quad, {0, 0, 1}}}, false, 2, false},
      {"with a selection", {{quad, {0, 0, 1}}, {quad, {0, 0, -1}}}, true, 2, false},
  };
  for (const Case &c : cases)
  {
    Ref<Shape> level = Quads(c.quads, leaves);
    if (c.selection)
      level->AddNamedSel(NamedSelection("leaf", nullptr, 0, nullptr, 0));
    level->MergeTwoSidedFoliage();
    EXPECT_EQ(level->NFaces(), c.faces) << c.what;
    EXPECT_EQ(level->_faceProperties.Size(), c.faces) << c.what;
    EXPECT_EQ((level->_faceProperties[0]._special & SpecialDoubleFace) != 0, c.doubled) << c.what;
    EXPECT_EQ(level->_vertexToPoint.Size(), level->NVertex()) << c.what;
  }
  // Without a foliage material nothing changes.
  Ref<Shape> plain = Quads({{quad, {0, 0, 1}}, {quad, {0, 0, -1}}}, FaceProperties());
  plain->MergeTwoSidedFoliage();
  EXPECT_EQ(plain->NFaces(), 2);
}

TEST_F(ShapeLevelProcessingConfig, ConfigPropertiesAndClassOfAnEditableModel)
{
  WriteBytes("house.cfg", "class CfgModels { class house { properties[] = {\"class\", \"house\", \"odd\"}; }; };\n");
  GFileServerFunctions->FlushReadHandle("house.cfg");
  EditableModel::File file;
  EditableModel::Level visual;
  visual.AddPoint(0, 0, 0);
  visual.AddPoint(1, 0, 0);
  visual.AddPoint(0, 0, 1);
  visual.AddNormal(0, 1, 0);
  visual.AddFace({0, 1, 2});
  file.levels.push_back(visual);
  EditableModel::Level geometry = visual;
  geometry.resolution = 1e13f;
  geometry.AddProperty("map", "House");
  geometry.AddProperty("armor", "0");
  geometry.AddProperty("canocclude", "1");
  geometry.AddProperty("canbeoccluded", "0");
  file.levels.push_back(geometry);
  std::vector<uint8_t> bytes = file.Bytes();
  QIStrStream in(bytes.data(), bytes.size());
  Ref<LODShapeWithShadow> shape(new LODShapeWithShadow());
  ASSERT_TRUE(shape->LoadFromStream(in, RefString("house.p3d"), false, 55, nullptr));
  EXPECT_STREQ(shape->GetClassName().Text(), "house");
  EXPECT_STREQ(shape->Level(1)->PropertyValue("class"), "house");
  EXPECT_EQ(shape->_mapType, 4);
  EXPECT_EQ(shape->_armor, 0);
  EXPECT_EQ(shape->_invArmor, 1e10f);
  EXPECT_EQ(shape->_logArmor, 25);
  // "canocclude" is given, but without view-geometry components no occluder edge remains.
  EXPECT_FALSE(shape->_canOcclude);
  EXPECT_FALSE(shape->_canBeOccluded);

  // Applied again to a shape whose geometry level says otherwise: the value is replaced,
  // the odd element ignored.
  ModelConfig config("house.p3d", nullptr);
  shape->Level(1)->SetProperty(InternedString("class"), InternedString("ruin"));
  int32_t count = shape->Level(1)->_properties.Size();
  shape->ApplyConfigProperties(config);
  EXPECT_STREQ(shape->Level(1)->PropertyValue("class"), "house");
  EXPECT_EQ(shape->Level(1)->_properties.Size(), count);
  EXPECT_TRUE(_frame.Fatals().empty());
}

// A model class naming a skeleton and an "Animations" class: the animations come from the
// config and bind to the levels as a load handler; one whose selection no level has goes.
TEST_F(ShapeLevelProcessingConfig, AnimationsOfTheModelConfigBindToItsLevels)
{
  WriteBytes("door.cfg", "class CfgSkeletons { class DoorBones { skeletonInherit = \"\"; isDiscrete = 0;"
                         " skeletonBones[] = {\"door\", \"\"}; }; };\n"
                         "class CfgModels { class door { skeletonName = \"DoorBones\"; class Animations {\n"
                         "  class Open { type = \"rotation\"; selection = \"door\"; axis = \"axis_door\";"
                         " angle0 = 0; angle1 = 1.5707964; };\n"
                         "  class Ghost { type = \"hide\"; selection = \"nothere\"; };\n"
                         "}; }; };\n");
  GFileServerFunctions->FlushReadHandle("door.cfg");
  EditableModel::File file;
  EditableModel::Level visual;
  visual.AddPoint(0, 0, 0);
  visual.AddPoint(1, 0, 0);
  visual.AddPoint(0, 0, 1);
  visual.AddPoint(0, 1, 0);
  visual.AddNormal(0, 1, 0);
  visual.AddFace({0, 1, 2});
  visual.AddFace({0, 2, 3});
  visual.AddSelection("door", {1, 1, 1, 1}, {1, 1});
  visual.AddSelection("axis_door", {1, 0, 0, 1}, {0, 0});
  file.levels.push_back(visual);
  std::vector<uint8_t> bytes = file.Bytes();
  QIStrStream in(bytes.data(), bytes.size());
  Ref<LODShapeWithShadow> shape(new LODShapeWithShadow());
  ASSERT_TRUE(shape->LoadFromStream(in, RefString("door.p3d"), false, 55, nullptr));
  ASSERT_EQ(shape->_animationKind, 2);
  ASSERT_NE(shape->_animations, nullptr);
  ASSERT_EQ(shape->_animations->Size(), 1);
  EXPECT_EQ(shape->_animations->FindAnimation("open"), 0);
  EXPECT_GE(shape->_animations->Get(0)->GetSelection(0), 0);
  EXPECT_EQ(shape->NLoadHandlers(), 1);
  EXPECT_TRUE(_frame.Fatals().empty());
}
