#include "animation/AnimatedSections.h"
#include "animation/AnimationHolder.h"
#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "files/QIStream.h"
#include "files/QOFStream.h"
#include "files/QOStream.h"
#include "shapes/LODShape.h"
#include "shapes/LODShapeAnimations.h"
#include "shapes/Shape.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"
#include "tests/support/ShapeBuilder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace LODShapeAnimationsTestFile
{

void ExpectNear(const Vector3P &got, const Vector3P &want, const std::string &what)
{
  EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

const char *const AnimationsConfig = R"(
class CfgSkeletons { class AnimTestSkeleton { skeletonInherit = ""; isDiscrete = 0; skeletonBones[] = {"door", "", "lid", ""}; }; };
class Animations {
  class AnimTestDoor { type = "rotation"; selection = "door"; axis = "axis_door"; memory = 0; angle0 = 0; angle1 = 1.5707964; };
  class AnimTestLid { type = "translation"; selection = "lid"; axis = "axis_lid"; offset0 = 0; offset1 = 1; };
  class AnimTestHide { type = "hide"; selection = "door"; };
};)";

// A skinned model: a box level "door" with an axis selection over two of its corners, and a
// memory level with the axis of lid.
class LODShapeAnimations : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(ParseConfigText(_config, AnimationsConfig), 0);
    Ref<Shape> visual(new Shape()), memory(new Shape());
    ShapeFixtureBox(*visual, Vector3P(-1, 0, -2), Vector3P(1, 3, 2), "door");
    NamedSelection::PointEntry axis[] = {{0, 255}, {1, 255}};
    visual->AddNamedSel(NamedSelection("Axis_Door", axis, 2, nullptr, 0));
    _p0 = visual->Pos(0), _p1 = visual->Pos(1);
    ShapeFixtureBuild(*memory, {Vector3P(0, 1, 0), Vector3P(0, 1, 4)}, {});
    memory->AddNamedSel(NamedSelection("axis_lid", axis, 2, nullptr, 0));
    _shape = new LODShapeWithShadow();
    _shape->SetName("anim\\model.p3d");
    _shape->AddLevel(visual.GetRef(), 1);
    _shape->AddLevel(memory.GetRef(), 1e15f);
    _shape->FindSpecialLevels();
    _shape->_animationKind = AnimTypeHardware;
    _shape->_skeletonSource = new SkeletonSource((_config >> "CfgSkeletons").GetEntry(), InternedString("AnimTestSkeleton"));
    _shape->_skeleton = new Skeleton();
    _shape->_skeleton->SetSource(_shape->_skeletonSource.GetRef());
  }

  // Builds the model's holder from the config and binds it through the load handler list.
  void BindHolder()
  {
    _shape->_animations = new AnimationHolder();
    LODShapeAnimationModel model(*_shape);
    _shape->_animations->Load(model, *(_config >> "Animations"));
    _handler = new AnimationHolderLoadHandler(*_shape->_animations);
    _shape->AddLoadHandler(_handler);
  }
  void TearDown() override
  {
    if (_handler)
      _shape->RemoveLoadHandler(_handler);
    delete _handler;
  }

  ParamFile _config;
  Ref<LODShapeWithShadow> _shape;
  Vector3P _p0, _p1;
  AnimationHolderLoadHandler *_handler = nullptr; // registered with the model while it lives
  CaptureAppFrame _frame;
};

TEST_F(LODShapeAnimations, LevelsBindThroughTheModelView)
{
  BindHolder();
  AnimationHolder &holder = *_shape->_animations;
  ASSERT_EQ(holder.Size(), 3);
  auto &door = static_cast<AnimationRotationType &>(*holder.Get(0));
  auto &lid = static_cast<AnimationTranslationType &>(*holder.Get(1));
  EXPECT_EQ(door.GetSelection(0), 0);
  ExpectNear(door.Member().Center(0), _p0, "door centre");
  ExpectNear(door.Member().Axis(0), (_p1 - _p0).Normalized(), "door axis");
  // lid is no selection of the level: its bone holds because its axis is in the memory level.
  EXPECT_EQ(lid.GetSelection(0), 1);
  ExpectNear(lid.Member().Axis(0), Vector3P(0, 0, 4), "lid axis from the memory level");
  ExpectNear(lid.GetMatrix(0, 0.5f).Position(), Vector3P(0, 0, 2), "lid halfway");
  EXPECT_EQ(holder.NBoneLists(0), 2);
  EXPECT_EQ(holder.BoneList(0, 0).Size(), 2); // door and the hide kind
  EXPECT_TRUE(_frame.Reports().empty());

  // Turning the model turns the animations' centres and axes with it.
  _shape->Reverse();
  ExpectNear(door.Member().Center(0), Vector3P(-_p0.x, _p0.y, -_p0.z), "turned centre");
  ExpectNear(lid.Member().Axis(0), Vector3P(0, 0, -4), "turned axis");
}

class LODShapeAnimationsBinary : public LODShapeAnimations
{
protected:
  std::vector<uint8_t> Save()
  {
    QOStrStream out;
    EXPECT_TRUE(_shape->SerializeBinarizedOut(out));
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetLength());
  }
  bool Load(const std::vector<uint8_t> &bytes, LODShape &shape)
  {
    std::filesystem::create_directories("anim");
    QOFStream file;
    file.Open("anim/model.p3d");
    file.Write(bytes.data(), bytes.size());
    file.Close();
    shape.SetName("anim\\model.p3d");
    QIStrStream in(bytes.data(), bytes.size());
    return shape.LoadBinarized(in);
  }
  TempFolder _folder;
};

