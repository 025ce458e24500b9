// Frames: the nine update operations on untracked and tracked frames, the inverse against a
// reference inverse, and interpolation of visual states.
#include "objects/ObjectVisualState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace ObjectVisualStateTestFile
{

Matrix3P Axes(const Vector3P &a, const Vector3P &u, const Vector3P &d) { return Matrix3P(a, u, d); }

Matrix3P Rotation(float angle)
{
  Matrix3P m;
  m.SetRotationY(angle);
  return m;
}

void ExpectNear(const Matrix4P &a, const Matrix4P &b, float tolerance, const char *name)
{
  for (int i = 0; i < 12; i++)
    EXPECT_NEAR(a[i], b[i], tolerance) << name << " element " << i;
}

// A frame made tracked first (a skewed transform set and then a plain rotation).
FrameBase Tracked()
{
  FrameBase frame;
  frame.SetTransformPossiblySkewed(Matrix4P(M3Identity, Vector3P(1, 2, 3)));
  return frame;
}

TEST(FrameBase, TheNineOperationsKeepOrTrackTheScale)
{
  Matrix3P doubled = Rotation(0.5f);
  doubled *= 2;
  Matrix3P skewed = Axes(Vector3P(1, 0, 0), Vector3P(1, 1, 0), Vector3P(0, 0, 1));
  Matrix3P stretched = Axes(Vector3P(1, 0, 0), Vector3P(0, 1, 0), Vector3P(0, 0, 2));
  struct Case
  {
    const char *name;
    bool startTracked;
    std::function<void(FrameBase &)> change;
    float scale, maxScale; // maxScale -1: untracked
  } cases[] = {
      {"new frame", false, [](FrameBase &) {}, 1, -1},
      {"position", false, [](FrameBase &f) { f.SetPosition(Vector3P(4, 5, 6)); }, 1, -1},
      {"transform x2 untracked", false, [&](FrameBase &f) { f.SetTransform(Matrix4P(doubled, ZeroVector)); }, 2, -1},
      {"transform x2 tracked", true, [&](FrameBase &f) { f.SetTransform(Matrix4P(doubled, ZeroVector)); }, 2, 2},
      {"possibly skewed", false, [&](FrameBase &f) { f.SetTransformPossiblySkewed(Matrix4P(skewed, ZeroVector)); },
       std::sqrt(4.0f / 3), 2},
      {"position and uniform orientation", false,
       [&](FrameBase &f) { f.SetPositionAndOrientation(Matrix4P(doubled, ZeroVector)); }, 2, -1},
      {"position and stretched orientation", false,
       [&](FrameBase &f) { f.SetPositionAndOrientation(Matrix4P(stretched, ZeroVector)); }, std::sqrt(2.0f),
       2},
      {"uniform orientation untracked", false, [&](FrameBase &f) { f.SetOrientationUniform(doubled); }, 2, -1},
      {"uniform orientation tracked", true, [&](FrameBase &f) { f.SetOrientationUniform(doubled); }, 2, 2},
      {"orientation", false, [&](FrameBase &f) { f.SetOrientation(doubled); }, 2, 2},
      {"direction and up untracked", false,
       [](FrameBase &f) { f.SetDirectionAndUp(Vector3P(0, 0, 3), Vector3P(0, 2, 0)); }, 1, -1},
      {"direction and up tracked", true,
       [](FrameBase &f) { f.SetDirectionAndUp(Vector3P(1, 0, 1), Vector3P(0, 1, 0)); }, 1, 1},
      {"scale untracked", false, [](FrameBase &f) { f.SetScale(3); }, 3, -1},
      {"scale tracked", true, [](FrameBase &f) { f.SetScale(3); }, 3, 3},
  };
  for (const Case &c : cases)
  {
    FrameBase frame = c.startTracked ? Tracked() : FrameBase();
    c.change(frame);
    EXPECT_NEAR(frame.Scale(), c.scale, 1e-5f) << c.name;
    if (c.maxScale < 0)
      EXPECT_LT(frame.MaxScale(), 0) << c.name;
    else
      EXPECT_NEAR(frame.MaxScale(), c.maxScale, 1e-5f) << c.name;
  }
}

TEST(FrameBase, SetScaleReplacesTheRotation)
{
  FrameBase frame;
  frame.SetTransform(Matrix4P(Rotation(1.0f), Vector3P(7, 8, 9)));
  frame.SetScale(3);
  ExpectNear(frame.Transform(), Matrix4P(Axes(Vector3P(3, 0, 0), Vector3P(0, 3, 0), Vector3P(0, 0, 3)), Vector3P(7, 8, 9)),
             0, "scale 3");
}

TEST(FrameBase, TheInverseMatchesAReferenceInverse)
{
  Matrix3P doubled = Rotation(0.7f);
  doubled *= 2;
  struct Case
  {
    const char *name;
    Matrix4P transform;
    bool skewed;
  } cases[] = {
      {"identity", M4Identity, false},
      {"rotation", Matrix4P(Rotation(2.0f), Vector3P(10, -3, 4)), false},
      {"uniform scale", Matrix4P(doubled, Vector3P(-5, 1, 2)), false},
      {"skewed", Matrix4P(Axes(Vector3P(1, 0, 0), Vector3P(1, 1, 0), Vector3P(0, 0.5f, 3)), Vector3P(1, 2, 3)), true},
  };
  for (const Case &c : cases)
  {
    FrameBase frame;
    if (c.skewed)
      frame.SetTransformPossiblySkewed(c.transform);
    else
      frame.SetTransform(c.transform);
    Matrix4P reference;
    ASSERT_TRUE(reference.SetInvertGeneral(c.transform));
    ExpectNear(frame.CalculateInvTransform(), reference, 1e-5f, c.name);
    ExpectNear(frame.CalculateInvTransform() * c.transform, M4Identity, 1e-5f, c.name);
  }
}

TEST(ObjectVisualState, InterpolateBlendsPositionAndTheShorterArcOfOrientation)
{
  ObjectVisualState earlier, later;
  earlier.SetTransform(Matrix4P(Rotation(0.2f), Vector3P(0, 0, 0)));
  later.SetTransform(Matrix4P(Rotation(1.0f), Vector3P(10, 20, -30)));
  // Turns of +100 and -100 degrees convert to quaternions of opposite hemispheres: the
  // shorter arc between them passes through 180 degrees, the longer one through 0.
  ObjectVisualState plus100, minus100;
  plus100.SetTransform(Matrix4P(Rotation(1.745329f), Vector3P(0, 0, 0)));
  minus100.SetTransform(Matrix4P(Rotation(-1.745329f), Vector3P(1, 1, 1)));
  ObjectVisualState scaled;
  scaled.SetTransformPossiblySkewed(Matrix4P(Axes(Vector3P(2, 0, 0), Vector3P(0, 2, 0), Vector3P(0, 0, 2)), Vector3P(4, 0, 0)));
  struct Case
  {
    const char *name;
    const ObjectVisualState &from, &to;
    float t;
    Matrix4P expected;
  } cases[] = {
      {"t = 0", earlier, later, 0, Matrix4P(Rotation(0.2f), Vector3P(0, 0, 0))},
      {"t = 0.5", earlier, later, 0.5f, Matrix4P(Rotation(0.6f), Vector3P(5, 10, -15))},
      {"t = 1", earlier, later, 1, Matrix4P(Rotation(1.0f), Vector3P(10, 20, -30))},
      {"opposite quaternions", plus100, minus100, 0.5f, Matrix4P(Rotation(float(M_PI)), Vector3P(0.5f, 0.5f, 0.5f))},
      {"scaled: orientation copied", earlier, scaled, 0.5f,
       Matrix4P(Axes(Vector3P(2, 0, 0), Vector3P(0, 2, 0), Vector3P(0, 0, 2)), Vector3P(2, 0, 0))},
  };
  for (const Case &c : cases)
  {
    Ref<ObjectVisualState> result = c.to.Interpolate(c.from, c.t);
    EXPECT_TRUE(result->Transform().IsFinite()) << c.name;
    ExpectNear(result->Transform(), c.expected, 1e-4f, c.name);
    EXPECT_EQ(result->Scale(), 1.0f) << c.name;
    EXPECT_LT(result->MaxScale(), 0) << c.name;
    EXPECT_EQ(result->RefCounter(), 1) << c.name;
  }
}

} // namespace ObjectVisualStateTestFile
