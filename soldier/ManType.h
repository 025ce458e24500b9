// ManType, the type of soldiers: for now the two arms its soldiers bend towards the weapon in
// hand. Stand-in: only the arm definitions are read; the moves types, gear, the reference
// bone of each weapon kind and the other config values of a soldier type are not read yet.
#pragma once

#include "animation/IKAnimation.h"
#include "objects/EntityType.h"

#include <cstdint>

class LODShape;
class ParamEntry;

class ManType : public EntityAIType
{
public:
  // Sides of the arms.
  static constexpr int32_t LeftArm = 0;
  static constexpr int32_t RightArm = 1;

  explicit ManType(const char *name) : EntityAIType(name) {}

  // Reads both arms from cls once the type's model is known: their bones from the model's
  // skeleton (none without one), their rest poses from its memory level's points.
  void InitArms(LODShape &shape, const ParamEntry &cls);
  // The arm of side (LeftArm or RightArm).
  const IKHandAnimation &Arm(int32_t side) const { return _arms[side == RightArm ? 1 : 0]; }

private:
  IKHandAnimation _arms[2]; // left, right; empty until InitArms
};
