// Arm IK: the two-bone solver in reach, out of reach, with the target along the arm, for a
// straight and a bent arm, at full and half factor, and where it must leave the arm alone;
// applying an arm to a level's pose; the wrist target and hand pose from an animation's
// phase 0; the arm read from config with its rest pose from memory points.
#include "animation/IKAnimation.h"
#include "animation/NamedSelection.h"
#include "animation/Skeleton.h"
#include "config/ParamFile.h"
#include "tests/support/ConfigText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace IKAnimationTestFile
{

void ExpectNear(const Vector3P &a, const Vector3P &b, float tolerance = 2e-3f)
{
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

Matrix4P Moved(float x, float y, float z)
{
  Matrix4P m = M4Identity;
  m.SetPosition(Vector3P(x, y, z));
  return m;
}

// An arm at rest along x: shoulder at the origin, elbow at l1, wrist at l1 + l2, bending
// towards +z; one upper-arm and one forearm bone.
IKEngine Arm(float l1 = 1, float l2 = 1)
{
  IKEngine arm;
  AutoArray<float> weights;
  weights.Add(1);
  weights.Add(0);
  arm.Init(Vector3P(0, 0, 0), Vector3P(l1, 0, 0), Vector3P(l1 + l2, 0, 0), Vector3P(0, 0, 1), 0, weights);
  return arm;
}

AutoArray<Matrix4P> Pose(const Matrix4P &upper, const Matrix4P &forearm)
{
  AutoArray<Matrix4P> bones;
  bones.Add(upper);
  bones.Add(forearm);
  return bones;
}

TEST(IKEngine, TwoBoneSolve)
{
  IKEngine arm = Arm();
  EXPECT_NEAR(arm._upperLength, 1, 1e-4f);
  EXPECT_NEAR(arm._forearmLength, 1, 1e-4f);
  struct Case
  {
    const char *_what;
    Matrix4P _current; // both bones
    Vector3P _wrist;   // where the target puts the wrist
    Vector3P _elbow;   // expected new elbow
  } cases[] = {
      // Straight arm: the bend plane comes from the hint; the elbow lies away from it.
      {"in reach, straight arm", M4Identity, {1, 1, 0}, {0.5f, 0.5f, -0.70711f}},
      {"target along the arm", M4Identity, {1.5f, 0, 0}, {0.75f, 0, -0.66144f}},
      // A bent arm keeps its bend plane (x-y), turned towards the target.
      {"in reach, bent arm", Moved(0, -0.5f, 0), {1, 1, 0}, {1, 0, 0}},
  };
  for (const Case &c : cases)
  {
    AutoArray<Matrix4P> bones = Pose(c._current, c._current);
    arm.Solve(bones, M4Identity, Moved(c._wrist.x - 2, c._wrist.y, c._wrist.z), 1);
    Vector3P elbow = bones[0] * arm._elbowPoint, wrist = bones[1] * arm._wristPoint;
    SCOPED_TRACE(c._what);
    ExpectNear(elbow, c._elbow);
    ExpectNear(wrist, c._wrist);
    ExpectNear(bones[1] * arm._elbowPoint, elbow);
  }

  // Out of reach: the elbow stays at the upper arm's length almost on the line to the
  // target, the forearm points at it.
  AutoArray<Matrix4P> far = Pose(M4Identity, M4Identity);
  arm.Solve(far, M4Identity, Moved(-2, 3, 0), 1);
  Vector3P elbow = far[0] * arm._elbowPoint;
  EXPECT_NEAR(elbow.Size(), 1, 1e-3f);
  EXPECT_NEAR(elbow.y, 1 - 3e-4f, 1e-3f);
  Vector3P toTarget = Vector3P(0, 3, 0) - elbow, forearm = far[1] * arm._wristPoint - elbow;
  toTarget.Normalize();
  forearm.Normalize();
  EXPECT_NEAR(toTarget.DotProduct(forearm), 1, 1e-4f);

  // Half factor: the element-wise mean of the solved and the animated matrices.
  AutoArray<Matrix4P> full = Pose(M4Identity, M4Identity), half = Pose(M4Identity, M4Identity);
  arm.Solve(full, M4Identity, Moved(-1, 1, 0), 1);
  arm.Solve(half, M4Identity, Moved(-1, 1, 0), 0.5f);
  for (int32_t b = 0; b < 2; b++)
    for (int32_t e = 0; e < 12; e++)
      EXPECT_NEAR(half[b][e], (full[b][e] + M4Identity[e]) / 2, 1e-5f);

  // No reach (target wrist on the shoulder), or a forearm too long to bend back that far:
  // the arm stays as animated, never NaN.
  IKEngine longForearm = Arm(1, 3);
  struct Untouched
  {
    const IKEngine *_arm;
    Matrix4P _target;
  } untouched[] = {{&arm, Moved(-2, 0, 0)}, {&longForearm, Moved(-3, 0, 0)}};
  for (const Untouched &c : untouched)
  {
    AutoArray<Matrix4P> bones = Pose(Moved(0, 0, 0.25f), Moved(0, 0, 0.25f));
    c._arm->Solve(bones, M4Identity, c._target, 1);
    for (int32_t e = 0; e < 12; e++)
      EXPECT_EQ(bones[0][e], Moved(0, 0, 0.25f)[e]);
  }
}

// Gives a fixed wrist target and records the hand pose call.
class FixedParam : public IKAnimationParam
{
public:
  Matrix4P _target = Moved(-1, 1, 0);
  std::vector<int32_t> _hand;
  int32_t _calls = 0;
  Matrix4P GetWristTarget(const BoneMatrices &, const SkinnedLevelBones &, int32_t) override { return _target; }
  void PoseHand(BoneMatrices &, const SkinnedLevelBones &, const Matrix4P &, int32_t,
                const AutoArray<int32_t> &handBones, float) override
  {
    _calls++;
    _hand.assign(handBones.begin(), handBones.end());
  }
};

// Skeleton bones: 0 shoulder, 1 upper, 2 fore, 3 wrist, 4 finger, 5 weapon. The level's
// palette stands for all of them, the upper arm twice (entries 1 and 6).
class IKApplyTest : public testing::Test
{
protected:
  void SetUp() override
  {
    for (int32_t b : {0, 1, 2, 3, 4, 5, 1})
      _palette.Add(b);
    _bonePalette.Resize(6);
    for (int32_t e = 0; e < _palette.Size(); e++)
      _bonePalette[_palette[e]].Add(e);
    _pose.Resize(_palette.Size());
    for (Matrix4P &m : _pose)
      m = M4Identity;
    _arm._armBones.Add(1);
    _arm._armBones.Add(2);
    _arm._wristBone = 3;
    _arm._shoulderBone = 0;
    _arm._handBones.Add(4);
    AutoArray<float> weights;
    weights.Add(1);
    weights.Add(0);
    _arm.Init(Vector3P(0, 0, 0), Vector3P(1, 0, 0), Vector3P(2, 0, 0), Vector3P(0, 0, 1), 0, weights);
    _arm._restPose = true;
  }
  SkinnedLevelBones Level() const { return SkinnedLevelBones{_palette, _bonePalette, _counts, _bones}; }

  AutoArray<int32_t> _palette;
  AutoArray<AutoArray<int32_t>> _bonePalette;
  AutoArray<uint8_t> _counts;
  AutoArray<int32_t> _bones;
  BoneMatrices _pose;
  IKAnimation _arm;
};

TEST_F(IKApplyTest, BendsTheArmPlacesTheWristAndPosesTheHand)
{
  FixedParam param;
  _arm.Apply(_pose, Level(), 1, param);
  ExpectNear(_pose[1] * _arm._elbowPoint, Vector3P(0.5f, 0.5f, -0.70711f));
  for (int32_t e = 0; e < 12; e++)
  {
    EXPECT_EQ(_pose[6][e], _pose[1][e]); // both entries of the upper arm
    EXPECT_EQ(_pose[3][e], param._target[e]);
  }
  EXPECT_EQ(param._calls, 1);
  EXPECT_EQ(param._hand, std::vector<int32_t>{4});

  // Half factor: the wrist is halfway between its animated matrix and the target.
  for (Matrix4P &m : _pose)
    m = M4Identity;
  _arm.Apply(_pose, Level(), 0.5f, param);
  ExpectNear(_pose[3].Position(), Vector3P(-0.5f, 0.5f, 0), 1e-5f);

  // An arm bone the level does not use, an arm without rest pose or without upper-arm
  // bones: nothing changes, not even the hand.
  struct Case
  {
    const char *_what;
    int32_t _forearm;
    bool _rest;
    int32_t _lastUpper;
  } cases[] = {{"forearm not in the level", 7, true, 0}, {"no rest pose", 2, false, 0}, {"no upper arm", 2, true, -1}};
  for (const Case &c : cases)
  {
    IKAnimation arm = _arm;
    arm._armBones[1] = c._forearm;
    arm._restPose = c._rest;
    arm._lastUpperBone = c._lastUpper;
    for (Matrix4P &m : _pose)
      m = M4Identity;
    FixedParam quiet;
    arm.Apply(_pose, Level(), 1, quiet);
    EXPECT_EQ(quiet._calls, 0) << c._what;
    EXPECT_EQ(_pose[1].Position().x, 0) << c._what;
  }
}

TEST_F(IKApplyTest, WristTargetAndHandFromPhaseZero)
{
  // The animation's phase 0 (the only phase sampled): every bone at rest except the weapon
  // raised by 1 and the finger 0.1 ahead of the wrist along x.
  ParamFile config;
  ASSERT_EQ(ParseConfigText(config, "class CfgSkeletons { class Arm { skeletonInherit = \"\"; isDiscrete = 0; "
                                    "skeletonBones[] = {\"shoulder\", \"\", \"upper\", \"shoulder\", \"fore\", "
                                    "\"upper\", \"wrist\", \"fore\", \"finger\", \"wrist\", \"weapon\", \"\"}; }; };"),
            0);
  Ref<Skeleton> skeleton = new Skeleton();
  skeleton->SetSource(new SkeletonSource((config >> "CfgSkeletons").GetEntry(), InternedString("Arm")));
  ASSERT_EQ(skeleton->NBones(), 6);
  Ref<AnimationRT> hand = new AnimationRT();
  hand->_skeleton = skeleton;
  hand->_nPhases = 1;
  hand->_loadCount = 1;
  hand->_looped = 0;
  hand->_phases._hasPhase0 = true;
  hand->_phases._count = 1;
  hand->_phaseTimes.Add(0);
  for (int32_t b = 0; b < 6; b++)
  {
    hand->_boneMap.Add(b);
    hand->_phases._phase0._bones.Append().FromMatrix(b == 5 ? Moved(0, 1, 0) : b == 4 ? Moved(0.1f, 0, 0)
                                                                                      : M4Identity);
  }

  // The weapon's bone carries it to (5, 1, 0) in the pose: the wrist goes 1 below it.
  _pose[5] = Moved(5, 1, 0);
  AnimationRTIKParam param(hand.GetRef(), 5);
  Matrix4P target = param.GetWristTarget(_pose, Level(), 3);
  ExpectNear(target.Position(), Vector3P(5, 0, 0), 1e-3f);
  param.PoseHand(_pose, Level(), target, 3, _arm._handBones, 1);
  ExpectNear(_pose[4].Position(), Vector3P(5.1f, 0, 0), 1e-3f);

  // A reference bone the level lacks gives the identity.
  AnimationRTIKParam lost(hand.GetRef(), -1);
  Matrix4P identity = lost.GetWristTarget(_pose, Level(), 3);
  for (int32_t e = 0; e < 12; e++)
    EXPECT_EQ(identity[e], M4Identity[e]);
}

// A memory level with one point per name.
class IKMemoryLevel : public ISelectionLevel
{
public:
  std::vector<std::pair<std::string, Vector3P>> _points;
  int32_t SelectionSectionCount() const override { return 0; }
  void SelectionFaceSections(AutoArray<int32_t> &sectionOfFace) const override { sectionOfFace.Clear(); }
  int32_t SelectionVertexCount() const override { return int32_t(_points.size()); }
  Vector3P SelectionVertexPosition(int32_t i) const override { return _points[i].second; }
  int32_t FindSelectionPoint(const char *name) const override
  {
    for (size_t i = 0; i < _points.size(); i++)
      if (_points[i].first == name)
        return int32_t(i);
    return -1;
  }
};

TEST(IKAnimation, LoadsTheArmAndItsRestPose)
{
  ParamFile config;
  ASSERT_EQ(ParseConfigText(config,
                            "class CfgSkeletons { class Load { skeletonInherit = \"\"; isDiscrete = 0; "
                            "skeletonBones[] = {\"lshoulder\", \"\", \"larm\", \"lshoulder\", \"larmroll\", \"larm\", "
                            "\"lforearm\", \"larm\", \"lhand\", \"lforearm\", \"lfinger\", \"lhand\"}; }; };"
                            "class Man { leftArmToElbow[] = {\"LArm\", 1, \"LArmRoll\", 0.5, \"odd\"}; "
                            "leftArmFromElbow[] = {\"LForeArm\", 0.25, \"nobone\", 1}; leftHand[] = {\"LFinger\"}; "
                            "leftWrist = \"LHand\"; leftShoulder = \"LShoulder\"; "
                            "leftArmPoints[] = {\"ls\", \"le\", \"lh\", \"lw\"}; rightWrist = \"LHand\"; };"),
            0);
  Ref<Skeleton> skeleton = new Skeleton();
  skeleton->SetSource(new SkeletonSource((config >> "CfgSkeletons").GetEntry(), InternedString("Load")));
  IKMemoryLevel memory;
  memory._points = {{"ls", {0, 1.5f, 0}}, {"le", {0.3f, 1.5f, 0}}, {"lh", {0.3f, 1.5f, 2}}, {"lw", {0.6f, 1.5f, 0}}};

  IKHandAnimation left;
  left.Load(skeleton.GetRef(), &memory, 0, *(config >> "Man").GetEntry());
  EXPECT_EQ(std::vector<int32_t>(left._armBones.begin(), left._armBones.end()), (std::vector<int32_t>{1, 2, 3, -1}));
  EXPECT_EQ(std::vector<float>(left._weights.begin(), left._weights.end()),
            (std::vector<float>{1, 0.5f, 0.25f, 1}));
  EXPECT_EQ(left._lastUpperBone, 1);
  EXPECT_EQ(left._wristBone, 4);
  EXPECT_EQ(left._shoulderBone, 0);
  EXPECT_EQ(std::vector<int32_t>(left._handBones.begin(), left._handBones.end()), std::vector<int32_t>{5});
  EXPECT_TRUE(left._restPose);
  ExpectNear(left._elbowPoint, Vector3P(0.3f, 1.5f, 0), 1e-6f);
  ExpectNear(left._elbowHint, Vector3P(0, 0, 1), 1e-3f);
  EXPECT_NEAR(left._upperLength, 0.3f, 1e-3f);

  // The right arm has a wrist but no shoulder: no rest pose.
  IKHandAnimation right;
  right.Load(skeleton.GetRef(), &memory, 1, *(config >> "Man").GetEntry());
  EXPECT_EQ(right._wristBone, 4);
  EXPECT_FALSE(right._restPose);
  EXPECT_EQ(right._armBones.Size(), 0);
}

} // namespace IKAnimationTestFile
