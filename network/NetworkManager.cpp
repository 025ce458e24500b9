#include "network/NetworkManager.h"

#include "core/MemFunctions.h"

namespace
{
constinit NoDestroy<NetworkManager> TheNetworkManager;
}

NetworkManager &GetNetworkManager() { return TheNetworkManager._value; }
