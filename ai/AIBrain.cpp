#include "ai/AIBrain.h"

#include "ai/AIGroup.h"
#include "objects/EntityAI.h"
#include "soldier/Person.h"
#include "world/World.h"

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

EntityAI *FindRespawnVehicle(AIBrain *brain)
{
  if (!brain || !GWorld)
    return nullptr;
  EntitiesDistributed &vehicles = GWorld->GetVehicles();
  for (int32_t level = 0; level < EntitiesDistributed::LevelCount; level++)
  {
    EntityList &list = vehicles[level];
    for (int32_t i = 0; i < list.Size(); i++)
    {
      EntityAI *vehicle = dynamic_cast<EntityAI *>(list[i]);
      if (vehicle && vehicle->GetRespawnBrain() == brain)
        return vehicle;
    }
  }
  return nullptr;
}
