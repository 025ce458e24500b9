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

private:
  Ref<EntityAIType> _type; // the entity's type
};
