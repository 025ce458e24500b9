#include "objects/CollisionInfo.h"

#include "objects/AmmoType.h"

void HitInfo::Init(const AmmoType *type, const Vector3P &position, const Vector3P &normal, const Vector3P &speedIn,
                   const Vector3P &speedOut)
{
  ammoType = type;
  hit = type ? type->_hit : 0.0f;
  indirectHit = type ? type->_indirectHit : 0.0f;
  indirectHitRange = type ? type->_indirectHitRange : 0.0f;
  explosive = type ? type->_explosive : 0.0f;
  pos = position;
  surfNormal = normal;
  inSpeed = speedIn;
  outSpeed = speedOut;
}
