#include "ai/AIBrain.h"

#include "ai/AIGroup.h"
#include "soldier/Person.h"

AIBrain::~AIBrain() = default;

bool AIBrain::IsAlive() const
{
  return _lifeState == LifeStateAlive || _lifeState == LifeStateAsleep || _lifeState == LifeStateUnconscious;
}

AIGroup *AIBrain::GetGroup() const { return _group.GetLink(); }

void AIBrain::SetGroup(AIGroup *group) { _group = group; }

bool AIBrain::IsGroupLeader() const
{
  AIGroup *group = _group.GetLink();
  return group && group->Leader() == this;
}

EntityAI *AIBrain::GetVehicleIn() const { return _vehicleIn.GetLink(); }

void AIBrain::SetVehicleIn(EntityAI *vehicle) { _vehicleIn = vehicle; }

Person *AIBrain::GetPerson() const { return _person.GetLink(); }

void AIBrain::SetPerson(Person *person) { _person = person; }
