// The soldier's arms: the type reads both arms from its config class with the rest poses
// from its model's memory points, and the soldier bends the arms it is asked to towards the
// weapon's hand animation, leaving the pose alone when nothing asks for it.
#include "animation/Skeleton.h"
#include "config/ParamFile.h"
#include "shapes/LODShape.h"
#include "soldier/ManType.h"
#include "soldier/Person.h"
#include "tests/support/ConfigText.h"
#include "tests/support/ShapeBuilder.h"

#include <gtest/gtest.h>

#include <string>

namespace ManTypeTestFile
{

Matrix4P Moved(float x, float y, float z) { return Matrix4P(M3Identity, Vector3P(x, y, z)); }

// Bones: 0 lshoulder, 1 larm, 2 lforearm, 3 lhand, 4 lfinger, 5 rshoulder, 6 rarm,
// 7 rforearm, 8 rhand, 9 weapon. Both arms rest along x from the origin (elbow at 1, wrist
// at 2) and bend towards +z. The level's palette stands for every bone in order.
class ManArms : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_EQ(ParseConfigText(_config,
                              "class CfgSkeletons { class Man { skeletonInherit = \"\"; isDiscrete = 0; "
                              "skeletonBones[] = {\"lshoulder\", \"\", \"larm\", \"lshoulder\", \"lforearm\", "
                              "\"larm\", \"lhand\", \"lforearm\", \"lfinger\", \"lhand\", \"rshoulder\", \"\", "
                              "\"rarm\", \"rshoulder\", \"rforearm\", \"rarm\", \"rhand\", \"rforearm\", "
                              "\"weapon\", \"\"}; }; };"
                              "class Soldier { leftArmToElbow[] = {\"LArm\", 1}; leftArmFromElbow[] = "
                              "{\"LForeArm\", 0}; leftHand[] = {\"LFinger\"}; leftWrist = \"LHand\"; "
                              "leftShoulder = \"LShoulder\"; leftArmPoints[] = {\"s\", \"e\", \"h\", \"w\"}; "
                              "rightArmToElbow[] = {\"RArm\", 1}; rightArmFromElbow[] = {\"RForeArm\", 0}; "
                              "rightHand[] = {}; rightWrist = \"RHand\"; rightShoulder = \"RShoulder\"; "
                              "rightArmPoints[] = {\"s\", \"e\", \"h\", \"w\"}; };"),
              0);
    _skeleton = new Skeleton();
    _skeleton->SetSource(new SkeletonSource((_config >> "CfgSkeletons").GetEntry(), InternedString("Man")));
    ASSERT_EQ(_skeleton->NBones(), 10);
    _shape = new LODShapeWithShadow();
    _shape->_skeleton = _skeleton;
    Ref<Shape> memory = new Shape();
    ShapeFixtureBuild(*memory, {Vector3P(0, 0, 0), Vector3P(1, 0, 0), Vector3P(1, 0, 1), Vector3P(2, 0, 0)}, {});
    const char *names[] = {"s", "e", "h", "w"};
    for (int16_t i = 0; i < 4; i++)
    {
      NamedSelection::PointEntry point{i, 255};
      memory->AddNamedSel(NamedSelection(names[i], &point, 1, nullptr, 0));
    }
    _shape->AddLevel(memory.GetRef(), 1e15f);
    _shape->FindSpecialLevels();

    for (int32_t b = 0; b < 10; b++)
    {
      _palette.Add(b);
      _bonePalette.Append().Add(b);
    }
    ResetPose();

    // The hand animation's phase 0 holds the weapon 1 above the wrists.
    _hand = new AnimationRT();
    _hand->_skeleton = _skeleton;
    _hand->_nPhases = 1;
    _hand->_loadCount = 1;
    _hand->_looped = 0;
    _hand->_phases._hasPhase0 = true;
    _hand->_phases._count = 1;
    _hand->_phaseTimes.Add(0);
    for (int32_t b = 0; b < 10; b++)
    {
      _hand->_boneMap.Add(b);
      _hand->_phases._phase0._bones.Append().FromMatrix(b == 9 ? Moved(0, 1, 0) : M4Identity);
    }
  }

  void ResetPose()
  {
    _pose.Resize(_palette.Size());
    for (Matrix4P &m : _pose)
      m = M4Identity;
    // The weapon is carried to (-1, 1, 0): the wrists' target is (-1, 0, 0) from rest.
    _pose[9] = Moved(-1, 1, 0);
  }
  SkinnedLevelBones Level() const { return SkinnedLevelBones{_palette, _bonePalette, _counts, _order}; }

  ParamFile _config;
  Ref<Skeleton> _skeleton;
  Ref<LODShapeWithShadow> _shape;
  Ref<AnimationRT> _hand;
  AutoArray<int32_t> _palette;
  AutoArray<AutoArray<int32_t>> _bonePalette;
  AutoArray<uint8_t> _counts;
  AutoArray<int32_t> _order;
  BoneMatrices _pose;
};

TEST_F(ManArms, TheTypeReadsBothArmsAndTheSoldierBendsThoseAskedFor)
{
  ManType type("Soldier");
  type.InitArms(*_shape, *(_config >> "Soldier").GetEntry());
  const IKHandAnimation &left = type.Arm(ManType::LeftArm), &right = type.Arm(ManType::RightArm);
  EXPECT_TRUE(left._restPose && right._restPose);
  EXPECT_EQ(std::vector<int32_t>(left._armBones.begin(), left._armBones.end()), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(std::vector<int32_t>(right._armBones.begin(), right._armBones.end()), (std::vector<int32_t>{6, 7}));
  EXPECT_EQ(left._wristBone, 3);
  EXPECT_EQ(right._shoulderBone, 5);
  EXPECT_NEAR(left._forearmLength, 1, 1e-4f);

  Person soldier;
  struct Case
  {
    const char *_what;
    float _left, _right;
    bool _hand;         // the weapon has a hand animation
    int32_t _reference; // the bone carrying the weapon
    bool _leftMoves, _rightMoves;
  } cases[] = {
      {"both arms", 1, 1, true, 9, true, true},
      {"left arm only", 1, 0, true, 9, true, false},
      {"right arm only", -1, 0.5f, true, 9, false, true},
      {"no factor", 0, 0, true, 9, false, false},
      {"no hand animation", 1, 1, false, 9, false, false},
      {"no reference bone", 1, 1, true, -1, false, false},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c._what);
    ResetPose();
    soldier.ApplyArmIK(type, _pose, Level(), c._left, c._right, c._hand ? _hand.GetRef() : nullptr, c._reference);
    // A bent arm's wrist leaves the rest pose towards (-1, 0, 0); its elbow leaves the axis.
    for (int32_t wrist : {3, 8})
    {
      bool moves = wrist == 3 ? c._leftMoves : c._rightMoves;
      Vector3P p = _pose[wrist] * Vector3P(2, 0, 0);
      Vector3P elbow = _pose[wrist - 2] * Vector3P(1, 0, 0);
      if (moves)
      {
        float expectedX = wrist == 3 || c._right >= 1 ? 1.0f : 1.5f; // the right arm at half factor
        EXPECT_NEAR(p.x, expectedX, 1e-3f) << wrist;
        EXPECT_GT(std::abs(elbow.z), 0.1f) << wrist;
      }
      else
      {
        EXPECT_EQ(p.x, 2.0f) << wrist;
        EXPECT_EQ(elbow.z, 0.0f) << wrist;
      }
    }
  }
}

} // namespace ManTypeTestFile
