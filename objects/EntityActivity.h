// EntityActivity, a long-running activity an entity performs (getting in, handling gear):
// the entity steps its activities in order with its slow step and drops each one that ends.
#pragma once

#include "core/RefCount.h"

#include <cstdint>

class Entity;

class EntityActivity : public RefCount
{
public:
  // One step of deltaT seconds of entity at importance (0 most important .. 3); true while
  // the activity goes on, false once it has ended.
  virtual bool Simulate(Entity *entity, float deltaT, int32_t importance) = 0;
};
