// The network manager's operations that pass a call to the server or the client component
// and answer a fixed default when that component does not exist.
#include "network/NetworkManager.h"

#include "config/archive/ParamArchive.h"
#include "files/ModFolders.h"
#include "network/NetworkClient.h"
#include "network/NetworkManagerMessages.h"
#include "network/NetworkServerComponent.h"
#include "network/transport/NetTranspSessionEnum.h"

#include <strings.h>

void NetworkManager::ReportUsage()
{
  if (_usageReported)
    return;
  _usageReported = true;
  _usageReports++;
}

bool NetworkManager::IsPlayerTalking(int32_t player) const { return _client && _client->IsPlayerTalking(player); }

bool NetworkManager::GetVoiceStatusText(int32_t player, RefString &first, RefString &second) const
{
  if (_client)
    return _client->GetVoiceStatusText(player, first, second);
  first = second = RefString("");
  return false;
}

void NetworkManager::GetVoiceChannelText(int32_t player, RefString &first, RefString &second) const
{
  if (_client)
    return _client->GetVoiceChannelText(player, first, second);
  first = second = RefString("");
}

bool NetworkManager::IsVoiceRecording() const { return _client && _client->IsVoiceRecording(); }

void NetworkManager::StartVoicePlayback()
{
  if (_client)
    _client->SetVoicePlayback(true);
}

void NetworkManager::StopVoicePlayback()
{
  if (_client)
    _client->SetVoicePlayback(false);
}

void NetworkManager::SetVoiceToAll(bool on)
{
  if (_client)
    _client->SetVoiceToAll(on);
}

void NetworkManager::StopVoiceTransmission()
{
  if (_client)
    _client->SetVoiceTransmission(false);
}

void NetworkManager::ResetServerCommandValues()
{
  if (_client)
    _client->ResetServerCommandValues();
}

void NetworkManager::GetServerCommandValues(int32_t &first, int32_t &second) const
{
  if (_client)
    return _client->GetServerCommandValues(first, second);
  first = 1;
  second = 0;
}

int32_t NetworkManager::GetServerTime() { return _client ? _client->GetServerTime() : 0; }

int32_t NetworkManager::GetEstimatedEndServerTime() const
{
  return _client ? _client->GetEstimatedEndServerTime() : 0;
}

bool NetworkManager::IsMuted(int64_t player) const
{
  for (int64_t muted : _muteList)
    if (muted == player)
      return true;
  return false;
}

void NetworkManager::ToggleMute(int64_t player)
{
  bool removed = false;
  for (int32_t i = 0; i < _muteList.Size(); i++)
    if (_muteList[i] == player)
    {
      _muteList.Delete(i, 1);
      removed = true;
      break;
    }
  if (!removed)
    _muteList.Add(player);
  // Client state 1 is CREATED: the server does not know the client before that.
  if (!_client || _client->GetClientState() <= 1)
    return;
  MuteListMessage message;
  message._list = _muteList;
  _client->SendToServerGuaranteed(&message);
}

void NetworkManager::GetSessions(AutoArray<SessionInfo> &sessions)
{
  if (_sessionEnum)
    _sessionEnum->GetSessions(sessions);
  RefString localMods = GetModList();
  for (SessionInfo &session : sessions)
  {
    session.CheckVersion();
    session._modsDiffer = session._equalMods && strcasecmp(session._mods.Text(), localMods.Text()) != 0;
  }
}

RefString NetworkManager::FormatSessionAddress(const RefString &address, int32_t port) const
{
  return _sessionEnum ? _sessionEnum->MakeAddressText(address, port) : RefString();
}

void NetworkManager::GetPlayerList(AutoArray<NetworkPlayerListEntry> &list) const
{
  if (_client)
    _client->GetPlayerList(list);
  else
    list.Resize(0);
}

void NetworkManager::SetPlayerLimit(int32_t count)
{
  if (_serverComponent)
    _serverComponent->SetPlayerLimit(count);
}

int32_t NetworkManager::GetMaxPlayers() const { return _serverComponent ? _serverComponent->GetMaxPlayers() : 1; }

int32_t NetworkManager::GetMaxPlayersRounded(int32_t step) const
{
  return _serverComponent ? _serverComponent->GetMaxPlayersRounded(step) : 1;
}

void NetworkManager::SetMission(const RefString &mission, const RefString &world)
{
  if (_serverComponent)
    _serverComponent->SetMission(mission, world);
}

void NetworkManager::SetMissionName(const RefString &mission)
{
  if (_serverComponent)
    _serverComponent->SetMissionName(mission);
}

void NetworkManager::InitMission(int32_t difficulty, const RefString &mission, bool noCopy, bool userMission,
                                 const RefString &campaign, bool loadFromSave)
{
  if (_serverComponent)
    _serverComponent->InitMission(difficulty, mission, noCopy, userMission, campaign, loadFromSave);
}

void NetworkManager::ClearRoles()
{
  if (_serverComponent)
    _serverComponent->ClearRoles();
}

int32_t NetworkManager::AddRole(Person *person) { return _serverComponent ? _serverComponent->AddRole(person) : -1; }

void NetworkManager::ResetRoles()
{
  if (_serverComponent)
    _serverComponent->ResetRolesAndSend();
}

void NetworkManager::LoadRolesFromSave()
{
  if (!_serverComponent)
    return;
  _serverComponent->LoadRolesFromSave();
  _serverComponent->AssignRoles();
  _serverComponent->SendRoles();
}

void NetworkManager::SetSaveToLoad(int32_t kind)
{
  if (_serverComponent)
    _serverComponent->SetSaveToLoad(kind);
}

int32_t NetworkManager::GetSaveToLoad() const { return _serverComponent ? _serverComponent->GetSaveToLoad() : -1; }

void NetworkManager::ClearSaveToLoad(int32_t kind)
{
  if (_serverComponent && (kind < 0 || _serverComponent->GetSaveToLoad() == kind))
    _serverComponent->SetSaveToLoad(-1);
}

void NetworkManager::SetLoadFromSave(bool load)
{
  if (_serverComponent)
    _serverComponent->SetLoadFromSave(load);
}

bool NetworkManager::IsLoadFromSave() const { return _serverComponent && _serverComponent->IsLoadFromSave(); }

void NetworkManager::KickAllAfterSaveLoad()
{
  if (_serverComponent)
    _serverComponent->KickAllAfterSaveLoad();
}

void NetworkManager::SendLoadedFromSave()
{
  if (!_client)
    return;
  LoadedFromSaveMessage message;
  _client->SendToServerGuaranteed(&message);
}

int32_t NetworkManager::Serialize(ParamArchive &archive)
{
  if (_serverComponent)
    if (int32_t result = _serverComponent->Serialize(archive))
      return result;
  return _client ? _client->Serialize(archive) : 0;
}

void NetworkManager::ServerNoOp()
{
  if (_serverComponent)
    _serverComponent->NoOp();
}

void NetworkManager::ClientNoOp()
{
  if (_client)
    _client->NoOp();
}
