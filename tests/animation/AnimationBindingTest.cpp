#include "animation/AnimationHolder.h"
#include "animation/AnimationType.h"
#include "tests/support/AnimationModelFixture.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace AnimationBindingTestFile
{

void ExpectNear(const Vector3P &got, const Vector3P &want, const std::string &what)
{
  EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

// A skinned model of two levels (resolutions 1 and 2) and a memory level, with bones door,
// lid, wheel and gun.
struct Fixture
{
  AnimationFixtureModel _model{2};
  Fixture()
  {
    _model._levels[0]._resolution = 1;
    _model._levels[1]._resolution = 2;
    _model.SetBones({"door", "lid", "wheel", "gun"});
  }
};

TEST(AnimationBinding, RotationAxisInLevelOrMemoryLevel)
{
  for (bool memoryFlag : {false, true})
  {
    Fixture f;
    f._model._levels[0].Add("door", {Vector3P(0, 0, 0)});
    f._model.AddMemoryLevel().Add("Axis_Door", {Vector3P(1, 0, 0), Vector3P(1, 2, 0)});
    AnimationRotationType rotation;
    rotation.Member().SetAxisDef("door", nullptr, "AXIS_door", nullptr, memoryFlag);
    rotation.InitLevel(f._model, 0);
    // Found in the memory level by the fallback as well as when asked for.
    EXPECT_EQ(rotation.GetSelection(0), 0) << memoryFlag;
    ExpectNear(rotation.Member().Center(0), Vector3P(1, 0, 0), "centre");
    ExpectNear(rotation.Member().Axis(0), Vector3P(0, 1, 0), "axis");
    EXPECT_TRUE(f._model.AllReleased());
  }
}

TEST(AnimationBinding, AxisPointsAndTheirReports)
{
  Fixture f;
  AnimationFixtureLevel &level = f._model._levels[0];
  level.Add("door", {Vector3P()});
  level.Add("far", {Vector3P(0, 0, 0), Vector3P(1, 0, 0), Vector3P(0, 2, 0), Vector3P(0, -2, 0)});
  level.Add("one", {Vector3P(5, 5, 5)});
  level.Add("same", {Vector3P(1, 1, 1), Vector3P(1, 1, 1)});
  CaptureAppFrame capture;

  // The farthest point from the first wins; the earliest of equally far points.
  AnimationTranslationType translation;
  translation.Member().SetAxisDef("door", nullptr, "far", nullptr, false);
  translation.InitLevel(f._model, 0);
  ExpectNear(translation.Member().Axis(0), Vector3P(0, 2, 0), "farthest");

  // One point: a second point 0.001 along +x, reported.
  translation.Member().SetAxisDef("door", nullptr, "one", nullptr, false);
  translation.InitLevel(f._model, 0);
  ExpectNear(translation.Member().Axis(0), Vector3P(0.001f, 0, 0), "one-point translation");
  AnimationRotationType rotation;
  rotation.Member().SetAxisDef("door", nullptr, "one", nullptr, false);
  rotation.InitLevel(f._model, 0);
  ExpectNear(rotation.Member().Center(0), Vector3P(5, 5, 5), "one-point centre");
  ExpectNear(rotation.Member().Axis(0), Vector3P(1, 0, 0), "one-point axis");
  EXPECT_EQ(capture.Reports(), (std::vector<std::string>{
                                   "Axis has less than two points, in model fixture.p3d:1, sel one",
                                   "Axis has less than two points, in model fixture.p3d:1, sel one"}));

  // Coinciding points: the level's resolution with six decimals and the selection's name.
  capture.Clear();
  rotation.Member().SetAxisDef("DOOR", nullptr, "same", nullptr, false);
  rotation.InitLevel(f._model, 0);
  ExpectNear(rotation.Member().Axis(0), Vector3P(1, 0, 0), "coinciding");
  EXPECT_EQ(capture.Reports(), (std::vector<std::string>{
                                   "Error: level 1.000000 of model fixture.p3d doesn't have axis door properly defined"}));

  // A missing axis: reported, centre zero and axis (1, 0, 0).
  capture.Clear();
  rotation.Member().SetAxisDef("door", nullptr, "nowhere", nullptr, false);
  rotation.InitLevel(f._model, 0);
  ExpectNear(rotation.Member().Axis(0), Vector3P(1, 0, 0), "missing");
  EXPECT_EQ(capture.Reports(), (std::vector<std::string>{"Missing axis in model fixture.p3d:1, axis nowhere"}));
  EXPECT_TRUE(f._model.AllReleased());
}

TEST(AnimationBinding, AxisAlignedCentresAndOrientedAxes)
{
  Fixture f;
  AnimationFixtureLevel &level = f._model._levels[0];
  level.Add("wheel", {Vector3P(2, 0, 0), Vector3P(4, 2, 0)});
  level.Add("hub", {Vector3P(0, 0, 0), Vector3P(0, 0, 4)});
  level.Add("empty", {});
  level.Add("gun", {Vector3P()});
  level.Add("b", {Vector3P(1, 1, 1)});
  level.Add("e", {Vector3P(1, 1, 3)});
  CaptureAppFrame capture;

  AnimationRotationXType rotX;
  rotX.Member().SetAxisAlignedAxisDef("wheel", nullptr, "hub", nullptr, false);
  rotX.InitLevel(f._model, 0);
  ExpectNear(rotX.Member().Center(0), Vector3P(0, 0, 2), "axis selection average");
  rotX.Member().SetAxisAlignedAxisDef("wheel", nullptr, "empty", nullptr, false);
  rotX.InitLevel(f._model, 0);
  ExpectNear(rotX.Member().Center(0), Vector3P(), "axis without points");
  rotX.Member().SetAxisAlignedAxisDef("wheel", nullptr, "ghost", nullptr, false);
  rotX.InitLevel(f._model, 0);
  ExpectNear(rotX.Member().Axis(0), Vector3P(0, 1, 0), "missing axis");
  EXPECT_EQ(capture.Reports(), (std::vector<std::string>{"Axis has no point in model fixture.p3d:1, sel empty",
                                                          "Missing axis in model fixture.p3d:1, sel wheel, axis ghost"}));

  // translationX without an axis name: the centre is the average of its own selection.
  AnimationTranslationXType trX;
  trX.Member().SetAxisAlignedAxisDef("wheel", "", false);
  trX.InitLevel(f._model, 0);
  ExpectNear(trX.Member().Center(0), Vector3P(3, 1, 0), "implicit axis");

  // An oriented rotation: centre at the begin point, unit axis towards the end point.
  AnimationRotationType oriented;
  oriented.Member().SetOrientedAxisDef("gun", "b", "e", false);
  oriented.InitLevel(f._model, 0);
  ExpectNear(oriented.Member().Center(0), Vector3P(1, 1, 1), "begin");
  ExpectNear(oriented.Member().Axis(0), Vector3P(0, 0, 1), "towards end");
  // With the memory flag on a model without a memory level there is no point level.
  oriented.Member().SetOrientedAxisDef("gun", "b", "e", true);
  oriented.InitLevel(f._model, 0);
  ExpectNear(oriented.Member().Axis(0), Vector3P(0, 0, 1), "no point level");
  ExpectNear(oriented.Member().Center(0), Vector3P(), "no point level centre");
  EXPECT_TRUE(f._model.AllReleased());
}

TEST(AnimationBinding, PresenceDecidesBonesOfSelectionsAbsentFromTheLevel)
{
  Fixture f;
  AnimationFixtureLevel &level = f._model._levels[1];
  level.Add("axis_lid", {Vector3P(), Vector3P(0, 1, 0)});
  level.Add("b", {Vector3P()});
  // The animated selection lid is not in the level: its bone counts only where the axis is.
  struct Case
  {
    const char *_what;
    int32_t _want;
    void (*_set)(AnimationRotation &);
  };
  const Case cases[] = {
      {"axis present", 1, [](AnimationRotation &a) { a.SetAxisDef("lid", nullptr, "axis_lid", nullptr, false); }},
      {"axis absent", -1, [](AnimationRotation &a) { a.SetAxisDef("lid", nullptr, "axis_x", nullptr, false); }},
      {"second axis", 1, [](AnimationRotation &a) { a.SetAxisDef("lid", nullptr, "axis_x", "axis_lid", false); }},
      {"memory flag, no memory level", -1,
       [](AnimationRotation &a) { a.SetAxisDef("lid", nullptr, "axis_lid", nullptr, true); }},
      {"oriented end missing", -1, [](AnimationRotation &a) { a.SetOrientedAxisDef("lid", "b", "e", false); }},
      {"rotationX empty axis", -1,
       [](AnimationRotation &a) { a.SetAxisAlignedAxisDef("lid", nullptr, "", nullptr, false); }},
  };
  for (const Case &c : cases)
  {
    AnimationRotationType rotation;
    c._set(rotation.Member());
    EXPECT_EQ(rotation.Member().FindBone(f._model, 1), c._want) << c._what;
  }
  // A translation X, Y or Z definition is present everywhere.
  AnimationTranslationZType trZ;
  trZ.Member().SetAxisAlignedAxisDef("lid", "", true);
  trZ.InitLevel(f._model, 1);
  EXPECT_EQ(trZ.GetSelection(1), 1);
  EXPECT_TRUE(f._model.AllReleased());
}

TEST(AnimationBinding, OnlySkinnedModelsAreBound)
{
  for (int32_t kind : {AnimTypeNone, AnimTypeSoftware})
  {
    Fixture f;
    f._model._kind = kind;
    f._model._levels[0].Add("door", {Vector3P(), Vector3P(0, 1, 0)});
    AnimationRotationType rotation;
    rotation.SetAngles(0, 1);
    rotation.Member().SetAxisDef("door", nullptr, "door", nullptr, false);
    rotation.InitLevel(f._model, 0);
    EXPECT_EQ(rotation.GetSelection(0), -1) << kind;
    Matrix4P m = rotation.GetMatrix(0, 1);
    for (int i = 0; i < 12; i++)
      EXPECT_FLOAT_EQ(m[i], M4Identity[i]) << kind;
  }
}

TEST(AnimationBinding, SettersReplaceAndLevelsOutsideTheTablesAreIgnored)
{
  Fixture f;
  f._model._levels[0].Add("door", {Vector3P()});
  AnimationRotationType rotation;
  rotation.Member().SetAxisDef("a", nullptr, "x", nullptr, false);
  rotation.Member().SetOrientedAxisDef("door", "b", "e", false);
  EXPECT_NE(dynamic_cast<const AnimationRotationOrientedAxisDef *>(rotation.Member().GetRotationDef()), nullptr);
  for (int32_t level : {-1, 32, 1000})
  {
    rotation.InitLevel(f._model, level);
    EXPECT_EQ(rotation.GetSelection(level), -1);
    rotation.Member().SetIndex(level, 3);
  }
  EXPECT_EQ(rotation.Member().GetCenter().x, 0);
  EXPECT_EQ(InternLowerCase(nullptr).Text(), InternLowerCase("").Text());
  EXPECT_STREQ(InternLowerCase("Axis_Gun").Text(), "axis_gun");
}

} // namespace AnimationBindingTestFile
