#include "mission/ArcadeTemplate.h"

#include "ai/AICenter.h"
#include "network/VehicleInitMessage.h"
#include "objects/EntityAI.h"
#include "world/World.h"

void ArcadeTemplate::Clear()
{
  _groups.Clear();
  _emptyVehicles.Clear();
  _intel = ArcadeIntel();
  _hardMinViewDistance = 0;
}

const ArcadeUnitInfo *ArcadeTemplate::FindPlayerUnit() const
{
  auto isPlayer = [](const ArcadeUnitInfo &unit) { return unit._player >= 1 && unit._player <= 3; };
  for (const ArcadeGroupInfo &group : _groups)
    for (const ArcadeUnitInfo &unit : group._units)
      if (isPlayer(unit))
        return &unit;
  for (const ArcadeUnitInfo &vehicle : _emptyVehicles)
    if (isPlayer(vehicle))
      return &vehicle;
  return nullptr;
}

bool ArcadeTemplate::HasGroupOfSide(int32_t side) const
{
  for (const ArcadeGroupInfo &group : _groups)
    if (group._side == side)
      return true;
  return false;
}

int32_t ArcadeTemplate::NUnits() const
{
  int32_t count = 0;
  for (const ArcadeGroupInfo &group : _groups)
    count += group._units.Size();
  return count;
}

Ref<AICenter> ArcadeTemplate::CreateCenter(int32_t side, int32_t creationMode) const
{
  if (creationMode != 3 && !HasGroupOfSide(side))
    return Ref<AICenter>();
  Ref<AICenter> center(new AICenter(side, creationMode));
  center->SetNetworkGame(creationMode == 3);
  return center;
}

void ArcadeTemplate::CreateEmptyVehicles(AutoArray<VehicleInitMessage> &inits, int32_t) const
{
  if (!GWorld)
    return;
  for (const ArcadeUnitInfo &info : _emptyVehicles)
  {
    Ref<EntityAI> vehicle(new EntityAI());
    vehicle->SetPosition(info._position);
    GWorld->AddVehicle(vehicle.GetRef());
    if (info._init.GetLength() > 0)
      inits.Add(VehicleInitMessage(vehicle.GetRef(), info._init));
  }
}
