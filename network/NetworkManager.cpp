#include "network/NetworkManager.h"

#include "app/CommandLine.h"
#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "core/GlobalAliveInterface.h"
#include "core/MemFunctions.h"
#include "network/NetLogger.h"
#include "network/transport/NetServer.h"
#include "network/transport/NetTransport.h"
#include "network/NetworkLimits.h"
#include "network/formats/MessageFormats.h"
#include "script/GameDataNamespace.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
constinit NoDestroy<NetworkManager> TheNetworkManager;
}

NetworkManager &GetNetworkManager() { return TheNetworkManager._value; }

RefString NetworkManager::GetLocalPlayerName() const { return GetOptions()._playerName; }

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

namespace
{

// The largest payload of one transport message with the default "maxPacketSize".
constexpr int32_t NetworkManagerGuaranteedThreshold = 1490 - 52;
// The port of a remote host whose entry names none.
constexpr int32_t NetworkManagerDefaultHostPort = 2302;

void NetworkManagerKeepAliveCallback() { GetNetworkManager().KeepAlive(); }

// Builds the formats and starts the keep-alive step: what both initialisations do first.
bool NetworkManagerInitCommon(NetworkManager &manager)
{
  bool built = BuildMessageFormats();
  if (!built)
    LogLine("%s", "Network message formats cannot be bound to their data classes");
  ClampMessageSizeLimits(GetNetworkLimits(), NetworkManagerGuaranteedThreshold);
  manager.KeepAlive();
  GlobalAliveAddCallback(NetworkManagerKeepAliveCallback);
  return built;
}

} // namespace

bool NetworkManager::Init(const RefString &address, int32_t port, bool startSearch)
{
  (void)startSearch;
  bool ok = NetworkManagerInitCommon(*this);
  _sessionAddress = address;
  _sessionPort = port;
  ReadRemoteHosts("hosts.txt");
  return ok;
}

bool NetworkManager::InitWithoutEnumeration() { return NetworkManagerInitCommon(*this); }

bool NetworkManager::InitForServer()
{
  if (!GetGamertag().IsEmpty())
    return InitWithoutEnumeration();
  return Init(RefString(), GetNetworkPort(), false);
}

void NetworkManager::KeepAlive()
{
  // The step may send, and a send runs the keep-alive interface again.
  if (_keepAliveRunning)
    return;
  _keepAliveRunning = true;
  _keepAliveRunning = false;
}

void NetworkManager::ReadRemoteHosts(const char *fileName)
{
  // The namespace outlives the config, whose evaluator refers to it.
  GameDataNamespace space(nullptr, "", false, true);
  ParamFile hosts;
  int32_t result = hosts.Parse(fileName, nullptr, nullptr, &space);
  if (result != 0)
    hosts.Clear();
  int32_t count = hosts.GetEntryCount();
  _remoteHosts.Resize(count);
  for (int32_t i = 0; i < count; i++)
  {
    ParamEntryHandle entry = hosts.GetEntry(i);
    RemoteHost &host = _remoteHosts[i];
    host.name = RefString(entry->GetName());
    RefString value = entry->GetValueString();
    const char *text = value.Text();
    const char *colon = std::strrchr(text, ':');
    if (!colon)
    {
      host.address = value;
      host.port = NetworkManagerDefaultHostPort;
      continue;
    }
    host.address = RefString::FromChars(text, int32_t(colon - text));
    // The port is read as a decimal number; text without digits gives 0, and a number
    // beyond 32 bits saturates instead of wrapping.
    long number = std::strtol(colon + 1, nullptr, 10);
    host.port = int32_t(number < INT32_MIN ? INT32_MIN : number > INT32_MAX ? INT32_MAX : number);
  }
}
