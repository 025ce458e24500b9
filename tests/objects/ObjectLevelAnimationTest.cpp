// Level animation of an object standing on a sloped landscape: terrain following of On
// Surface and Keep Height vertices, and what skeletal models, levels without faces and the
// destruction pose at phase 0 answer.
#include "objects/Object.h"

#include "animation/AnimationContext.h"
#include "animation/AnimationRT.h"
#include "landscape/Landscape.h"
#include "shapes/TimeBudget.h"
#include "tests/support/CaptureAppFrame.h"
#include "tests/support/StreamedWorldBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ObjectLevelAnimationTestFile
{

// An object whose destruction animation exists.
class Destructible : public Object
{
public:
  using Object::Object;
  const AnimationRT *GetDestroyAnimation() const override { return &_animation; }
  AnimationRT _animation;
};

// A destroyed object whose pose moves its one bone 4 m along z.
class PosedDestructible : public Destructible
{
public:
  using Destructible::Destructible;
  bool GetBoneMatrices(Matrix4P *matrices, int32_t &count, LODShape *, int32_t) const override
  {
    matrices[0] = M4Identity;
    matrices[0].SetPosition(Vector3P(0, 0, 4));
    count = 1;
    return true;
  }
};

class ObjectLevelAnimation : public ::testing::Test
{
protected:
  void SetUp() override
  {
    GLandscape = &_land;
    GTimeBudget.Reset(1.0f);
    // A slope of 1 in 10 along x: height 5 m more at every 50 m vertex.
    StreamedWorldBuilder b(8, 50);
    WorldFileWriter w;
    b.Fill(w);
    for (int32_t z = 0; z < 8; z++)
      for (int32_t x = 0; x < 8; x++)
        w._heights.push_back(5.0f * float(x));
    ASSERT_TRUE(LoadStreamedWorld(_land, w.Bytes()));
    ASSERT_NEAR(_land.SurfaceY(110, 100), 11.0f, 1e-4f);
  }
  void TearDown() override { GLandscape = nullptr; }

  // A model of one triangle: an On Surface vertex, a Keep Height vertex and a plain one.
  Ref<LODShape> Model(int32_t animationKind, bool faces = true)
  {
    Ref<LODShape> shape(new LODShape());
    shape->SetName(RefString("slope.p3d"));
    shape->_animationKind = animationKind;
    Ref<Shape> level(new Shape());
    level->AddVertex(Vector3P(0, 0, 0), Vector3P(0, 1, 0), int32_t(ClipOnSurfaceFlag), UVPair{1, 1}, 0, 0);
    level->AddVertex(Vector3P(10, 3, 0), Vector3P(0, 1, 0), int32_t(ClipKeepHeightFlag), UVPair{1, 1}, 0, 0);
    level->AddVertex(Vector3P(5, 7, 0), Vector3P(0, 1, 0), 0, UVPair{1, 1}, 0, 0);
    if (faces)
    {
      const uint16_t triangle[3] = {0, 1, 2};
      level->Faces().AddFace(triangle, 3);
      level->Faces().AddSectionNoMerge(ShapeSection());
    }
    level->CalculateHints();
    shape->AddLevel(level.GetRef(), 0);
    return shape;
  }

  CaptureAppFrame _frame;
  Landscape _land{nullptr, nullptr};
};

TEST_F(ObjectLevelAnimation, TerrainFollowingMovesOnlySoftwareAnimatedSurfaceVertices)
{
  struct Case
  {
    const char *name;
    int32_t animationKind;
    bool faces;
    int32_t levelAnimated;
    Vector3P expected[3]; // model-space positions after Animate
  } cases[] = {
      // The object stands at height 20 over ground at 10: On Surface drops to the ground,
      // Keep Height keeps its 13 m above the ground at its own x (11).
      {"software", 1, true, 2, {Vector3P(0, -10, 0), Vector3P(10, 4, 0), Vector3P(5, 7, 0)}},
      {"skeletal", 2, true, 0, {Vector3P(0, 0, 0), Vector3P(10, 3, 0), Vector3P(5, 7, 0)}},
      {"rigid", 0, true, 0, {Vector3P(0, 0, 0), Vector3P(10, 3, 0), Vector3P(5, 7, 0)}},
      {"software without faces", 1, false, 0, {Vector3P(0, -10, 0), Vector3P(10, 4, 0), Vector3P(5, 7, 0)}},
  };
  for (const Case &c : cases)
  {
    Ref<LODShape> shape = Model(c.animationKind, c.faces);
    Object object(shape.GetRef(), ObjectIdPair{1, 0});
    object.SetPosition(Vector3P(100, 20, 100));
    EXPECT_EQ(object.IsLevelAnimated(0), c.levelAnimated) << c.name;
    AnimationContext context;
    context.CopyVerticesFromShape(*shape->Level(0));
    context.SetPlanesValid();
    object.Animate(context, 0, false, nullptr);
    for (int32_t i = 0; i < 3; i++)
    {
      EXPECT_NEAR(context.GetPos(i).x, c.expected[i].x, 1e-3f) << c.name << " vertex " << i;
      EXPECT_NEAR(context.GetPos(i).y, c.expected[i].y, 1e-3f) << c.name << " vertex " << i;
    }
    // Moved vertices leave the planes and bounds to be computed again.
    EXPECT_EQ(context.PlanesValid(), c.expected[0].y == 0.0f) << c.name;
    // Skipping the matrices skips terrain following too.
    AnimationContext skipped;
    skipped.CopyVerticesFromShape(*shape->Level(0));
    object.Animate(skipped, 0, true, nullptr);
    EXPECT_EQ(skipped.GetPos(0).y, 0.0f) << c.name;
  }
}

TEST_F(ObjectLevelAnimation, ADestroyedObjectSkinsItsLevelWithItsPose)
{
  // Every vertex bound wholly to bone 0 of a rigid level; the pose shifts it along z.
  Ref<LODShape> shape = Model(0);
  Shape &level = *shape->Level(0);
  for (int32_t i = 0; i < level.NVertex(); i++)
  {
    VertexBoneRefs refs;
    refs._refs[0]._bone = 0;
    refs._refs[0]._weight = 255;
    refs._count = 1;
    level.GetData()->_boneRefs.Add(refs);
  }
  level.SetLevelByte(1);
  PosedDestructible object(shape.GetRef(), ObjectIdPair{1, 0});
  for (int32_t phase : {0, 128})
  {
    object.SetDestroyPhase(phase);
    AnimationContext context;
    context.CopyVerticesFromShape(level);
    object.Animate(context, 0, false, nullptr);
    for (int32_t i = 0; i < 3; i++)
    {
      EXPECT_NEAR(context.GetPos(i).z, level.Pos(i).z + (phase > 0 ? 4.0f : 0.0f), 1e-4f) << phase;
      EXPECT_NEAR(context.GetPos(i).y, level.Pos(i).y, 1e-4f) << phase;
    }
    // Skipping the matrices skips the pose.
    AnimationContext skipped;
    skipped.CopyVerticesFromShape(level);
    object.Animate(skipped, 0, true, nullptr);
    EXPECT_EQ(skipped.GetPos(0).z, level.Pos(0).z);
  }
}

TEST_F(ObjectLevelAnimation, AnimatePointFollowsTheGroundAndSaysOncePerShapeThatItIsSlow)
{
  Ref<LODShape> shape = Model(1);
  Object object(shape.GetRef(), ObjectIdPair{1, 0});
  object.SetPosition(Vector3P(100, 20, 100));
  _frame.Clear();
  Vector3P onSurface = object.AnimatePoint(0, 0);
  Vector3P keepHeight = object.AnimatePoint(0, 1);
  Vector3P plain = object.AnimatePoint(0, 2);
  EXPECT_NEAR(onSurface.y, -10.0f, 1e-3f);
  EXPECT_NEAR(keepHeight.y, 11.0f + 3.0f - 20.0f, 1e-3f); // ground + the vertex's own height
  EXPECT_NEAR(plain.y, 7.0f, 1e-3f);
  EXPECT_EQ(_frame.Logs(), std::vector<std::string>{"Object::AnimatePoint slope.p3d - KeepHeight: Function is quite slow"});
  Ref<LODShape> skeletal = Model(2);
  Object still(skeletal.GetRef(), ObjectIdPair{1, 0});
  still.SetPosition(Vector3P(100, 20, 100));
  EXPECT_EQ(still.AnimatePoint(0, 0).y, 0.0f); // the vertex as stored
}

TEST_F(ObjectLevelAnimation, TheDestructionPoseAtPhaseZeroLeavesThePreparedMatrices)
{
  Ref<LODShape> shape = Model(1);
  Ref<LODShape> faceless = Model(1, false);
  Destructible object(shape.GetRef(), ObjectIdPair{1, 0});
  Destructible empty(faceless.GetRef(), ObjectIdPair{2, 0});
  Matrix4P matrices[2] = {Matrix4P(M3Identity, Vector3P(1, 2, 3)), Matrix4P(M3Identity, Vector3P(4, 5, 6))};
  int32_t count = -1;
  EXPECT_TRUE(object.GetBoneMatrices(matrices, count, shape.GetRef(), 0));
  EXPECT_EQ(count, 0); // a level without bones prepares none
  EXPECT_EQ(matrices[0].Position().z, 3.0f);
  EXPECT_EQ(matrices[1].Position().z, 6.0f);
  EXPECT_FALSE(object.IsDestroyAnimating());
  object.SetDestroyPhase(128);
  empty.SetDestroyPhase(128);
  EXPECT_TRUE(object.IsDestroyAnimating());
  EXPECT_EQ(object.IsLevelAnimated(0), 2);
  EXPECT_EQ(empty.IsLevelAnimated(0), 0); // no faces: nothing to animate even while destroyed
  Object plain(shape.GetRef(), ObjectIdPair{3, 0});
  EXPECT_FALSE(plain.GetBoneMatrices(matrices, count, shape.GetRef(), 0)); // no destruction animation

  // A level with more bones than the buffer holds: the pose is skipped, said once per shape.
  Ref<LODShape> bony = Model(2);
  bony->Level(0)->_subSkeletonToSkeleton.Resize(ObjectMaxBoneMatrices + 2);
  Destructible big(bony.GetRef(), ObjectIdPair{4, 0});
  big.SetDestroyPhase(200);
  _frame.Clear();
  for (int32_t i = 0; i < 2; i++)
  {
    EXPECT_FALSE(big.GetBoneMatrices(matrices, count, bony.GetRef(), 0));
    EXPECT_EQ(count, 0);
  }
  EXPECT_EQ(matrices[1].Position().z, 6.0f);
  EXPECT_EQ(_frame.Logs(), std::vector<std::string>{"slope.p3d: 130 bones do not fit the bone matrices of one pass (128), pose skipped"});
}

} // namespace ObjectLevelAnimationTestFile
