// Pose and motion queries of a moves state: which slots take part by the primary factor,
// the point pose of a looped move, velocity and speed range blending, move times, and bone
// matrices, points and level matrices taken from a blend list.
#include "animation/AnimationContext.h"
#include "animation/MovesState.h"
#include "config/GameConfig.h"
#include "shapes/Shape.h"
#include "tests/support/ConfigText.h"
#include "tests/support/RtmWriter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace MovesStatePoseTestFile
{

const char *const PoseConfig = R"(
class CfgSkeletons {
  class PoseQuerySkeleton { skeletonInherit = ""; isDiscrete = 0; skeletonBones[] = {"pelvis", "", "spine", "pelvis"}; };
};
class CfgPoseMoves
{
  skeletonName = "PoseQuerySkeleton";
  class ManActions { stop = ""; };
  class Actions { class NoActions { turnSpeed = 1; upDegree = 0; limitFast = 1; useFastMove = 0; stop = ""; }; };
  class Interpolations {};
  transitionsSimple[] = {};
  transitionsInterpolated[] = {};
  transitionsDisabled[] = {};
  class States
  {
    class Default { connectFrom[] = {}; connectTo[] = {}; interpolateWith[] = {}; interpolateTo[] = {};
      interpolateFrom[] = {}; connectAs = ""; file = ""; actions = "NoActions"; speed = 1; relSpeedMin = 1;
      relSpeedMax = 1; soundEnabled = 0; soundOverride = ""; soundEdge[] = {}; equivalentTo = "";
      interpolationSpeed = 6; interpolationRestart = 1; walkcycles = 1; terminal = 0; looped = 0; };
    class Walk : Default { file = "posewalk"; looped = 1; speed = 0.5; relSpeedMin = 0.5; relSpeedMax = 2; };
    class Step : Default { file = "posestep"; speed = 2; relSpeedMin = 0.8; relSpeedMax = 1.2; };
    class Still : Default { speed = 4; };
  };
};
)";

// The time a blend list samples: the weighted mean of its items' phase times.
float SampledTime(const AnimationRTWeights &w, float &weight)
{
  float sum = 0;
  weight = 0;
  for (const AnimationRTWeight &item : w._main)
  {
    sum += item._time * item._weight;
    weight += item._weight;
  }
  return weight > 0 ? sum / weight : -1;
}

class MovesStatePoseTest : public testing::Test
{
protected:
  void SetUp() override
  {
    // Both files lift the spine by the phase time; the walk moves 2 m along z per cycle,
    // the step 4 m.
    for (const char *name : {"posewalk", "posestep"})
    {
      RtmRawFile file;
      file._boneNames = {"pelvis", "spine"};
      file._step[2] = name == std::string("posewalk") ? 2 : 4;
      for (int i = 0; i < 3; i++)
        file._phases.push_back(RtmRawPhase{float(i) / 2, {RtmIdentity(), RtmIdentity(0, float(i), 0)}});
      ASSERT_TRUE(WriteRtmRawFile(std::string(name) + ".rtm", file));
    }
    ASSERT_EQ(ParseConfigText(GetGameConfig(), PoseConfig), 0);
    _type = new MovesTypeBase;
    _type->Load(RefString("CfgPoseMoves"));
    ASSERT_EQ(_type->NMoves(), 4);
  }
  void TearDown() override
  {
    _type = nullptr;
    GAnimationRTBank().Clear();
    GSkeletonBank().Clear();
    GSkeletonSourceBank().Clear();
    ClearGlobalConfigs();
  }
  MovesState State(const char *primary, float primaryTime, const char *secondary, float secondaryTime, float factor)
  {
    MovesState state;
    state._primaryMove._id = _type->GetMoveId(primary);
    state._primaryMove._time = primaryTime;
    state._secondaryMove._id = secondary ? _type->GetMoveId(secondary) : -1;
    state._secondaryMove._time = secondaryTime;
    state._primaryFactor = factor;
    return state;
  }
  TempFolder _folder;
  Ref<MovesTypeBase> _type;
};

TEST_F(MovesStatePoseTest, SlotsByFactorAndTheLoopedPointPose)
{
  struct Case
  {
    const char *_what;
    const char *_primary;
    float _factor;
    float _fullTime, _pointTime; // sampled times of the full and the point pose
    float _weight;               // the pose's total weight
  } cases[] = {
      {"factor 1: only the looped walk", "walk", 1, 0.4f, 0, 1},
      {"factor 1: only the step, not looped", "step", 1, 0.4f, 0.4f, 1},
      {"factor 0: only the secondary step at 0.2", "walk", 0, 0.2f, 0.2f, 1},
      {"a move without animation adds nothing", "still", 1, -1, -1, 0},
  };
  for (const Case &c : cases)
  {
    MovesState state = State(c._primary, 0.4f, "step", 0.2f, c._factor);
    AnimationRTWeights full, point;
    state.AddPose(*_type, full, 1, nullptr);
    state.AddPointPose(*_type, point);
    float weight = 0;
    EXPECT_NEAR(SampledTime(full, weight), c._fullTime, 1e-5f) << c._what;
    EXPECT_NEAR(weight, c._weight, 1e-5f) << c._what;
    EXPECT_NEAR(SampledTime(point, weight), c._pointTime, 1e-5f) << c._what;
  }
  // Halfway: both slots, primary first, each with its share.
  MovesState both = State("walk", 0, "step", 0, 0.25f);
  AnimationRTWeights w;
  both.AddPose(*_type, w, 1, nullptr);
  ASSERT_EQ(w._main.Size(), 2);
  EXPECT_EQ(w._main[0]._animation, _type->GetMoveInfo(_type->GetMoveId("walk"))->_animation.GetRef());
  EXPECT_NEAR(w._main[0]._weight, 0.25f, 1e-6f);
  EXPECT_NEAR(w._main[1]._weight, 0.75f, 1e-6f);
  EXPECT_TRUE(both.ArePhasesReady(*_type));
  both.RequestPhases(*_type);
}

