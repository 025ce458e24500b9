// EntityAI, the base of every entity that units can use or fight with: its AI type, the AI
// brain that commands it, its radio channel and the notifications of its initialisation.
// Stand-in: no weapons, supply, user actions, event handlers or lights yet.
#pragma once

#include "objects/Entity.h"
#include "objects/EntityType.h"
#include "sound/RadioChannel.h"

class AIBrain;

class EntityAI : public Entity
{
public:
  // An entity of the type (may be null) with the object identifier id.
  explicit EntityAI(EntityAIType *type = nullptr, int32_t id = 0) : Entity(id), _type(type) {}

  // The entity's AI type, or null.
  EntityAIType *GetType() const { return _type.GetRef(); }

  // Called after the vehicle's init statements have run; nothing in the base (crewed
  // vehicles override it).
  virtual void AfterInitialisationNotification() {}
  // The after-init hook run when a mission has been built; nothing in the base.
  virtual void AfterInit() {}
  // Whether the entity can carry radio traffic for the units in it.
  virtual bool HasRadio() const { return true; }

  // The brain that commands the entity, or null.
  AIBrain *CommanderUnit() const;
  void SetCommanderUnit(AIBrain *brain);
  // The entity's own radio channel (heard by the units inside).
  RadioChannel &GetRadio() { return _radio; }

private:
  Ref<EntityAIType> _type;   // the entity's type
  LLink<AIBrain> _commander; // the commanding brain
  RadioChannel _radio;       // the vehicle channel
};

// The object as an EntityAI, or null when it is none.
EntityAI *CastToEntityAI(Object *object);
// The object as an Entity, or null when it is none.
Entity *CastToEntity(Object *object);
