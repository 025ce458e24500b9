// Arm IK: a two-bone solver that bends an arm of a posed level so that its wrist lands on a
// target, with the twist spread over the arm bones by weight (IKEngine); the arm read from
// a character's config (IKAnimation); and the wrist target and finger pose a caller gives,
// here from the phase 0 of a keyframe animation (AnimationRTIKParam).
#pragma once

#include "animation/AnimationRT.h"
#include "core/AutoArray.h"
#include "core/Matrix4P.h"
#include "core/Vector3P.h"

#include <cstdint>

class ISelectionLevel;
class ParamEntry;

// The rest pose of an arm and the solver.
class IKEngine
{
public:
  virtual ~IKEngine() = default;

  // Sets the rest pose: the three joints, the unit elbow hint (towards the inner side of
  // the bend), the last upper-arm bone of the arm bone list and one weight per arm bone.
  void Init(const Vector3P &shoulder, const Vector3P &elbow, const Vector3P &wrist, const Vector3P &elbowHint,
            int32_t lastUpperBone, const AutoArray<float> &weights);
  // Bends the arm: bones holds the current matrix of every arm bone (changed in place),
  // shoulder the current shoulder matrix, target the transform the wrist must take; a
  // factor of 1 or more replaces the matrices, less blends towards them. An arm of no
  // reach, or one whose elbow cannot be placed, is left as animated.
  void Solve(AutoArray<Matrix4P> &bones, const Matrix4P &shoulder, const Matrix4P &target, float factor) const;

  float _upperLength = 0;      // shoulder to elbow at rest (metres)
  float _forearmLength = 0;    // elbow to wrist at rest (metres)
  Vector3P _shoulderPoint;     // rest positions of the joints
  Vector3P _elbowPoint;
  Vector3P _wristPoint;
  Vector3P _elbowHint;         // unit; towards the inner side of the bend
  int32_t _lastUpperBone = -1; // the bones after it are the forearm's
  AutoArray<float> _weights;   // one per arm bone
  Matrix4P _invUpperRest = M4Identity;
  Matrix4P _invForearmRest = M4Identity;
};

// What a caller supplies: where the wrist goes and how the fingers are posed.
class IKAnimationParam
{
public:
  virtual ~IKAnimationParam() = default;
  // The transform the wrist must take in the pose.
  virtual Matrix4P GetWristTarget(const BoneMatrices &pose, const SkinnedLevelBones &level, int32_t wristBone) = 0;
  // Writes the hand bones' matrices from the wrist's target transform.
  virtual void PoseHand(BoneMatrices &pose, const SkinnedLevelBones &level, const Matrix4P &target,
                        int32_t wristBone, const AutoArray<int32_t> &handBones, float factor) = 0;
};

// One arm of a character read from its config class.
class IKAnimation : public IKEngine
{
public:
  // Reads the arm of side (0 left, 1 right) from cls: its bones looked up in skeleton (-1
  // for names it lacks, all -1 without skeleton) and, when shoulder and wrist are found,
  // the rest pose from the memory points of memoryLevel (the origin for a missing one).
  void Load(const Skeleton *skeleton, const ISelectionLevel *memoryLevel, int32_t side, const ParamEntry &cls);
  // Bends the arm in pose (one matrix per palette entry of level) towards param's wrist
  // target and poses the hand. An arm without rest pose, without upper-arm bones or with a
  // bone the level does not use changes nothing.
  void Apply(BoneMatrices &pose, const SkinnedLevelBones &level, float factor, IKAnimationParam &param) const;

  AutoArray<int32_t> _armBones;  // upper-arm bones first, then forearm bones; -1 unknown
  int32_t _wristBone = -1;
  int32_t _shoulderBone = -1;
  AutoArray<int32_t> _handBones;
  bool _restPose = false;        // the rest pose was set by Load
};

// The arm class a character type holds, one per side.
class IKHandAnimation : public IKAnimation
{
};

// Wrist target and hand pose from a keyframe animation at phase 0, relative to a reference
// bone of the pose (for a soldier: the weapon's hand animation and the bone carrying it).
class AnimationRTIKParam : public IKAnimationParam
{
public:
  AnimationRTIKParam(AnimationRT *animation, int32_t referenceBone)
      : _animation(animation), _referenceBone(referenceBone)
  {
  }
  Matrix4P GetWristTarget(const BoneMatrices &pose, const SkinnedLevelBones &level, int32_t wristBone) override;
  void PoseHand(BoneMatrices &pose, const SkinnedLevelBones &level, const Matrix4P &target, int32_t wristBone,
                const AutoArray<int32_t> &handBones, float factor) override;

  Ref<AnimationRT> _animation;
  int32_t _referenceBone = -1;
};
