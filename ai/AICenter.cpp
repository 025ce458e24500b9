#include "ai/AICenter.h"

#include "core/AppFrameFunctions.h"
#include "mission/ArcadeTemplate.h"
#include "network/VehicleInitMessage.h"
#include "soldier/Person.h"
#include "world/World.h"

void AICenter::InitFromTemplate(const ArcadeTemplate &mission, AutoArray<VehicleInitMessage> &inits)
{
  for (const ArcadeGroupInfo &info : mission._groups)
  {
    if (info._side != _side)
      continue;
    Ref<AIGroup> group(new AIGroup());
    group->SetCenter(this);
    _groups.Add(group);
    for (const ArcadeUnitInfo &unitInfo : info._units)
    {
      Ref<Person> person(new Person());
      person->SetPosition(unitInfo._position);
      Ref<AIBrain> brain(new AIBrain());
      brain->SetPerson(person.GetRef());
      person->SetBrain(brain.GetRef());
      person->SetCommanderUnit(brain.GetRef());
      group->AddUnit(brain.GetRef());
      if (GWorld)
        GWorld->AddVehicle(person.GetRef());
      if (unitInfo._init.GetLength() > 0)
        inits.Add(VehicleInitMessage(person.GetRef(), unitInfo._init));
    }
  }
  if (!AssertValid())
    LogLine("%s", "Structure invalid after init");
}

bool AICenter::AssertValid() const
{
  for (const Ref<AIGroup> &group : _groups)
  {
    if (!group)
      continue;
    if (group->GetCenter() != this)
      return false;
    for (int32_t i = 0; i < group->NUnits(); i++)
      if (!group->GetUnit(i) || group->GetUnit(i)->GetGroup() != group.GetRef())
        return false;
  }
  return true;
}
