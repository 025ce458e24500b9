// The network manager's session and player operations: each forwards to the server or the
// client component and answers a fixed default without it.
#include "network/NetworkManager.h"

#include "network/NetworkClient.h"
#include "network/NetworkServerComponent.h"
#include "network/formats/SoundVoiceMessages.h"
#include "soldier/Person.h"

void NetworkManager::DrawDiagnostics()
{
  // The engine of the dedicated server draws nothing, so the connection indicator has no
  // effect here; the components' diagnostics follow it.
  if (_serverComponent)
    _serverComponent->OnDraw();
  if (_client)
    _client->OnDraw();
}

void NetworkManager::KickOff(int32_t player, int32_t reason)
{
  if (_serverComponent)
    _serverComponent->KickOff(player, reason, nullptr);
}

void NetworkManager::Ban(int32_t player)
{
  if (_serverComponent)
    _serverComponent->Ban(player);
}

void NetworkManager::LockSession(int32_t lock)
{
  if (!_serverComponent)
    return;
  uint8_t locked = uint8_t(lock);
  if (locked == _serverComponent->GetSessionLocked())
    return;
  _serverComponent->SetSessionLocked(locked);
}

int32_t NetworkManager::GetMessagePoolFigure() const
{
  int32_t figure = 0;
  if (_serverComponent)
    figure += _serverComponent->GetMessagePoolFigure();
  if (_client)
    figure += _client->GetMessagePoolFigure();
  return figure;
}

float NetworkManager::GetRespawnTimeLeft() const
{
  return _client ? _client->GetRespawnTimeLeft() : -1.0f;
}

float NetworkManager::GetVehicleRespawnTimeLeft() const
{
  return _client ? _client->GetVehicleRespawnTimeLeft() : -1.0f;
}

int32_t NetworkManager::GetServerState() const
{
  return _client ? _client->GetServerState() : 0;
}

int32_t NetworkManager::GetServerTimeout() const
{
  return _client ? _client->GetServerTimeout() : NetworkClient::ServerTimeoutNone;
}

void NetworkManager::SetServerState(int32_t state)
{
  if (_serverComponent)
    _serverComponent->SetServerState(state);
}

int32_t NetworkManager::GetClientState() const
{
  return _client ? _client->GetClientState() : 0;
}

void NetworkManager::SetClientState(int32_t state)
{
  if (_client)
    _client->SetClientState(state);
}

bool NetworkManager::GetLoadingProgress(float &progress) const
{
  return _client && _client->GetLoadingProgress(progress);
}

int32_t NetworkManager::UpdateNetworkTime() { return _client ? _client->UpdateNetworkTime() : 0; }

int32_t NetworkManager::GetNetworkTime() const { return _client ? _client->EstimateServerTime() : 0; }

int32_t NetworkManager::GetPlayerState(int32_t player) const
{
  return _serverComponent ? _serverComponent->GetPlayerState(player) : 0;
}

bool NetworkManager::IsGameMaster() const { return _client && _client->IsGameMaster(); }

bool NetworkManager::IsGameMasterRestricted() const { return _client && _client->IsGameMasterRestricted(); }

int32_t NetworkManager::GetConnectionTrouble() const { return _client ? _client->GetConnectionTrouble() : 0; }

void NetworkManager::GetMissionParams(float &param1, float &param2) const
{
  if (_client)
    _client->GetMissionParams(param1, param2);
}

float NetworkManager::GetMissionParamValue(int32_t index) const
{
  return _client ? _client->GetMissionParamValue(index) : 0.0f;
}

AutoArray<float> NetworkManager::GetMissionParamValues() const
{
  return _client ? _client->GetMissionParamValues() : AutoArray<float>();
}

void NetworkManager::SetMissionParams(float param1, float param2, bool updateOnly)
{
  if (_client)
    _client->SetMissionParams(param1, param2, updateOnly);
}

void NetworkManager::SetMissionParamsAndValues(float param1, float param2, const AutoArray<float> &values,
                                               bool updateOnly)
{
  if (_client)
    _client->SetMissionParamsAndValues(param1, param2, values, updateOnly);
}

const MissionHeader *NetworkManager::GetMissionHeader() const
{
  if (_serverComponent)
    return &_serverComponent->GetMissionHeader();
  return _client ? &_client->GetMissionHeader() : nullptr;
}

