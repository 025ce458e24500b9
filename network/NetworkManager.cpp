#include "network/NetworkManager.h"

#include "app/CommandLine.h"
#include "app/SettingsFile.h"
#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "config/stringtable/Stringtable.h"
#include "core/AppFrameFunctions.h"
#include "core/GlobalAliveInterface.h"
#include "core/MemFunctions.h"
#include "core/Progress.h"
#include "core/TimeFunctions.h"
#include "ai/AIBrain.h"
#include "network/NetworkClient.h"
#include "network/NetworkLimits.h"
#include "network/NetworkServerComponent.h"
#include "network/formats/MessageFormats.h"
#include "network/matchmaking/MatchmakingKit.h"
#include "network/transport/NetLogger.h"
#include "network/transport/NetServer.h"
#include "network/transport/NetSessionEnum.h"
#include "network/transport/NetSocket.h"
#include "network/transport/NetTransport.h"
#include "network/voice/VoNSystem.h"
#include "script/GameDataNamespace.h"
#include "world/World.h"

#include <arpa/inet.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
constinit NoDestroy<NetworkManager> TheNetworkManager;
}

NetworkManager &GetNetworkManager() { return TheNetworkManager._value; }

RefString NetworkManager::GetLocalPlayerName() const
{
  return _client ? _client->GetPlayerName() : GetOptions()._playerName;
}

bool NetworkManager::IsConnectionLost() const { return _client && _client->IsConnectionLost(); }

NetTranspServer *NetworkManager::GetTransportServer() const
{
  return _serverComponent ? _serverComponent->GetTransportServer() : nullptr;
}

void NetworkManager::SendVehicleInit(const VehicleInitMessage &) { _sentVehicleInits++; }

namespace
{

// The largest payload of one transport message with the default "maxPacketSize".
constexpr int32_t NetworkManagerGuaranteedThreshold = 1490 - 52;
// The port of a remote host whose entry names none.
constexpr int32_t NetworkManagerDefaultHostPort = 2302;

// Milliseconds after which a running enumeration starts again (compared in whole
// milliseconds: 3000 ms times a float 0.001 would already count as more than 3 s).
constexpr int32_t NetworkManagerEnumerationRestart = 3000;
// Milliseconds after which an unrefreshed voice-chat state switches voice off.
constexpr int32_t NetworkManagerVoiceChatTimeout = 1000;
// Milliseconds WaitForSession waits for answers before it asks again.
constexpr uint32_t NetworkManagerSessionWait = 2501;

void NetworkManagerKeepAliveCallback() { GetNetworkManager().KeepAlive(); }

NetworkClient *NetworkManagerLocalClient(NetworkManager &manager, NetworkServer *server)
{
  return new NetworkClient(&manager, server);
}

// Builds the formats and starts the keep-alive step: what both initialisations do first.
bool NetworkManagerInitCommon(NetworkManager &manager)
{
  bool built = BuildMessageFormats();
  if (!built)
    LogLine("%s", "Network message formats cannot be bound to their data classes");
  ClampMessageSizeLimits(GetNetworkLimits(), NetworkManagerGuaranteedThreshold);
  manager.KeepAlive();
  NetworkManager::InstallRoleLifeStateHook();
  GlobalAliveAddCallback(NetworkManagerKeepAliveCallback);
  return built;
}

} // namespace

bool NetworkManager::Init(const RefString &address, int32_t port, bool startSearch)
{
  bool ok = NetworkManagerInitCommon(*this);
  LoadIndicatorResources("RscPendingInvitation");
  _sessionAddress = address;
  _sessionPort = port;
  ParamFile settings;
  ParseSettingsFile(settings);
  GetNetPool();
  NetTranspSessionEnum *sessionEnum =
      _sessionEnumFactory ? _sessionEnumFactory(settings) : CreateNetSessionEnum(settings);
  delete _sessionEnum;
  _sessionEnum = sessionEnum;
  if (!_sessionEnum || !_sessionEnum->Init(NetApplicationMagic))
  {
    delete _sessionEnum;
    _sessionEnum = nullptr;
    return false;
  }
  ReadRemoteHosts("hosts.txt");
  if (startSearch)
    return StartEnumeration() && ok;
  return ok;
}

bool NetworkManager::InitWithoutEnumeration()
{
  bool ok = NetworkManagerInitCommon(*this);
  GetNetPool();
  return ok;
}

bool NetworkManager::StartEnumeration()
{
  if (!_sessionEnum)
    return true;
  _enumerationStart = GGameClockMs;
  if (!_sessionAddress.IsEmpty())
    return _sessionEnum->StartSearch(_sessionAddress, _sessionPort, nullptr);
  AutoArray<SessionSearchHost> hosts;
  for (const RemoteHost &host : _remoteHosts)
  {
    SessionSearchHost &entry = hosts.Append();
    entry._host = host.address;
    entry._port = host.port;
  }
  return _sessionEnum->StartSearch(_sessionAddress, _sessionPort, &hosts);
}

