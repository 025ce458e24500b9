// EntityAI, the base of every entity that units can use or fight with: its AI type, the AI
// brain that commands it, its radio channel and the notifications of its initialisation.
// Stand-in: no weapons, supply, user actions, event handlers or lights yet; the overlays the
// camera object draws draw nothing yet.
#pragma once

#include "objects/Entity.h"
#include "objects/EntityType.h"
#include "objects/WeaponsState.h"
#include "sound/RadioChannel.h"

class AIBrain;
class Person;

class EntityAI : public Entity
{
public:
  // An entity of the type (may be null) with the object identifier id.
  explicit EntityAI(EntityAIType *type = nullptr, int32_t id = 0) : Entity(type, id) {}

  // The entity's AI type, or null (an EntityAI is only ever made with an AI type).
  EntityAIType *GetType() const { return static_cast<EntityAIType *>(GetEntityType()); }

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
  // The entity's own weapons state; a turret keeps its own (Turret::GetWeaponsState).
  WeaponsState &GetWeaponsState() { return _weaponsState; }

  // The optics overlay for a camera type (INTERNAL 0 or GUNNER 1).
  virtual void DrawOpticsOverlay(int32_t cameraType) { (void)cameraType; }
  // The head-up instruments for the controlling person and the camera type.
  virtual void DrawInstruments(Person *person, int32_t cameraType) { (void)person, (void)cameraType; }
  // The entity as a person, or null.
  virtual Person *AsPerson() { return nullptr; }
  // The brain whose vehicle this is while it waits to respawn, or null.
  AIBrain *GetRespawnBrain() const;
  void SetRespawnBrain(AIBrain *brain);
  // Set when the vehicle has been handed to the network manager for respawn.
  bool _respawnRequested = false;
  // Set by parked vehicles and doors until something controls them: collision tests that
  // skip static objects pass over them too.
  uint8_t _held = 0;
  // --- View camera hooks (camera switching and the camera-type transition) ---
  // The person commanding the entity (stand-in until brains exist: none).
  // An AI-capable entity draws the eye more than a plain one (its type's and name's
  // additions come with the types that carry them).
  float GetFocusInterest() const override { return 4.0f; }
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
  LLink<AIBrain> _commander;    // the commanding brain
  LLink<AIBrain> _respawnBrain; // the brain waiting to respawn in it
  RadioChannel _radio;          // the vehicle channel
  WeaponsState _weaponsState;   // weapons, magazines and the selected weapon
};

// The object as an EntityAI, or null when it is none.
EntityAI *CastToEntityAI(Object *object);