int32_t NetworkManager::GetPlayerId() const
{
  return _client ? _client->GetPlayerId() : 0;
}

int32_t NetworkManager::GetCreatorId() const
{
  return _client ? _client->GetCreatorNumber() : 0;
}

int32_t NetworkManager::GetPlayerRolesCount() const { return _client ? _client->GetPlayerRoles().Size() : 0; }

const PlayerRole *NetworkManager::GetPlayerRole(int32_t index) const
{
  return _client ? _client->GetPlayerRole(index) : nullptr;
}

const PlayerIdentity *NetworkManager::FindIdentity(int32_t player) const
{
  return _client ? _client->FindIdentity(player) : nullptr;
}

const AutoArray<PlayerIdentity> *NetworkManager::GetIdentities() const
{
  return _client ? &_client->GetIdentities() : nullptr;
}

void NetworkManager::AssignPlayer(int32_t index, int32_t player, int32_t flags)
{
  if (_client)
    _client->AssignPlayer(index, player, flags, false);
}

void NetworkManager::SelectPlayer(int32_t player, Person *person, bool respawn)
{
  if (_client)
    _client->SelectPlayer(player, person, respawn);
}

void NetworkManager::PlaySound(const RefString &name, const Vector3P &position, const Vector3P &speed, float volume,
                               float frequency, AbstractWave *wave)
{
  if (_client)
    _client->PlaySound(name, position, speed, volume, frequency, wave);
}

void NetworkManager::SoundState(AbstractWave *wave, int32_t state)
{
  if (!_client || _client->GetClientState() != ClientStateBriefingRead)
    return;
  // Ended sounds leave the list on the way; the last entry of the wave wins.
  AutoArray<NetworkClient::AnnouncedSound> &sounds = _client->GetAnnouncedSounds();
  int32_t found = -1;
  for (int32_t i = 0; i < sounds.Size();)
  {
    AbstractWave *announced = sounds[i]._wave.GetLink();
    if (!announced)
    {
      sounds.Delete(i);
      continue;
    }
    if (announced == wave)
      found = i;
    i++;
  }
  if (found < 0)
    return;
  SoundStateMessage message;
  message._state = state;
  message._creator = sounds[found]._creator;
  message._soundId = sounds[found]._soundId;
  _client->SendToServer(&message, 0);
}

RefString NetworkManager::GetPlayerName(int32_t player) const
{
  const char *name = _serverComponent ? _serverComponent->FindIdentityName(player) : nullptr;
  return RefString(name ? name : "Unknown player");
}

Vector3P NetworkManager::GetPlayerCameraPosition(int32_t player) const
{
  return _serverComponent ? _serverComponent->GetPlayerCameraPosition(player) : Vector3P(0, 0, 0);
}

NetworkObject *NetworkManager::GetObject(const NetworkId &id) const
{
  return _client ? _client->GetObject(id) : nullptr;
}

int32_t NetworkManager::GetObjectOwnerCreator(const NetworkId &id) const
{
  return _serverComponent ? _serverComponent->GetObjectOwnerCreator(id) : 0;
}

bool NetworkManager::CreateObjectNamed(NetworkObject *object, int32_t list, const RefString &name, int32_t idVehicle)
{
  return _client && _client->CreateObjectNamed(object, list, name, idVehicle);
}

bool NetworkManager::CreateSubobject(NetworkObject *vehicle, const AutoArray<int32_t> &path, NetworkObject *turret)
{
  return _client && _client->CreateSubobject(vehicle, path, turret, true);
}

bool NetworkManager::CreateCenter(AICenter *center) { return _client && _client->CreateCenter(center); }

bool NetworkManager::CreateObject(NetworkObject *object, bool assign)
{
  return _client && _client->CreateObject(object, assign);
}

void NetworkManager::ChatFromName(int32_t channel, const RefString &sender, const AutoArray<NetworkId> *units,
                                  const RefString &text)
{
  if (_client)
    _client->ChatFromName(channel, sender, units, text);
}

void NetworkManager::LocalizedChatFromName(int32_t channel, const RefString &sender,
                                           const AutoArray<NetworkId> *units,
                                           const AutoArray<LocalizedString> &message)
{
  if (_client)
    _client->LocalizedChatFromName(channel, sender, units, message);
}