bool NetworkManager::WaitForSession()
{
  // Without an enumerator nothing can ever be found: say so at once instead of waiting.
  if (!_sessionEnum)
    return false;
  for (;;)
  {
    StartEnumeration();
    uint32_t start = GetTickCountMs();
    while (GetTickCountMs() - start < NetworkManagerSessionWait)
    {
      if (_sessionEnum->GetSessionCount() > 0)
      {
        _sessionEnum->StopSearch();
        return true;
      }
      SleepMs(100);
      GlobalAlive();
    }
  }
}

void NetworkManager::LoadIndicatorResources(const char *className)
{
  ParamEntryHandle cls = GetGameConfig().FindEntry(className);
  if (!cls || !cls->IsClass())
    return;
  static const char *const rectangle[4] = {"x", "y", "w", "h"};
  for (int32_t i = 0; i < 4; i++)
    if (ParamEntryHandle entry = cls->FindEntry(rectangle[i]))
      _indicator[i] = entry->GetFloat();
  static const char *const pictures[4] = {"textureConnectionQualityPoor", "textureConnectionQualityBad",
                                          "textureDesyncLow", "textureDesyncHigh"};
  for (int32_t i = 0; i < 4; i++)
    if (ParamEntryHandle entry = cls->FindEntry(pictures[i]))
      _indicatorPictures[i] = entry->GetValue();
  if (!cls->FindEntry(pictures[2]) || !cls->FindEntry(pictures[3]))
  {
    _indicatorPictures[2] = _indicatorPictures[0];
    _indicatorPictures[3] = _indicatorPictures[1];
  }
}

bool NetworkManager::CreateServer(const RefString &sessionName, const RefString &password, int32_t maxPlayers,
                                  bool notPublic, int32_t port, bool loadConfig, const RefString &configName,
                                  const ParamFile *parsed)
{
  if (_sessionEnum)
    _sessionEnum->StopSearch();
  Ref<Progress> progress = StartProgress(FindStringKey("STR_CREATE_SERVER"), "");
  SetServerPort(port);
  GameDataNamespace space(nullptr, "", false, true);
  ParamFile own;
  if (!parsed && !configName.IsEmpty() && own.Parse(configName.Text(), nullptr, nullptr, &space) != 0)
    own.Clear();
  const ParamFile &config = parsed ? *parsed : own;
  // Without a session name the session is announced under the config's "hostname", and
  // under the machine's host name when that is empty.
  RefString session = sessionName;
  if (session.IsEmpty())
  {
    if (ParamEntryHandle hostname = config.FindEntry("hostname"))
      session = hostname->GetValue();
    char machine[256];
    if (session.IsEmpty() && GetLocalHostName(machine, sizeof machine))
      session = RefString(machine);
  }
  delete _serverComponent;
  _serverComponent = _serverFactory ? _serverFactory(*this, session, password, maxPlayers, port)
                                    : new NetworkServer(this, session, password, maxPlayers, port);
  Progress::Refresh();
  if (!_serverComponent)
  {
    StartEnumeration();
    FinishProgress(progress.GetRef());
    return false;
  }
  if (!_serverComponent->GetTransportServer())
  {
    DestroyComponents(false);
    StartEnumeration();
    FinishProgress(progress.GetRef());
    return false;
  }
  char address[512];
  if (!_serverComponent->GetTransportAddress(address, sizeof address))
  {
    DestroyComponents(false);
    StartEnumeration();
    FinishProgress(progress.GetRef());
    GlobalAlive();
    return false;
  }
  FinishProgress(progress.GetRef());
  progress = StartProgress(FindStringKey("STR_CREATE_CLIENT"), "");
  delete _client;
  _client = (_clientFactory ? _clientFactory : NetworkManagerLocalClient)(*this, _serverComponent);
  Progress::Refresh();
  if (!_client || !_client->HasTransport())
  {
    DestroyComponents(false);
    StartEnumeration();
    FinishProgress(progress.GetRef());
    return false;
  }
  NetworkComponent::SetInProcessComponents(_serverComponent, _client);

  // The session keys of the server config; missing keys keep their defaults.
  ParamEntryHandle voice = config.FindEntry("disableVoN");
  _voiceDisabled = voice ? voice->GetBool() : false;
  ParamEntryHandle quality = config.FindEntry("VoNCodecQuality");
  _voiceCodecQuality = quality ? quality->GetInt() : 3;
  if (ParamEntryHandle log = config.FindEntry("logFile"))
    SetLogFileName(log->GetValue());

  if (loadConfig)
  {
    _serverComponent->UseParsedConfig(&config);
    if (!_serverComponent->ReadConfig(configName))
    {
      DestroyComponents(false);
      StartEnumeration();
      FinishProgress(progress.GetRef());
      return false;
    }
    _client->SetCreatorNumber(_serverComponent->TakePlayerNumber());
    // The matchmaking service's host, or "noreport" to stay off its list.
    if (ParamEntryHandle reporting = config.FindEntry("reportingIP"))
      _serverComponent->SetReportingIP(reporting->GetValue());
  }
  // The in-process client joins as player 2 from 127.0.0.1, never through the transport.
  _serverComponent->OnCreatePlayer(PlayerLocalClientId, false, _client->GetPlayerName().Text(), 0x7F000001u);
  uint32_t localAddress = 0;
  int32_t voicePort = 0;
  if (loadConfig && _serverComponent->GetClientState(PlayerLocalClientId) >= 0 &&
      _client->GetLocalAddress(localAddress, voicePort))
    _serverComponent->SetPlayerAddresses(PlayerLocalClientId, localAddress, voicePort);
  _serverComponent->InitMatchmaking(notPublic);
  FinishProgress(progress.GetRef());
  return true;
}

