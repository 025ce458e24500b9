#include "network/NetworkManager.h"

#include "app/CommandLine.h"
#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "core/GlobalAliveInterface.h"
#include "core/MemFunctions.h"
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
