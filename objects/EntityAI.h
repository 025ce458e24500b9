// EntityAI, the base of every entity that units can use or fight with, with its AI type.
// Stand-in: only its type; no weapons, supply, user actions, event handlers or lights yet.
#pragma once

#include "objects/Entity.h"
#include "objects/EntityType.h"

class EntityAI : public Entity
{
public:
  // An entity of the type (may be null) with the object identifier id.
  explicit EntityAI(EntityAIType *type, int32_t id = 0) : Entity(id), _type(type) {}

  // The entity's AI type, or null.
  EntityAIType *GetType() const { return _type.GetRef(); }

  // --- View camera hooks (camera switching and the camera-type transition) ---
  // The person commanding the entity (stand-in until brains exist: none).
  virtual Object *GetCommanderPerson() const { return nullptr; }
  // Whether the entity forces the person into its optics in camera type camType.
  virtual bool IsForcedOptics(const Object *person, int32_t camType) const
  {
    return (void)person, (void)camType, false;
  }
  // Whether the move between the two types runs as an optics transition.
  virtual bool IsOpticsTransition(const Object *person, int32_t to, int32_t from) const
  {
    return (void)person, (void)to, (void)from, false;
  }
  // Whether the two types may cross-fade.
  virtual bool CanBlendCameraTypes(const Object *person, int32_t to, int32_t from) const
  {
    return (void)person, (void)to, (void)from, true;
  }
  // Transitions per second between the two types.
  virtual float CameraTransitionSpeed(const Object *person, int32_t to, int32_t from) const
  {
    return (void)person, (void)to, (void)from, 1.5f;
  }
  // Told the progress of an optics transition.
  virtual void OnCameraTransition(const Object *person, int32_t to, int32_t from, float t)
  {
    (void)person, (void)to, (void)from, (void)t;
  }

private:
  Ref<EntityAIType> _type; // the entity's type
};
