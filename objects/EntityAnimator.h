// EntityAnimator, an entity without a model that runs the animations of another object
// (a building whose doors move) until they stop, then tells the object and deletes itself.
#pragma once

#include "objects/Entity.h"

class EntityAnimator : public Entity
{
public:
  // An animator of animated (may be null) with the next plain ID of the landscape and the
  // world's animator type.
  explicit EntityAnimator(Object *animated = nullptr);

  size_t SizeOf() const override { return sizeof(EntityAnimator); }
  bool IsKindOf(const std::type_info &type) const override
  {
    return type == typeid(EntityAnimator) || Entity::IsKindOf(type);
  }
  // Marks itself for deletion when the animated object is gone (or is no entity);
  // otherwise steps the object's animations, and once nothing moves any more tells the
  // object (OnAnimatorFinished), marks itself for deletion and lets the object go.
  void Simulate(float deltaT, int32_t &level) override;
  // The object whose animations run, or null once it is gone or let go.
  Object *GetAnimated() const { return _animated.GetLink(); }

private:
  LockedSoftLink<Object> _animated; // the object whose animations run
};
