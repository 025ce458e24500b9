// The server's player records, per-player bandwidth ceilings and send budgets, the
// player limit and the closing of the transport.
#include "network/NetworkServerComponent.h"

#include "app/engine/Engine.h"
#include "files/DeleteDirectoryStructure.h"
#include "network/NetworkHelpers.h"
#include "network/NetworkLimits.h"
#include "network/transport/NetTranspServer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sys/random.h>

namespace NetworkServerPlayersDetail
{

constexpr int32_t Unlimited = 2147483647;
constexpr int32_t MaxPlayersBeforeRoles = 64;

// The connection's own share: the estimate and a quarter more, plus a floor of 100 bytes;
// 100 when the transport has no figures for the player.
int64_t ConnectionBase(NetTranspServer *transport, int32_t player)
{
  int32_t latency = 0, estimate = 0;
  if (!transport || !transport->QueryConnectionInfo(player, latency, estimate))
    return 100;
  int64_t wide = estimate;
  // Integer division rounding toward minus infinity.
  int64_t quarter = wide >= 0 ? wide / 4 : -((-wide + 3) / 4);
  return wide + quarter + 100;
}

int32_t SaturateToInt32(int64_t value)
{
  if (value > Unlimited)
    return Unlimited;
  if (value < -Unlimited - 1)
    return -Unlimited - 1;
  return int32_t(value);
}

} // namespace NetworkServerPlayersDetail

uint32_t Random32()
{
  // Drawn from the system's generator: these numbers guard NAT negotiations and must not
  // be guessable from the time or earlier draws.
  uint32_t value = 0;
  if (getrandom(&value, sizeof value, 0) == ssize_t(sizeof value))
    return value;
  return (uint32_t(rand()) & 0x7FFF) | ((uint32_t(rand()) << 15) & 0x3FFFFFFF) | (uint32_t(rand()) << 30);
}

int32_t NetworkServer::GetPlayerState(int32_t player) const
{
  const NetworkPlayerInfo *record = FindPlayerInfo(player);
  return record ? record->_clientState : 0;
}

Vector3P NetworkServer::GetPlayerCameraPosition(int32_t player) const
{
  const NetworkPlayerInfo *record = FindPlayerInfo(player);
  return record ? record->_cameraPosition : Vector3P(0, 0, 0);
}

void NetworkServer::SetPlayerCameraPosition(int32_t player, const Vector3P &position)
{
  if (NetworkPlayerInfo *record = FindPlayerInfo(player))
    record->_cameraPosition = position;
}

Vector3P NetworkServer::GetRandomPlayerCameraPosition() const
{
  if (_players.Size() == 0)
    return Vector3P(0, 0, 0);
  return _players[rand() % _players.Size()]._cameraPosition;
}

int32_t NetworkServer::GetPlayerGameStartTime(int32_t player) const
{
  const NetworkPlayerInfo *record = FindPlayerInfo(player);
  return record ? record->_playingSince : NetworkServerPlayersDetail::Unlimited;
}

void NetworkServer::SetPlayerGameStartTime(int32_t player, int32_t time)
{
  if (NetworkPlayerInfo *record = FindPlayerInfo(player))
    record->_playingSince = time;
}

bool NetworkServer::MarkVoiceConnected(int32_t player)
{
  NetworkPlayerInfo *record = FindPlayerInfo(player);
  if (!record)
    return false;
  record->_voiceId = player;
  return true;
}

int32_t NetworkServer::GetPlayerVoiceId(int32_t player) const
{
  const NetworkPlayerInfo *record = FindPlayerInfo(player);
  return record ? record->_voiceId : 0;
}

int32_t NetworkServer::GetMaxBandwidth(int32_t player, int32_t playerCount) const
{
  using namespace NetworkServerPlayersDetail;
  if (player == PlayerLocalClientId)
    return Unlimited;
  int64_t base = ConnectionBase(_transport, player);
  if (playerCount < 1)
    return SaturateToInt32(base);
  const NetworkLimits &limits = GetNetworkLimits();
  int64_t share = int64_t(limits._minBandwidth) / (int64_t(playerCount) * 8);
  int32_t total = Unlimited;
  if (_transport)
    _transport->GetMaxBandwidth(total);
  int64_t result = std::min<int64_t>(total, share);
  result = std::max(result, base);
  result = std::min<int64_t>(result, limits._maxBandwidth / 8);
  return SaturateToInt32(result);
}

void NetworkServer::GetSendBudget(int32_t player, int32_t playerCount, int32_t &maxMessages, int32_t &maxBytes) const
{
  using namespace NetworkServerPlayersDetail;
  const NetworkPlayerInfo *record = FindPlayerInfo(player);
  if (player == PlayerLocalClientId)
  {
    maxMessages = maxBytes = Unlimited;
    if (record)
    {
      record->_stats.latency.Add(0, 1);
      record->_stats.bandwidth.Add(2147483648.0f, 1);
    }
    return;
  }
  uint32_t normalCount = 0, normalBytes = 0, guaranteedCount = 0, guaranteedBytes = 0;
  if (_transport)
    _transport->GetSendQueueInfo(player, normalCount, normalBytes, guaranteedCount, guaranteedBytes);
  // The second queue counts only when it holds messages.
  int64_t queuedMessages = int64_t(normalCount) + (guaranteedCount ? int64_t(guaranteedCount) : 0);
  int64_t queuedBytes = int64_t(normalBytes) + (guaranteedCount ? int64_t(guaranteedBytes) : 0);
  maxMessages = SaturateToInt32(int64_t(GetNetworkLimits()._maxMsgSend) - queuedMessages);
  int32_t bandwidth = GetMaxBandwidth(player, playerCount);
  double frameBytes = std::nearbyint(double(GetAverageFrameMs()) * 0.001 * double(bandwidth));
  if (!(frameBytes < double(Unlimited)))
    frameBytes = double(Unlimited); // also catches a NaN frame time
  if (frameBytes < 0)
    frameBytes = 0;
  maxBytes = SaturateToInt32(int64_t(frameBytes) - queuedBytes);
  int32_t latency = 0, figure = 0;
  if (record && _transport && _transport->QueryConnectionInfo(player, latency, figure))
  {
    record->_stats.latency.Add(float(latency), 1);
    record->_stats.bandwidth.Add(float(figure), 1);
  }
}

float NetworkServer::GetAverageFrameMs() const
{
  return GEngine ? GEngine->AverageFrameTime(8) : 0.0f;
}

int32_t NetworkServer::GetPlayerLimit()
{
  int32_t limit = _maxPlayers;
  if (_serverState < ServerStateAssigningRoles)
    limit = std::min(limit, NetworkServerPlayersDetail::MaxPlayersBeforeRoles);
  else
    limit = std::min(limit, GetPlayerRoles().Size());
  return std::min(limit, _playerLimit);
}

void NetworkServer::SetPlayerLimit(int32_t count)
{
  _playerLimit = count;
  // The in-process client takes one transport slot of its own.
  if (_transport)
    _transport->SetMaxPlayers(NetworkServerPlayersDetail::SaturateToInt32(int64_t(GetPlayerLimit()) + 1));
}

void NetworkServer::CloseTransport()
{
  if (!_transport)
    return;
  _transport->DiscardReceivedMessages();
  RefString folder = GetNetworkTmpDir();
  if (!folder.IsEmpty())
    DeleteDirectoryStructure(folder.Text(), true);
  LoseTransport();
}