TEST_F(LODShapeAnimationsBinary, TheHolderTravelsWithTheModelAndABadBlockFailsItsLoad)
{
  BindHolder();
  std::vector<uint8_t> bytes = Save();
  Ref<LODShapeWithShadow> loaded(new LODShapeWithShadow());
  ASSERT_TRUE(Load(bytes, *loaded));
  ASSERT_NE(loaded->_animations, nullptr);
  ASSERT_EQ(loaded->_animations->Size(), 3);
  for (int32_t i = 0; i < 3; i++)
  {
    const AnimationType &a = *_shape->_animations->Get(i), &b = *loaded->_animations->Get(i);
    EXPECT_EQ(a.GetTypeId(), b.GetTypeId());
    EXPECT_STREQ(a.GetName().Text(), b.GetName().Text());
    EXPECT_EQ(a.GetSelection(0), b.GetSelection(0));
    Matrix4P ma = a.GetMatrix(0, 0.7f), mb = b.GetMatrix(0, 0.7f);
    for (int e = 0; e < 12; e++)
      EXPECT_FLOAT_EQ(ma[e], mb[e]) << i;
  }
  EXPECT_EQ(loaded->_animations->BoneList(0, 0).Size(), 2);

  // An unknown type id in the block: the log line of the type and the model's own line.
  const char name[] = "AnimTestHide";
  auto at = std::search(bytes.begin(), bytes.end(), name, name + sizeof(name));
  ASSERT_NE(at, bytes.end());
  std::vector<uint8_t> damaged = bytes;
  damaged[size_t(at - bytes.begin()) - 4] = 77;
  _frame.Clear();
  SetFrameReady(true);
  Ref<LODShapeWithShadow> bad(new LODShapeWithShadow());
  EXPECT_TRUE(Load(damaged, *bad));
  SetFrameReady(false);
  EXPECT_EQ(_frame.Logs(), (std::vector<std::string>{"Unknown animation type 77"}));
  EXPECT_EQ(_frame.Reports(), (std::vector<std::string>{"Bad file format in p3d file 'anim\\model.p3d'."}));
  EXPECT_TRUE(_frame.Fatals().empty());
  EXPECT_EQ(bad->NLevels(), 1);
}

// The section animations read a real model's levels: the texture coordinates of the faces of
// a vertex-animated model (zeros for a section without texture), a section's preload value,
// and whether a level is loaded.
TEST(LODShapeSectionAnimations, CoordinatesPreloadValuesAndLoadedLevelsOfARealModel)
{
  Ref<Shape> level(new Shape());
  ShapeBuilderFullLevel(*level);
  level->_namedSelections[0].ComputeSections(*level);
  ASSERT_EQ(level->SelectionAt(0)->Sections().Size(), 2);
  Ref<Texture> plain(new ShapeFixtureTexture(Color(), false));
  level->GetSection(0)._texture = plain;
  Ref<LODShapeWithShadow> shape(new LODShapeWithShadow());
  shape->AddLevel(level.GetRef(), 1);
  shape->_animationKind = AnimTypeSoftware;
  LODShapeAnimationModel model(*shape);

  AnimationUV box;
  box.SetSelectionName("Box");
  box.InitLevel(model, 0);
  ASSERT_EQ(box.GetIndex(0), 0);
  std::vector<float> wantU, wantV;
  const FaceData &faces = *level->Faces().GetData();
  for (int32_t s = 0; s < 2; s++)
    for (int32_t offset = level->GetSection(s)._beg; offset < level->GetSection(s)._end; offset = faces.NextFace(offset))
      for (int32_t k = 0; k < faces.FaceSize(offset); k++)
      {
        wantU.push_back(s == 0 ? level->UV(0).GetU(faces.FaceVertex(offset, k)) : 0.0f);
        wantV.push_back(s == 0 ? level->UV(0).GetV(faces.FaceVertex(offset, k)) : 0.0f);
      }
  ASSERT_EQ(wantU.size(), 24u);
  EXPECT_EQ(std::vector<float>(box.GetU(0).begin(), box.GetU(0).end()), wantU);
  EXPECT_EQ(std::vector<float>(box.GetV(0).begin(), box.GetV(0).end()), wantV);
  EXPECT_NE(wantU[0] + wantU[1] + wantU[2] + wantU[3], 0.0f) << "the fixture has coordinates";

  // A damaged level: a section reaching past the face stream reads the faces there are, a
  // vertex outside the vertex table reads as 0.
  level->GetSection(1)._texture = plain;
  level->GetSection(1)._end = 1 << 20;
  level->Faces().GetData()->SetFaceVertex(level->GetSection(1)._beg, 0, 500);
  box.InitLevel(model, 0);
  ASSERT_EQ(box.GetU(0).Size(), 24);
  EXPECT_EQ(box.GetU(0)[12], 0.0f);
  EXPECT_EQ(box.GetV(0)[12], 0.0f);
  EXPECT_EQ(box.GetU(0)[13], level->UV(0).GetU(faces.FaceVertex(level->GetSection(1)._beg, 1)));

  EXPECT_EQ(model.AnimSectionPreloadValue(0, 0), 1.5f);
  EXPECT_EQ(model.AnimSectionPreloadValue(0, 7), 0.0f);
  EXPECT_TRUE(model.AnimIsLevelLoaded(0));
  EXPECT_FALSE(model.AnimIsLevelLoaded(3));
}

} // namespace LODShapeAnimationsTestFile
