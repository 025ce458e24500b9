#include "animation/AnimationHolder.h"
#include "animation/AnimationType.h"
#include "config/ParamFile.h"
#include "tests/support/AnimationModelFixture.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/ConfigText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace AnimationTypeTestFile
{

constexpr float Pi = 3.14159265f;
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

void ExpectNear(const Vector3P &got, const Vector3P &want, const std::string &what, float tolerance = 1e-4f)
{
  EXPECT_NEAR(got.x, want.x, tolerance) << what;
  EXPECT_NEAR(got.y, want.y, tolerance) << what;
  EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

void ExpectIdentity(const Matrix4P &m, const std::string &what)
{
  for (int i = 0; i < 12; i++)
    EXPECT_FLOAT_EQ(m[i], M4Identity[i]) << what << " element " << i;
}

// p turned by angle about the line through c along the unit axis d (right-hand rule).
Vector3P Rodrigues(const Vector3P &p, const Vector3P &c, const Vector3P &d, float angle)
{
  Vector3P v = p - c;
  return c + v * std::cos(angle) + d.CrossProduct(v) * std::sin(angle) + d * (d.DotProduct(v) * (1 - std::cos(angle)));
}

// A type of the kind read from the animation class text (one class, named A).
Ref<AnimationType> LoadOne(const std::string &body)
{
  ParamFile config;
  EXPECT_EQ(ParseConfigText(config, "class A { " + body + " };"), 0);
  return AnimationHolder::CreateAnimation(*(config >> "A"));
}

TEST(AnimationType, GetParamFoldsWindowsAndMaps)
{
  struct Case
  {
    const char *_what;
    int32_t _address;
    float _min, _max, _beg, _end;
    float _value, _out0, _out1, _want;
  };
  const Case cases[] = {
      {"clamp inside", AnimationType::AddressClamp, 0, 1, 0, 1, 0.25f, 0, 10, 2.5f},
      {"clamp below", AnimationType::AddressClamp, 0, 1, 0, 1, -1, 0, 10, 0},
      {"clamp above", AnimationType::AddressClamp, 0, 1, 0, 1, 3, 0, 10, 10},
      {"loop over", AnimationType::AddressLoop, 0, 1, 0, 1, 1.25f, 0, 1, 0.25f},
      {"loop under", AnimationType::AddressLoop, 0, 1, 0, 1, -0.25f, 0, 1, 0.75f},
      {"loop odd multiple", AnimationType::AddressLoop, 0, 1, 0, 1, 1, 0, 1, 1},
      {"loop even multiple", AnimationType::AddressLoop, 0, 1, 0, 1, 2, 0, 1, 0},
      {"mirror 1.5", AnimationType::AddressMirror, 0, 1, 0, 1, 1.5f, 0, 1, 0.5f},
      {"mirror 2.25", AnimationType::AddressMirror, 0, 1, 0, 1, 2.25f, 0, 1, 0.25f},
      {"mirror -0.5", AnimationType::AddressMirror, 0, 1, 0, 1, -0.5f, 0, 1, 0.5f},
      {"window low", AnimationType::AddressClamp, 0, 1, 0.2f, 0.6f, 0.1f, 0, 1, 0.2f},
      {"window high", AnimationType::AddressClamp, 0, 1, 0.2f, 0.6f, 0.9f, 0, 1, 0.6f},
      {"window reversed", AnimationType::AddressClamp, 0, 1, 0.7f, 0.3f, 0.1f, 0, 1, 0.3f},
      {"window reversed high", AnimationType::AddressClamp, 0, 1, 0.7f, 0.3f, 0.9f, 0, 1, 0.3f},
      {"loop empty range", AnimationType::AddressLoop, 0.5f, 0.5f, 0, 1, 0.7f, 3, 4, 3},
      {"mirror empty range", AnimationType::AddressMirror, 0.5f, 0.5f, 0, 1, 0.7f, 3, 4, 3},
      {"NaN takes phaseBeg", AnimationType::AddressClamp, 0, 1, 0.25f, 1, NaN, 0, 1, 0.25f},
      {"NaN looped", AnimationType::AddressLoop, 0, 1, 0.5f, 1, NaN, 0, 1, 0.5f},
      {"huge looped", AnimationType::AddressLoop, 0, 1, 0, 1, 3e30f, 0, 1, 0},
      {"infinite mirrored", AnimationType::AddressMirror, 0, 1, 0.1f, 1, std::numeric_limits<float>::infinity(), 0,
       1, 0.1f},
  };
  for (const Case &c : cases)
  {
    AnimationHideType type;
    type.SetRange(c._min, c._max, c._beg, c._end, c._address);
    EXPECT_NEAR(type.GetParam(c._value, c._out0, c._out1), c._want, 1e-5f) << c._what;
  }
}

TEST(AnimationType, MatricesOfBoundMembers)
{
  // A rotation about an arbitrary line, and the up-vector switch at |d.z| 0.9 (both sides
  // turn about the same line).
  Vector3P c(1, 2, 3);
  float s = std::sqrt(1 - 0.81f);
  const Vector3P axes[] = {Vector3P(1, 1, 0).Normalized(), Vector3P(s, 0, 0.9f), Vector3P(0.4358f, 0, 0.9001f).Normalized(),
                           Vector3P(0, 0, 1)};
  for (const Vector3P &d : axes)
  {
    AnimationRotationType rotation;
    rotation.SetRange(0, 1, 0, 1, AnimationType::AddressClamp);
    rotation.SetAngles(0, Pi / 2);
    rotation.Member().SetIndex(2, 0);
    rotation.Member().SetCenterAxis(2, c, d);
    Matrix4P m = rotation.GetMatrix(2, 0.5f);
    for (const Vector3P &p : {Vector3P(1, 2, 4), Vector3P(0, 0, 0), Vector3P(3, -1, 2)})
      ExpectNear(m * p, Rodrigues(p, c, d, Pi / 4), "rotation about " + std::to_string(d.z));
    ExpectIdentity(rotation.GetMatrix(0, 0.5f), "unbound level");
    // An unbound level's centre is the lowest bound level's.
    ExpectNear(rotation.GetCenterInLevel(0), c, "centre of level 0");
  }

  // Axis-aligned rotations turn about the model axis through the level's centre.
  AnimationRotationZType rotZ;
  rotZ.SetRange(0, 1, 0, 1, 0);
  rotZ.SetAngles(0, Pi);
  rotZ.Member().SetIndex(0, 0);
  rotZ.Member().SetCenterAxis(0, Vector3P(1, 0, 0), Vector3P(1, 0, 0));
  ExpectNear(rotZ.GetMatrix(0, 1) * Vector3P(2, 0, 5), Vector3P(0, 0, 5), "rotationZ");

  // A translation by the level's axis times the output.
  AnimationTranslationType translation;
  translation.SetRange(0, 1, 0, 1, 0);
  translation.SetOffsets(0, 1);
  translation.Member().SetIndex(0, 1);
  translation.Member().SetCenterAxis(0, Vector3P(), Vector3P(3, 0, 0));
  ExpectNear(translation.GetMatrix(0, 1).Position(), Vector3P(3, 0, 0), "translation");
  ExpectIdentity(translation.GetMatrix(1, 1), "translation unbound");

  // translationY: the clamped source value itself, in every level, bound or not.
  AnimationTranslationYType translationY;
  translationY.SetRange(0, 2, 0, 2, AnimationType::AddressClamp);
  for (int32_t level : {0, 5, 31})
    ExpectNear(translationY.GetMatrix(level, 3).Position(), Vector3P(0, 2, 0), "translationY");

  // Hiding from exactly hideValue on, and for a value that is not a number.
  AnimationHideType hide;
  hide.SetRange(0, 1, -1, 2, 0);
  hide.SetHideValue(0.5f);
  Matrix4P hidden = hide.GetMatrix(0, 0.5f);
  for (int i = 0; i < 12; i++)
    EXPECT_EQ(hidden[i], 0) << i;
  ExpectIdentity(hide.GetMatrix(0, 0.499f), "hide below");
  hide.SetRange(0, 1, NaN, NaN, 0);
  EXPECT_EQ(hide.GetMatrix(0, 0.2f)[0], 0) << "NaN hides";

  // Direct: turns by -p * angle about the line and moves p * axisOffset along it.
  AnimationGenericType direct;
  direct.SetRange(0, 1, 0, 1, 0);
  direct.SetAxis(Vector3P(), Vector3P(0, 0, 1), Pi / 2, 2);
  Matrix4P m = direct.GetMatrix(0, 0.5f);
  ExpectNear(m * Vector3P(1, 0, 0), Vector3P(std::cos(-Pi / 4), std::sin(-Pi / 4), 1), "direct");
  // The degenerate frame of an axis along (0, 1, 1) flattens the part, without a report.
  CaptureAppFrame capture;
  direct.SetAxis(Vector3P(), Vector3P(0, 1, 1), Pi / 2, 0);
  Matrix4P flat = direct.GetMatrix(0, 1);
  EXPECT_FALSE(flat.IsFinite() && std::fabs(flat.Orientation().Determinant()) > 0.5f);
  EXPECT_TRUE(capture.Logs().empty() && capture.Reports().empty());
  // Centres of the direct kind are logged on every call; the hide kind has none either.
  direct.GetCenter();
  direct.GetCenterInLevel(0);
  hide.GetCenter();
  EXPECT_EQ(capture.Logs(), (std::vector<std::string>{"No center for generic matrix animation",
                                                       "No center for generic matrix animation",
                                                       "No center supported"}));
}

TEST(AnimationType, MirrorAxesTurnsBoundLevelsAndDirectAxis)
{
  AnimationFixtureModel model(2);
  AnimationRotationType rotation;
  rotation.Member().SetIndex(1, 0);
  rotation.Member().SetCenterAxis(1, Vector3P(1, 2, 3), Vector3P(0.6f, 0, 0.8f));
  rotation.Member().SetCenterAxis(0, Vector3P(1, 2, 3), Vector3P(1, 0, 0)); // unbound: stays
  rotation.MirrorAxes(model);
  ExpectNear(rotation.Member().Center(1), Vector3P(-1, 2, -3), "centre");
  ExpectNear(rotation.Member().Axis(1), Vector3P(-0.6f, 0, -0.8f), "axis");
  ExpectNear(rotation.Member().Center(0), Vector3P(1, 2, 3), "unbound centre");
  AnimationGenericType direct;
  direct.SetAxis(Vector3P(1, 2, 3), Vector3P(4, 5, 6), 0, 0);
  direct.MirrorAxes(model);
  ExpectNear(direct.GetAxisPos(), Vector3P(-1, 2, -3), "axisPos");
  ExpectNear(direct.GetAxisDir(), Vector3P(-4, 5, -6), "axisDir");
}

TEST(AnimationTypeConfig, CommonKeysDefaultsAndFolding)
{
  Ref<AnimationType> plain = LoadOne("type = \"hide\"; selection = \"s\";");
  ASSERT_TRUE(plain);
  EXPECT_STREQ(plain->GetName().Text(), "A");
  EXPECT_STREQ(plain->GetSource().Text(), "");
  EXPECT_EQ(plain->GetMinValue(), 0);
  EXPECT_EQ(plain->GetMaxValue(), 1);
  EXPECT_EQ(plain->GetPhaseBeg(), 0);
  EXPECT_EQ(plain->GetPhaseEnd(), 1);
  EXPECT_EQ(plain->GetSourceAddress(), AnimationType::AddressClamp);
  // The hide value defaults to the end of the phase window.
  EXPECT_EQ(static_cast<AnimationHideType &>(*plain).GetHideValue(), 1);

  Ref<AnimationType> range = LoadOne("type = \"hide\"; selection = \"s\"; source = \"door\"; minValue = 2; "
                                     "maxValue = 4; sourceAddress = \"MIRROR\";");
  EXPECT_STREQ(range->GetSource().Text(), "door");
  EXPECT_EQ(range->GetPhaseBeg(), 2);
  EXPECT_EQ(range->GetPhaseEnd(), 4);
  EXPECT_EQ(range->GetSourceAddress(), AnimationType::AddressMirror);
  EXPECT_EQ(static_cast<AnimationHideType &>(*range).GetHideValue(), 4);
  struct Case
  {
    const char *_address;
    int32_t _want;
  };
  for (const Case &c : {Case{"loop", 1}, Case{"Clamp", 0}, Case{"pingpong", 0}, Case{"", 0}})
    EXPECT_EQ(LoadOne(std::string("type = \"hide\"; selection = \"s\"; sourceAddress = \"") + c._address + "\";")
                  ->GetSourceAddress(),
              c._want)
        << c._address;
}

TEST(AnimationTypeConfig, KindKeysAndDefinitions)
{
  // "axis" is chosen over "begin" and "end"; names are stored lower-case.
  Ref<AnimationType> rotation = LoadOne("type = \"Rotation\"; selection = \"Door\"; axis = \"Axis_Door\"; "
                                        "begin = \"b\"; end = \"e\"; angle0 = 0; angle1 = 1.5708; memory = 0;");
  ASSERT_EQ(rotation->GetTypeId(), AnimationType::TypeRotation);
  auto &rot = static_cast<AnimationRotationType &>(*rotation);
  auto *axisDef = dynamic_cast<const AnimationRotationAxisDef *>(rot.Member().GetRotationDef());
  ASSERT_NE(axisDef, nullptr);
  EXPECT_STREQ(axisDef->_selection.Text(), "door");
  EXPECT_STREQ(axisDef->_axis.Text(), "axis_door");
  EXPECT_FALSE(axisDef->_memory);
  EXPECT_NEAR(rot.GetAngle1(), 1.5708f, 1e-6f);

  Ref<AnimationType> oriented = LoadOne("type = \"translation\"; selection = \"s\"; begin = \"B\"; end = \"e\"; "
                                        "offset0 = 0; offset1 = 2;");
  auto &tr = static_cast<AnimationTranslationType &>(*oriented);
  auto *orientedDef = dynamic_cast<const AnimationTranslationOrientedAxisDef *>(tr.Member().GetTranslationDef());
  ASSERT_NE(orientedDef, nullptr);
  EXPECT_STREQ(orientedDef->_begin.Text(), "b");
  EXPECT_TRUE(orientedDef->_memory) << "memory defaults to true";
  EXPECT_EQ(tr.GetOffset1(), 2);

  // translationX ignores the offsets and moves by the source value itself.
  Ref<AnimationType> along = LoadOne("type = \"translationX\"; selection = \"s\"; minValue = -1; maxValue = 1; "
                                     "offset0 = 5; offset1 = 7;");
  ASSERT_EQ(along->GetTypeId(), AnimationType::TypeTranslationX);
  EXPECT_EQ(static_cast<AnimationTranslationType &>(*along).GetOffset1(), 0);
  EXPECT_NEAR(along->GetMatrix(0, 0.5f).Position().x, 0.5f, 1e-6f);
  EXPECT_NEAR(along->GetMatrix(0, 3).Position().x, 1, 1e-6f);

  // direct: the angle in degrees is stored as the single-precision product in radians.
  Ref<AnimationType> direct = LoadOne("type = \"direct\"; selection = \"s\"; axisDir[] = {0, 0, 1}; "
                                      "axisPos[] = {1, 2}; axisOffset = 2; angle = 90;");
  auto &gen = static_cast<AnimationGenericType &>(*direct);
  EXPECT_EQ(gen.GetAngle(), 1.5707964f);
  ExpectNear(gen.GetAxisDir(), Vector3P(0, 0, 1), "axisDir");
  ExpectNear(gen.GetAxisPos(), Vector3P(), "axisPos of two numbers");
  EXPECT_STREQ(gen.Member().GetDef()->_selection.Text(), "s");

  // A missing required key is reported by the config lookup; the type is made all the same.
  CaptureAppFrame capture;
  Ref<AnimationType> missing = LoadOne("type = \"rotationY\"; selection = \"s\";");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->GetTypeId(), AnimationType::TypeRotationY);
  EXPECT_FALSE(capture.Logs().empty() && capture.Reports().empty());
}

TEST(AnimationTypeConfig, FactoryAndInheritance)
{
  ParamFile config;
  ASSERT_EQ(ParseConfigText(config, R"(
class Base { class door { type = "hide"; selection = "door"; }; class gone { type = "DISABLED"; };
             class bad { type = "spin"; }; };
class Mid : Base { class lamp { type = "hide"; selection = "lamp"; }; };
class Derived : Mid { class hatch { type = "hide"; selection = "hatch"; }; class door { type = "hide"; selection = "door2"; }; };
class Empty {};
)"),
            0);
  AnimationFixtureModel model(3);
  CaptureAppFrame capture;
  AnimationHolder holder;
  holder.Load(model, *(config >> "Derived"));
  std::vector<std::string> names;
  for (int32_t i = 0; i < holder.Size(); i++)
    names.push_back(holder.Get(i)->GetName().Text());
  // Base-most first, each class in its order, a redefinition once and last.
  EXPECT_EQ(names, (std::vector<std::string>{"lamp", "hatch", "door"}));
  auto &door = static_cast<AnimationHideType &>(*holder.Get(2));
  EXPECT_STREQ(door.Member().GetDef()->_selection.Text(), "door2");
  EXPECT_EQ(capture.Logs(), (std::vector<std::string>{"Unknown animation type spin"}));
  EXPECT_EQ(holder.NLevelTables(), 3);

  capture.Clear();
  holder.Load(model, *(config >> "Base"));
  EXPECT_EQ(holder.Size(), 1);
  EXPECT_EQ(capture.Logs(), (std::vector<std::string>{"Unknown animation type spin"}));
  holder.Load(model, *(config >> "Empty"));
  EXPECT_EQ(holder.Size(), 0);
  EXPECT_EQ(holder.NLevelTables(), 0);
}

} // namespace AnimationTypeTestFile
