// The network manager's session and player operations: each forwards to the server or the
// client component and answers a fixed default without it.
#include "network/NetworkManager.h"

#include "network/NetworkClient.h"
#include "network/NetworkServerComponent.h"

void NetworkManager::DrawDiagnostics()
{
  // The engine of the dedicated server draws nothing, so the connection indicator has no
  // effect here; the components' diagnostics follow it.
  if (_serverComponent)
    _serverComponent->ShowDiagnostics();
  if (_client)
    _client->ShowDiagnostics();
}

void NetworkManager::KickOff(int32_t player, int32_t reason)
{
  if (_serverComponent)
    _serverComponent->KickOff(player, reason, nullptr);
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

int32_t NetworkManager::GetPlayerState(int32_t player) const
{
  return _serverComponent ? _serverComponent->GetPlayerState(player) : 0;
}

int32_t NetworkManager::GetPlayerId() const
{
  return _client ? _client->GetPlayerId() : 0;
}

int32_t NetworkManager::GetCreatorId() const
{
  return _client ? _client->GetCreatorNumber() : 0;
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
