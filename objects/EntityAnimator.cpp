#include "objects/EntityAnimator.h"

#include "landscape/Landscape.h"
#include "world/World.h"

namespace
{
// The identifiers of a new animator: the landscape's next plain ID and that plus 1 as its
// ObjectId; none without a landscape.
ObjectIdPair NewAnimatorIds()
{
  if (!GLandscape)
    return ObjectIdPair{};
  int32_t id = GLandscape->NewPlainId();
  return ObjectIdPair{id, id + 1};
}
} // namespace

EntityAnimator::EntityAnimator(Object *animated)
    : Entity(nullptr, GWorld ? GWorld->GetAnimatorType() : nullptr, NewAnimatorIds(), true), _animated(animated)
{
}

void EntityAnimator::Simulate(float deltaT, int32_t &level)
{
  Entity *entity = CastToEntity(_animated.GetLink());
  if (!entity)
  {
    SetDelete();
    return;
  }
  if (entity->SimulateAnimations(deltaT, level))
    return;
  entity->OnAnimatorFinished();
  SetDelete();
  _animated = LockedSoftLink<Object>();
}
