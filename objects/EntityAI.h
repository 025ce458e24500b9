// EntityAI, the base of every entity that units can use or fight with: the AI brain that
// commands it, its radio channel and the notifications of its initialisation.
// Stand-in: no type, weapons, supply, user actions or event handlers yet.
#pragma once

#include "objects/Entity.h"
#include "sound/RadioChannel.h"

class AIBrain;

class EntityAI : public Entity
{
public:
  EntityAI() = default;
  ~EntityAI() override = default;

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
  LLink<AIBrain> _commander; // the commanding brain
  RadioChannel _radio;       // the vehicle channel
};

// The object as an EntityAI, or null when it is none.
EntityAI *CastToEntityAI(Object *object);
// The object as an Entity, or null when it is none.
Entity *CastToEntity(Object *object);
