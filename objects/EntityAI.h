// EntityAI, an entity that units can use or fight with: vehicles and persons.
// Stand-in: only what the world's user-interface drawing reads: the commanding brain, the
// respawn link and flag, and the overlays the camera object draws (which draw nothing yet).
#pragma once

#include "core/Links.h"
#include "objects/Entity.h"

#include <cstdint>

class AIBrain;
class Person;

class EntityAI : public Entity
{
public:
  // The optics overlay for a camera type (INTERNAL 0 or GUNNER 1).
  virtual void DrawOpticsOverlay(int32_t cameraType) { (void)cameraType; }
  // The head-up instruments for the controlling person and the camera type.
  virtual void DrawInstruments(Person *person, int32_t cameraType) { (void)person, (void)cameraType; }
  // The entity as a person, or null.
  virtual Person *AsPerson() { return nullptr; }

  // The brain commanding the entity, or null.
  AIBrain *GetCommander() const { return _commander.GetLink(); }
  void SetCommander(AIBrain *brain);
  // The brain whose vehicle this is while it waits to respawn, or null.
  AIBrain *GetRespawnBrain() const { return _respawnBrain.GetLink(); }
  void SetRespawnBrain(AIBrain *brain);
  // Set when the vehicle has been handed to the network manager for respawn.
  bool _respawnRequested = false;

private:
  LLink<AIBrain> _commander;
  LLink<AIBrain> _respawnBrain;
};
