// What the owner of a moves state reads of it: the pose of its playing moves as a blend
// list, the velocity and relative speed range they carry the character at, how long the
// current move has run or still runs, and bone matrices, points and level matrices from a
// blend list.
#include "animation/AnimationContext.h"
#include "animation/MovesState.h"

#include <algorithm>

namespace MovesStatePoseFile
{

// Weights at or below this leave a slot out of the pose.
constexpr float SlotWeightEpsilon = 1e-6f;
// Speeds at or below this count as no speed.
constexpr float SpeedEpsilon = 1e-6f;
constexpr float NoSpeedLimit = 1000;

// The animation a slot plays, null when the slot has no move, its move no definition or
// the definition no animation.
AnimationRT *SlotAnimation(const MovesTypeBase &type, const MoveSlot &slot, const MoveInfoBase **info = nullptr)
{
  const MoveInfoBase *definition = slot._id >= 0 ? type.GetMoveInfo(slot._id) : nullptr;
  if (info)
    *info = definition;
  return definition ? definition->_animation.GetRef() : nullptr;
}

} // namespace MovesStatePoseFile

void MovesState::AddPose(const MovesTypeBase &type, AnimationRTWeights &weights, float maskFactor,
                         const BlendAnimSelections *mask)
{
  using namespace MovesStatePoseFile;
  struct
  {
    MoveSlot *_slot;
    float _weight;
  } slots[] = {{&_primaryMove, _primaryFactor}, {&_secondaryMove, 1 - _primaryFactor}};
  for (auto &[slot, weight] : slots)
  {
    if (!(weight > SlotWeightEpsilon))
      continue;
    const MoveInfoBase *info = nullptr;
    if (AnimationRT *animation = SlotAnimation(type, *slot, &info))
      animation->AddToWeights(weights, slot->_time, weight, maskFactor, mask, &slot->_phaseWindow, info);
  }
}

void MovesState::AddPointPose(const MovesTypeBase &type, AnimationRTWeights &weights) const
{
  using namespace MovesStatePoseFile;
  struct
  {
    const MoveSlot *_slot;
    float _weight;
  } slots[] = {{&_primaryMove, _primaryFactor}, {&_secondaryMove, 1 - _primaryFactor}};
  for (auto &[slot, weight] : slots)
  {
    if (!(weight > SlotWeightEpsilon))
      continue;
    if (AnimationRT *animation = SlotAnimation(type, *slot))
      animation->AddToWeights(weights, animation->_looped == 1 ? 0 : slot->_time, weight, 1, nullptr, nullptr,
                              nullptr);
  }
}

void MovesState::RequestPhases(const MovesTypeBase &type)
{
  using namespace MovesStatePoseFile;
  if (_primaryFactor > SlotWeightEpsilon)
    if (AnimationRT *animation = SlotAnimation(type, _primaryMove))
      animation->UpdateWindow(_primaryMove._phaseWindow, _primaryMove._time);
  if (1 - _primaryFactor > SlotWeightEpsilon)
    if (AnimationRT *animation = SlotAnimation(type, _secondaryMove))
      animation->UpdateWindow(_secondaryMove._phaseWindow, _secondaryMove._time);
}

bool MovesState::ArePhasesReady(const MovesTypeBase &type) const
{
  using namespace MovesStatePoseFile;
  if (_primaryFactor > SlotWeightEpsilon)
    if (AnimationRT *animation = SlotAnimation(type, _primaryMove))
      if (!animation->_phases.NextPhaseKnown(_primaryMove._phaseWindow))
        return false;
  if (1 - _primaryFactor > SlotWeightEpsilon)
    if (AnimationRT *animation = SlotAnimation(type, _secondaryMove))
      if (!animation->_phases.NextPhaseKnown(_secondaryMove._phaseWindow))
        return false;
  return true;
}

void MovesState::GetMoveVelocity(const MovesTypeBase &type, float &velocityX, float &velocityZ, float &speedMin,
                                 float &speedMax) const
{
  using namespace MovesStatePoseFile;
  velocityX = velocityZ = speedMin = 0;
  speedMax = NoSpeedLimit;
  const MoveInfoBase *primary = nullptr;
  AnimationRT *animation = SlotAnimation(type, _primaryMove, &primary);
  if (!animation)
    return;
  velocityX = -animation->_step.x * primary->_speed;
  velocityZ = -animation->_step.z * primary->_speed;
  speedMin = std::max(0.0f, primary->_relSpeedMin);
  speedMax = std::min(NoSpeedLimit, primary->_relSpeedMax);
  float f = _primaryFactor;
  const MoveInfoBase *secondary = nullptr;
  if (f < 1 - SlotWeightEpsilon)
    if (AnimationRT *other = SlotAnimation(type, _secondaryMove, &secondary))
    {
      velocityX = (1 - f) * (-other->_step.x * secondary->_speed) + f * velocityX;
      velocityZ = (1 - f) * (-other->_step.z * secondary->_speed) + f * velocityZ;
      speedMin = std::max(speedMin, secondary->_relSpeedMin);
      speedMax = std::min(speedMax, secondary->_relSpeedMax);
    }
}

float MovesState::GetRemainingTime(const MovesTypeBase &type) const
{
  const MoveInfoBase *info = _primaryMove._id >= 0 ? type.GetMoveInfo(_primaryMove._id) : nullptr;
  if (!info || !(info->_speed >= MovesStatePoseFile::SpeedEpsilon))
    return 0;
  return (1 - _primaryMove._time) / info->_speed;
}

float MovesState::GetElapsedTime(const MovesTypeBase &type) const
{
  const MoveSlot &slot = _primaryFactor > 0.5f ? _primaryMove : _secondaryMove;
  const MoveInfoBase *info = nullptr;
  if (!MovesStatePoseFile::SlotAnimation(type, slot, &info) || !(info->_speed > 0))
    return 0;
  return slot._time / info->_speed;
}

void GetMovesBoneMatrix(const AnimationRTWeights &weights, const MovesTypeBase &type, Matrix4P &m, int32_t b)
{
  const Skeleton *skeleton = type.GetSkeleton();
  if (b < 0 || !skeleton || b >= skeleton->NBones())
    return;
  m = M4Identity;
  weights.BoneModelMatrix(m, *skeleton, b);
  m.Orthonormalize();
}

Vector3P GetMovesAnimatedPoint(const AnimationRTWeights &weights, const MovesTypeBase &type, const ISkinLevel &level,
                               int32_t vertex)
{
  const Vector3P *positions = level.SkinPositions();
  if (vertex < 0 || !positions || vertex >= level.SkinVertexCount())
    return Vector3P();
  Vector3P point = positions[vertex];
  const VertexBoneRefs *refs = level.SkinBoneRefs();
  const Skeleton *skeleton = type.GetSkeleton();
  if (refs && refs[vertex]._count > 0 && weights._main.Size() > 0 && skeleton)
    weights.SkinPoint(point, *skeleton, level.SkinBones(), refs[vertex]);
  return point;
}

void GetMovesLevelMatrices(BoneMatrices &matrices, const ISkinLevel &level, const AnimationRTWeights &weights)
{
  SkinnedLevelBones bones = level.SkinBones();
  FillBoneMatrices(matrices, weights, bones);
  while (matrices.Size() < bones.NMatrices())
    matrices.Add(M4Identity);
}
