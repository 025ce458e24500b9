#include "network/NetworkManager.h"

#include "core/MemFunctions.h"
#include "network/NetLogger.h"
#include "network/transport/NetServer.h"
#include "network/transport/NetTransport.h"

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

namespace NetworkManagerFile
{
void PlayerCreated(int32_t player, bool local, uint8_t, const char *name, const char *, uint32_t, void *)
{
  NetLogLine("Srv: player %d '%s' created%s", player, name, local ? " (local)" : "");
}
void PlayerDestroyed(int32_t player, void *) { NetLogLine("Srv: player %d destroyed", player); }
void MessageReceived(int32_t player, const uint8_t *, uint32_t size, void *)
{
  NetLogLine("Srv: %u bytes from player %d dropped", size, player);
}
void SendFinished(uint32_t message, bool delivered, void *)
{
  NetLogLine("Srv: message %u %s", message, delivered ? "delivered" : "not delivered");
}
} // namespace NetworkManagerFile

bool NetworkManager::CreateTransportServer(const ParamEntry &settings, const RefString &hostname,
                                           const RefString &password, int32_t maxPlayers)
{
  if (_transportServer)
    return true;
  NetTranspServer *server = CreateNetServer(settings);
  server->ReloadParams(settings);
  NetVersionInfo version;
  if (!server->Init(hostname, password, maxPlayers, GetTransportGamePort(), 0, 0, version, false, NetApplicationMagic))
  {
    delete server;
    return false;
  }
  _transportServer = server;
  _server = true;
  return true;
}

void NetworkManager::Simulate()
{
  _steps++;
  if (!_transportServer)
    return;
  _transportServer->ProcessPlayerChanges(&NetworkManagerFile::PlayerCreated, &NetworkManagerFile::PlayerDestroyed,
                                         nullptr);
  _transportServer->ProcessReceivedMessages(&NetworkManagerFile::MessageReceived, nullptr);
  _transportServer->ProcessSendResults(&NetworkManagerFile::SendFinished, nullptr);
}

void NetworkManager::Shutdown()
{
  NetTranspServer *server = _transportServer;
  _transportServer = nullptr;
  _server = false;
  delete server;
  ShutdownTransport();
}
