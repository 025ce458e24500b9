#include "network/NetworkManager.h"

#include "core/MemFunctions.h"

namespace
{
constinit NoDestroy<NetworkManager> TheNetworkManager;
}

NetworkManager &GetNetworkManager() { return TheNetworkManager._value; }

bool NetworkManager::CreateObject(Object *object, bool)
{
  if (!object)
    return false;
  _createdObjects++;
  return true;
}

void NetworkManager::RegisterCenter(AICenter *center)
{
  if (center)
    _registeredCenters++;
}

void NetworkManager::SendVehicleInit(const VehicleInitMessage &) { _sentVehicleInits++; }
