#include "objects/EntityFSMFunctions.h"

float EntityFSMConditionFalse(const Entity *, const float *, int32_t) { return 0.0f; }

float EntityFSMConditionConst(const Entity *, const float *params, int32_t count)
{
  return count > 0 && params ? params[0] : 0.0f;
}

void EntityFSMCreateFSMLeave(Entity *, const float *, int32_t) {}

void EntityFSMDeleteFSMLeave(Entity *, const float *, int32_t) {}
