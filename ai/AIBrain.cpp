#include "ai/AIBrain.h"

#include "objects/EntityAI.h"
#include "soldier/Person.h"
#include "world/World.h"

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