TEST_F(MovesStatePoseTest, VelocitySpeedRangeAndTimes)
{
  struct Case
  {
    const char *_what;
    const char *_primary, *_secondary;
    float _factor;
    float _vz, _min, _max;
  } cases[] = {
      {"walk alone", "walk", nullptr, 1, -1, 0.5f, 2},
      {"walk fading in over the step", "walk", "step", 0.25f, 0.75f * -8 + 0.25f * -1, 0.8f, 1.2f},
      {"a primary without animation", "still", "walk", 0.25f, 0, 0, 1000},
  };
  for (const Case &c : cases)
  {
    MovesState state = State(c._primary, 0.4f, c._secondary, 0.2f, c._factor);
    float vx = -1, vz = -1, min = -1, max = -1;
    state.GetMoveVelocity(*_type, vx, vz, min, max);
    EXPECT_EQ(vx, 0) << c._what;
    EXPECT_NEAR(vz, c._vz, 1e-5f) << c._what;
    EXPECT_NEAR(min, c._min, 1e-6f) << c._what;
    EXPECT_NEAR(max, c._max, 1e-6f) << c._what;
  }

  MovesState state = State("walk", 0.4f, "step", 0.2f, 0.75f);
  EXPECT_NEAR(state.GetRemainingTime(*_type), 0.6f / 0.5f, 1e-5f);
  EXPECT_NEAR(state.GetElapsedTime(*_type), 0.4f / 0.5f, 1e-5f);
  state._primaryFactor = 0.5f; // the secondary answers
  EXPECT_NEAR(state.GetElapsedTime(*_type), 0.2f / 2, 1e-5f);
  EXPECT_NEAR(state.GetIdleTime(), 0.4f, 1e-6f);
  state._queue.Add(MoveRequest());
  EXPECT_EQ(state.GetIdleTime(), 0);
  // A move without animation still has a remaining time, but no elapsed time.
  MovesState still = State("still", 0.5f, nullptr, 0, 1);
  EXPECT_NEAR(still.GetRemainingTime(*_type), 0.5f / 4, 1e-6f);
  EXPECT_EQ(still.GetElapsedTime(*_type), 0);
  MovesState none = State("walk", 0.5f, nullptr, 0, 1);
  none._primaryMove._id = -1;
  EXPECT_EQ(none.GetRemainingTime(*_type), 0);
}

TEST_F(MovesStatePoseTest, BoneMatricesPointsAndLevelMatrices)
{
  MovesState state = State("step", 0.5f, nullptr, 0, 1);
  AnimationRTWeights w;
  state.AddPose(*_type, w, 1, nullptr);

  // The spine is lifted by 1 at phase time 0.5.
  Matrix4P m = M4Zero;
  GetMovesBoneMatrix(w, *_type, m, 1);
  EXPECT_NEAR(m.Position().y, 1, 1e-3f);
  EXPECT_NEAR(m.Orientation().Up().y, 1, 1e-3f);
  for (int32_t bone : {-1, 2, 100})
  {
    Matrix4P kept = M4Zero;
    GetMovesBoneMatrix(w, *_type, kept, bone);
    EXPECT_EQ(kept.Position().y, 0) << bone;
    EXPECT_EQ(kept.Orientation().Up().y, 0) << bone;
  }

  // A level of 40 palette entries (all the spine): vertex 0 on the spine, vertex 1 without
  // bone references.
  Ref<Shape> level = new Shape();
  level->AddVertex(Vector3P(1, 0, 0), Vector3P(0, 1, 0), 0, UVPair{1, 1}, 0, 0);
  level->AddVertex(Vector3P(2, 0, 0), Vector3P(0, 1, 0), 0, UVPair{1, 1}, 0, 0);
  VertexBoneRefs spine;
  spine._count = 1;
  spine._refs[0] = {0, 255};
  level->GetData()->_boneRefs.Add(spine);
  level->GetData()->_boneRefs.Add(VertexBoneRefs());
  level->_skeletonToSubSkeleton.Resize(2);
  for (int32_t e = 0; e < 40; e++)
  {
    level->_subSkeletonToSkeleton.Add(1);
    level->_skeletonToSubSkeleton[1].Add(e);
  }
  level->BuildBoneTree(*_type->GetSkeleton());

  struct PointCase
  {
    int32_t _vertex;
    Vector3P _point;
  } points[] = {{0, {1, 1, 0}}, {1, {2, 0, 0}}, {-1, {0, 0, 0}}, {2, {0, 0, 0}}};
  for (const PointCase &c : points)
  {
    Vector3P p = GetMovesAnimatedPoint(w, *_type, *level, c._vertex);
    EXPECT_NEAR(p.x, c._point.x, 1e-3f) << c._vertex;
    EXPECT_NEAR(p.y, c._point.y, 1e-3f) << c._vertex;
  }
  // An empty blend list leaves the stored position.
  EXPECT_NEAR(GetMovesAnimatedPoint(AnimationRTWeights(), *_type, *level, 0).y, 0, 1e-6f);

  BoneMatrices matrices;
  matrices.Resize(35);
  GetMovesLevelMatrices(matrices, *level, w);
  ASSERT_EQ(matrices.Size(), 40);
  for (const Matrix4P &e : matrices)
    EXPECT_NEAR(e.Position().y, 1, 1e-3f);
}

} // namespace MovesStatePoseTestFile