const PlayerRole *NetworkManager::FindPlayerRole(int32_t player) const
{
  return _client ? _client->FindPlayerRole(player) : nullptr;
}

const PlayerRole *NetworkManager::GetMyPlayerRole() const
{
  return _client ? _client->FindPlayerRole(_client->GetPlayerId()) : nullptr;
}

int32_t NetworkManager::CreateClient(const RefString &address, const RefString &password)
{
  NetworkClient *previous = _client;
  _client = nullptr;
  delete previous;
  auto *client = new NetworkClient(this, address, password);
  if (!client->HasTransport())
  {
    int32_t result = client->GetConnectResult();
    delete client;
    return result;
  }
  _client = client;
  return 0;
}

void NetworkManager::DestroyComponents() { DestroyComponents(true); }

void NetworkManager::DestroyComponents(bool enumerator)
{
  NetworkComponent::SetInProcessComponents(nullptr, nullptr);
  NetworkClient *client = _client;
  _client = nullptr;
  delete client;
  NetworkServer *server = _serverComponent;
  _serverComponent = nullptr;
  delete server;
  if (!enumerator)
    return;
  NetTranspSessionEnum *sessionEnum = _sessionEnum;
  _sessionEnum = nullptr;
  delete sessionEnum;
}

void NetworkManager::OnSimulate()
{
  _steps++;
  KeepAlive();
  LockNatNegotiation();
  GetMatchmakingKit().Think();
  UnlockNatNegotiation();
  if (_sessionEnum && _sessionEnum->IsSearching() &&
      TickDifference(uint32_t(GGameClockMs), uint32_t(_enumerationStart)) > NetworkManagerEnumerationRestart)
    StartEnumeration();
  if (_client && _client->HasTransport())
    _client->OnSimulate();
  if (_serverComponent)
  {
    if (_serverComponent->GetTransportServer())
      _serverComponent->OnSimulate();
    else
      CloseSession();
  }
}

void NetworkManager::FastUpdate()
{
  _polls++;
  // A listener may remove itself while it polls: walk a copy.
  AutoArray<PollListener *> listeners(_pollListeners);
  for (PollListener *listener : listeners)
    listener->Poll();
  if (_serverComponent)
    _serverComponent->PumpMatchmaking();
  if (_client)
    _client->FastUpdate();
}

int32_t NetworkManager::AddPollListener(PollListener *listener)
{
  if (!listener)
    return -1;
  return _pollListeners.Add(listener);
}

bool NetworkManager::RemovePollListener(PollListener *listener)
{
  for (int32_t i = 0; i < _pollListeners.Size(); i++)
    if (_pollListeners[i] == listener)
    {
      _pollListeners.Delete(i, 1);
      return true;
    }
  return false;
}

void NetworkManager::SetVoiceChatState(int32_t state)
{
  _voiceChatState = state;
  _voiceChatStamp = GGameClockMs;
}

void NetworkManager::CloseSession()
{
  DestroyComponents(false);
  ReleaseVoiceSystem();
  CloseLogFile();
  StartEnumeration();
  GlobalAlive();
}

void NetworkManager::Done()
{
  DestroyComponents(true);
  CloseLogFile();
  GlobalAliveRemoveCallback(NetworkManagerKeepAliveCallback);
  for (RefString &picture : _indicatorPictures)
    picture = RefString();
  ShutdownTransport();
}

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
  // A voice-chat state nobody refreshed for a second: voice goes off (no voice client in
  // this program yet, so only the state goes back to idle).
  if (_voiceChatState != 0 &&
      TickDifference(uint32_t(GGameClockMs), uint32_t(_voiceChatStamp)) > NetworkManagerVoiceChatTimeout)
    SetVoiceChatState(0);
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

int32_t NetworkManager::GetStoredTime() const
{
  // 0x80000001 stands for "no time" when there is no client component.
  return _client ? _client->GetStoredTime() : static_cast<int32_t>(0x80000001u);
}

void NetworkManager::SetRoleLifeState(int32_t index, int32_t lifeState)
{
  if (_serverComponent)
    _serverComponent->SetRoleLifeState(index, lifeState);
}

void NetworkManager::InstallRoleLifeStateHook()
{
  SetRoleLifeStateHook([](int32_t roleIndex, int32_t lifeState) { GetNetworkManager().SetRoleLifeState(roleIndex, lifeState); });
}
