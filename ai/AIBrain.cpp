#include "ai/AIBrain.h"

#include "ai/AICenter.h"
#include "ai/AIGroup.h"
#include "core/AppFrameFunctions.h"
#include "objects/EntityAI.h"
#include "soldier/Person.h"
#include "world/World.h"

#include <cstring>

namespace AIBrainFile
{
const char *const LifeStateNames[LifeStateCount] = {"ALIVE",          "DEAD",   "DEAD-RESPAWN",
                                                    "DEAD-SWITCHING", "ASLEEP", "UNCONSCIOUS"};
RoleLifeStateHook RoleHook = nullptr;
} // namespace AIBrainFile

const char *GetLifeStateName(int32_t state)
{
  return state >= 0 && state < LifeStateCount ? AIBrainFile::LifeStateNames[state] : nullptr;
}

int32_t FindLifeState(const char *name)
{
  for (int32_t i = 0; name && i < LifeStateCount; i++)
    if (std::strcmp(name, AIBrainFile::LifeStateNames[i]) == 0)
      return i;
  return -1;
}

void SetRoleLifeStateHook(RoleLifeStateHook hook) { AIBrainFile::RoleHook = hook; }

void AIBrain::SetLifeState(int32_t state)
{
  _lifeState = state;
  if (_roleIndex >= 0 && AIBrainFile::RoleHook)
    AIBrainFile::RoleHook(_roleIndex, state);
}

RadioChannel *AIBrain::GetRadioChannel(int32_t channel) const
{
  AIGroup *group = GetGroup();
  AICenter *center = group ? group->GetCenter() : nullptr;
  switch (channel)
  {
  case 0:
    return GWorld ? &GWorld->GetGlobalRadio() : nullptr;
  case 1:
    return center ? &center->GetSideChannel() : nullptr;
  case 2:
    return center ? &center->GetCommandChannel() : nullptr;
  case 3:
    return group ? &group->GetRadio() : nullptr;
  case 4:
  {
    EntityAI *vehicle = GetVehicleIn();
    return vehicle ? &vehicle->GetRadio() : nullptr;
  }
  case 5:
  {
    Person *person = GetPerson();
    return person ? person->GetDirectSpeechChannel(channel) : nullptr;
  }
  default:
    LogLine("Client: Bad radio channel %d", channel);
    return nullptr;
  }
}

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
