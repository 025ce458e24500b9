// AIBrain, the mind of one person: its life state and the person it steers.
// Stand-in: only the life state and the person link; no unit, group or commands yet.
#pragma once

#include "core/Links.h"

#include <cstdint>

class Person;

class AIBrain : public RemoveLLinks
{
public:
  // Life states: 2 is dead; 0, 4 and 5 are the states in which the minimap may show.
  static constexpr int32_t LifeDead = 2;

  int32_t GetLifeState() const { return _lifeState; }
  void SetLifeState(int32_t state) { _lifeState = state; }
  // The person the brain steers, or null.
  Person *GetPerson() const;
  void SetPerson(Person *person);

private:
  int32_t _lifeState = 0;
  LLink<Person> _person;
};

class EntityAI;

// The vehicle in the world's vehicle lists whose respawn link names the brain, or null.
EntityAI *FindRespawnVehicle(AIBrain *brain);
