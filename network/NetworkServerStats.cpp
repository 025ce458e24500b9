// The server's running statistics of each player's connection, the traffic counters of the
// administrator's monitor and the broadcast of the briefing's gear pools.
#include "network/NetworkServerComponent.h"

#include "app/engine/Engine.h"
#include "core/AppFrameFunctions.h"
#include "core/TimeFunctions.h"
#include "ui/Input.h"
#include "ui/multiplayer/FixedItemsPool.h"

#include <cmath>
#include <cstdio>

bool GLagDiagsShown = false;

void NetworkServer::StatValue::Reset()
{
  _min = 3.4028235e38f;
  _max = 1.1754944e-38f;
  _sum = 0;
  _weight = 0;
  _last = 0;
}

void NetworkServer::StatValue::Add(float sample, float weight)
{
  _min = std::fmin(_min, sample);
  _max = std::fmax(_max, sample);
  _sum += sample * weight;
  _weight += weight;
  _last = sample;
}

AutoArray<NetworkServer::LagDiagLine> NetworkServer::GetLagDiagLines() const
{
  AutoArray<LagDiagLine> lines;
  float y = 0.08f;
  for (int32_t i = 0; i < _players.Size(); i++)
  {
    const StatValue &lag = _players[i]._stats.updateLag;
    if (!(lag._weight > 0) || !(lag._max >= 1))
      continue;
    LagDiagLine line;
    line.y = y;
    line.width = 0.8f * std::fmin(lag._last / 100.0f, 1.0f);
    // The name is the player's own text: it goes in as an argument, never as the format.
    std::snprintf(line.text, sizeof line.text, "%s - %g, max %g, avg %g", _players[i]._name.Text(),
                  double(lag._last), double(lag._max), double(lag.GetAverage()));
    lines.Add(line);
    y += 0.02f;
  }
  return lines;
}

void NetworkServer::OnDraw()
{
  if (GInput.KeyPressed(LagDiagsKey, true))
  {
    GLagDiagsShown = !GLagDiagsShown;
    ShowMessageFormatted(500, "Lag diags %s", GLagDiagsShown ? "On" : "Off");
  }
  if (!GLagDiagsShown || !GEngine)
    return;
  Font *font = GEngine->GetDefaultFont();
  AutoArray<LagDiagLine> lines = GetLagDiagLines();
  for (int32_t i = 0; i < lines.Size(); i++)
  {
    const LagDiagLine &line = lines[i];
    Draw2DParamsNoTex bar;
    for (PackedColor &corner : bar._colors)
      corner = PackedColor(0x60404000);
    Rect2DFloat rect;
    GEngine->RelativeRectToScreen(rect, Rect2DFloat{0.05f, line.y, line.width, 0.02f});
    GEngine->Draw2DPixel(bar, rect, Rect2DClipScreen);
    if (font)
      GEngine->DrawTextUnclippedF(Point2DFloat{0.05f, line.y}, 0.02f, font, PackedColor(0xC0FFFFFF), "%s",
                                  line.text);
  }
}

NetworkServer::PlayerStats *NetworkServer::GetPlayerStats(int32_t player)
{
  NetworkPlayerInfo *record = FindPlayerInfo(player);
  return record ? &record->_stats : nullptr;
}

const NetworkServer::PlayerStats *NetworkServer::GetPlayerStats(int32_t player) const
{
  const NetworkPlayerInfo *record = FindPlayerInfo(player);
  return record ? &record->_stats : nullptr;
}

void NetworkServer::CountReceived(int32_t bytes)
{
  // The counters wrap at 32 bits; a long interval only loses the high part.
  if (_dedicated && bytes > 0)
    _receivedBytes += uint32_t(bytes);
}

void NetworkServer::CountSent(int32_t bytes)
{
  if (_dedicated && bytes > 0)
    _sentBytes += uint32_t(bytes);
}

void NetworkServer::SetMonitorInterval(float seconds, uint32_t now)
{
  _monitorFrames = 0;
  _sentBytes = 0;
  _receivedBytes = 0;
  // Also catches NaN: no interval, no reports.
  if (!(seconds > 0))
  {
    _monitorInterval = 4294967296.0f;
    _monitorNext = MonitorNever;
    return;
  }
  _monitorInterval = seconds;
  double delay = std::nearbyint(double(seconds) * 1000.0);
  // An interval beyond the tick's range would wrap to an earlier report.
  if (delay > 2147483647.0)
    delay = 2147483647.0;
  _monitorNext = now + uint32_t(delay);
}

void NetworkServer::SetMonitorInterval(float seconds) { SetMonitorInterval(seconds, GetTickCountMs()); }

namespace NetworkServerStatsFile
{

void BroadcastPool(NetworkServer &server, NetworkSimpleObject &pool)
{
  // Gathered first: a send may change the records.
  AutoArray<int32_t> receivers;
  for (int32_t i = 0; i < server.GetPlayerCount(); i++)
  {
    int32_t player = server.GetPlayerId(i);
    if (server.GetPlayerState(player) > ClientStateRoleAssigned)
      receivers.Add(player);
  }
  for (int32_t player : receivers)
    server.SendMsg(player, &pool, SendGuaranteed);
}

} // namespace NetworkServerStatsFile

void NetworkServer::BroadcastWeaponsPool()
{
  NetworkServerStatsFile::BroadcastPool(*this, GetFixedItemsPool().GetWeaponsPool());
}

void NetworkServer::BroadcastMagazinesPool()
{
  NetworkServerStatsFile::BroadcastPool(*this, GetFixedItemsPool().GetMagazinesPool());
}
