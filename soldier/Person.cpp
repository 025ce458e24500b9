#include "soldier/Person.h"

#include "ai/AIBrain.h"
#include "soldier/ManType.h"
#include "world/World.h"

AIBrain *Person::Brain() const { return _brain.GetLink(); }

void Person::SetBrain(AIBrain *brain) { _brain = brain; }

bool Person::IsPlayer() const
{
  return _remotePlayer != NoPlayer || (GWorld && GWorld->GetRealPlayer() == this);
}

void Person::ApplyArmIK(const ManType &type, BoneMatrices &pose, const SkinnedLevelBones &level, float leftFactor,
                        float rightFactor, AnimationRT *handAnimation, int32_t referenceBone) const
{
  if ((leftFactor <= 0 && rightFactor <= 0) || !handAnimation || referenceBone < 0)
    return;
  AnimationRTIKParam param(handAnimation, referenceBone);
  if (leftFactor > 0)
    type.Arm(ManType::LeftArm).Apply(pose, level, leftFactor, param);
  if (rightFactor > 0)
    type.Arm(ManType::RightArm).Apply(pose, level, rightFactor, param);
}
