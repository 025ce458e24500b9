// AIBrain, the mind of one person: its life state, the group it belongs to and the vehicle
// it sits in.
// Stand-in: no movement state, commands, targets or knowledge yet.
#pragma once

#include "core/Links.h"

#include <cstdint>

class AIGroup;
class EntityAI;
class Person;

// Life states of a brain (the ones the world tells apart).
enum AIBrainLifeState : int32_t
{
  LifeStateAlive = 0,
  LifeStateDead = 2,
  LifeStateAsleep = 4,
  LifeStateUnconscious = 5,
};

class AIBrain : public RemoveLLinks
{
public:
  AIBrain() = default;
  ~AIBrain() override;

  // The life state.
  int32_t GetLifeState() const { return _lifeState; }
  void SetLifeState(int32_t state) { _lifeState = state; }
  // Whether the brain is alive: "ALIVE", "ASLEEP" or "UNCONSCIOUS".
  bool IsAlive() const;
  // The group, or null.
  AIGroup *GetGroup() const;
  void SetGroup(AIGroup *group);
  // Whether the brain leads its group.
  bool IsGroupLeader() const;
  // The vehicle the brain sits in, or null on foot.
  EntityAI *GetVehicleIn() const;
  void SetVehicleIn(EntityAI *vehicle);
  // The brain's person, or null.
  Person *GetPerson() const;
  void SetPerson(Person *person);

private:
  int32_t _lifeState = LifeStateAlive; // life state
  LLink<AIGroup> _group;               // the group
  LLink<EntityAI> _vehicleIn;          // the vehicle sat in
  LLink<Person> _person;               // the person
};
