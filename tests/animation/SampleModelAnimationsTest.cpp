// The sample character's animations: the class "man" of the units addon's model configuration
// names one animation of each kind over the character's selections. The same class loads
// onto the model through the real configuration, and the content generator has binarized it
// into man.p3d, so both give the same matrices.
#include "animation/AnimationHolder.h"
#include "animation/Skeleton.h"
#include "config/ParamClass.h"
#include "shapes/LODShape.h"
#include "shapes/ModelConfig.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/SampleUnitsContent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace SampleModelAnimationsTestFile
{

constexpr float Pi = 3.14159265f;

void ExpectNear(const Vector3P &got, const Vector3P &want, const std::string &what)
{
  EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
  EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

// p turned by angle about the line through c along the unit vector d.
Vector3P Turned(const Vector3P &p, const Vector3P &c, const Vector3P &d, float angle)
{
  Vector3P v = p - c;
  return c + v * std::cos(angle) + d.CrossProduct(v) * std::sin(angle) + d * (d.DotProduct(v) * (1 - std::cos(angle)));
}

// What one animation does to a point of the visual level at one source value.
struct KindCase
{
  const char *_name;
  AnimationType::TypeId _type;
  const char *_bone;
  float _value;
  Vector3P _point;
  Vector3P _moved;
};

TEST(SampleModelAnimations, EachKindMovesTheCharacterFromItsConfigAndFromItsFile)
{
  SampleUnitsContent content;
  ASSERT_TRUE(content.Ready());
  CaptureAppFrame frame;
  {
    // The binarized model carries the holder; the second copy takes the class from the
    // folder's model configuration, found through the bank.
    const char *name = "sample\\units\\man.p3d";
    Ref<LODShapeWithShadow> binarized = new LODShapeWithShadow(name, false);
    Ref<LODShapeWithShadow> configured = new LODShapeWithShadow(name, false);
    ASSERT_TRUE(binarized->LoadFromFile(name, false));
    ASSERT_TRUE(configured->LoadFromFile(name, false));
    ASSERT_NE(binarized->_animations, nullptr);
    ModelConfig config(name, nullptr);
    ParamClass *man = config.GetModelClass();
    ASSERT_NE(man, nullptr);
    EXPECT_STREQ(man->GetName(), "man");
    ParamEntryHandle animations = man->FindEntry("Animations");
    ASSERT_TRUE(animations && animations->IsClass());
    ASSERT_NE(configured->LoadSkeleton(), nullptr);
    configured->LoadConfigAnimations(*animations);
    ASSERT_NE(configured->_animations, nullptr);

    // The hinge of the left leg lies along its top front edge (x), the head's centre in its
    // top face, the spine's front edge runs from (-0.2, 0, -0.1) up to (-0.2, 0.3, -0.1).
    const Vector3P hinge(-0.08f, 0, -0.08f);
    const KindCase cases[] = {
        {"LegSwing", AnimationType::TypeRotation, "leftleg", 0.5f, Vector3P(0, -0.8f, 0),
         Turned(Vector3P(0, -0.8f, 0), hinge, Vector3P(1, 0, 0), Pi / 4)},
        {"HeadNod", AnimationType::TypeRotationX, "head", 1, Vector3P(0.1f, 0, 0.1f), Vector3P(0.1f, 0.5f, -0.1f)},
        {"LegTurn", AnimationType::TypeRotationY, "rightleg", 1, Vector3P(0.1f, 0, 0), Vector3P(-0.1f, 0, -0.16f)},
        {"SpineLean", AnimationType::TypeRotationZ, "spine", 1, Vector3P(0, 0, 0), Vector3P(-0.4f, 0.6f, 0)},
        {"SpineRise", AnimationType::TypeTranslation, "spine", 0.5f, Vector3P(), Vector3P(0, 0.15f, 0)},
        {"PelvisShift", AnimationType::TypeTranslationX, "pelvis", 3, Vector3P(), Vector3P(1, 0, 0)},
        {"HeadLift", AnimationType::TypeTranslationY, "head", 0.05f, Vector3P(), Vector3P(0, 0.05f, 0)},
        {"LegStep", AnimationType::TypeTranslationZ, "leftleg", -2, Vector3P(), Vector3P(0, 0, -0.5f)},
        {"HeadTwist", AnimationType::TypeDirect, "head", 0.5f, Vector3P(1, 0, 0),
         Vector3P(std::cos(-Pi / 4), std::sin(-Pi / 4), 1)},
    };
    const Skeleton *skeleton = configured->_skeleton.GetRef();
    for (LODShapeWithShadow *shape : {configured.GetRef(), binarized.GetRef()})
    {
      const AnimationHolder &holder = *shape->_animations;
      ASSERT_EQ(holder.Size(), 10);
      for (const KindCase &c : cases)
      {
        std::string what = std::string(c._name) + (shape == configured.GetRef() ? " from config" : " from file");
        int32_t i = holder.FindAnimation(c._name);
        ASSERT_GE(i, 0) << what;
        const AnimationType &type = *holder.Get(i);
        EXPECT_EQ(type.GetTypeId(), c._type) << what;
        EXPECT_EQ(type.GetSelection(0), skeleton->FindBone(c._bone)) << what;
        ExpectNear(type.GetMatrix(0, c._value) * c._point, c._moved, what);
      }
      // The right leg is hidden from exactly 0.5 on.
      const AnimationType &hide = *holder.Get(holder.FindAnimation("LegHide"));
      EXPECT_EQ(hide.GetTypeId(), AnimationType::TypeHide);
      Matrix4P hidden = hide.GetMatrix(0, 0.5f);
      for (int32_t k = 0; k < 12; k++)
        EXPECT_EQ(hidden[k], 0) << k;
      ExpectNear(hide.GetMatrix(0, 0.499f) * Vector3P(1, 2, 3), Vector3P(1, 2, 3), "LegHide below");
      // The geometry level has no axis selections: the kinds that need one are not bound there.
      EXPECT_EQ(holder.Get(holder.FindAnimation("LegSwing"))->GetSelection(1), -1);
    }
  }
  EXPECT_TRUE(frame.Reports().empty()) << frame.Reports()[0];
  EXPECT_TRUE(frame.Logs().empty()) << frame.Logs()[0];
}

} // namespace SampleModelAnimationsTestFile
