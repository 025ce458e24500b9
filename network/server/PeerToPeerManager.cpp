#include "network/server/PeerToPeerManager.h"

#include "core/AppFrameFunctions.h"
#include "core/TimeFunctions.h"
#include "network/NetworkServerComponent.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/SoundVoiceMessages.h"

PeerToPeerManager::P2PPlayerInfo *PeerToPeerManager::AddPlayer(int32_t dpnid)
{
  uint32_t address = 0;
  if (!_server || !_server->FindPlayerAddress(dpnid, address))
    return nullptr;
  Ref<P2PPlayerInfo> info = new P2PPlayerInfo();
  info->_dpnid = dpnid;
  info->_address = address;
  for (const Ref<P2PNATInfo> &nat : _natInfos)
    if (nat->_address == address)
    {
      info->_nat = nat;
      break;
    }
  if (!info->_nat)
  {
    info->_nat = new P2PNATInfo();
    info->_nat->_address = address;
    _natInfos.Add(info->_nat);
  }
  for (Ref<P2PPlayerInfo> &slot : _players)
    if (!slot)
    {
      slot = info;
      return info.GetRef();
    }
  _players.Add(info);
  return info.GetRef();
}

PeerToPeerManager::P2PPlayerInfo *PeerToPeerManager::FindPlayer(int32_t dpnid) const
{
  for (const Ref<P2PPlayerInfo> &info : _players)
    if (info && info->_dpnid == dpnid)
      return info.GetRef();
  return nullptr;
}

int32_t PeerToPeerManager::CountWaitingPairs(int32_t dpnid) const
{
  int32_t count = 0;
  for (const WaitingPair &pair : _waitingPairs)
    count += pair.a->_dpnid == dpnid || pair.b->_dpnid == dpnid;
  return count;
}

void PeerToPeerManager::AskConnect(int32_t a, int32_t b)
{
  // A player cannot negotiate with itself.
  if (a == b)
    return;
  P2PPlayerInfo *infoA = FindPlayer(a);
  if (!infoA)
    infoA = AddPlayer(a);
  P2PPlayerInfo *infoB = FindPlayer(b);
  if (!infoB)
    infoB = AddPlayer(b);
  if (!infoA || !infoB)
    return;
  if (CountWaitingPairs(a) >= MaxWaitingPairsPerPlayer || CountWaitingPairs(b) >= MaxWaitingPairsPerPlayer)
  {
    if (!_capReported)
      LogLine("Voice pairing: too many waiting connections of player %d or %d, further requests dropped", a,
              b);
    _capReported = true;
    return;
  }
  WaitingPair &pair = _waitingPairs.Append();
  pair.a = infoA;
  pair.b = infoB;
  _dirty = true;
}

void PeerToPeerManager::RemovePlayer(int32_t dpnid)
{
  for (int32_t i = 0; i < _waitingPairs.Size();)
    if (_waitingPairs[i].a->_dpnid == dpnid || _waitingPairs[i].b->_dpnid == dpnid)
      _waitingPairs.Delete(i);
    else
      i++;
  for (int32_t i = 0; i < _players.Size(); i++)
    if (_players[i] && _players[i]->_dpnid == dpnid)
    {
      _players.Delete(i);
      break;
    }
  // The address is free again: the next step starts the pairs that waited for it and drops
  // the address when nobody is behind it any more.
  OnNatNegResult(dpnid);
  _dirty = true;
}

void PeerToPeerManager::OnNatNegResult(int32_t dpnid)
{
  for (Ref<P2PPlayerInfo> &slot : _active)
    if (slot && slot->_dpnid == dpnid)
    {
      slot->_nat->_busy = false;
      slot = nullptr;
      _dirty = true;
      return;
    }
}

void PeerToPeerManager::Simulate(uint32_t now)
{
  if (!_swept)
  {
    _swept = true;
    _lastSweep = now;
  }
  else if (TickDifference(now, _lastSweep) > int32_t(SweepIntervalMs))
  {
    _lastSweep = now;
    for (Ref<P2PPlayerInfo> &slot : _active)
      if (slot && TickDifference(now, slot->_nat->_startTime) > NegotiationTimeoutMs)
      {
        slot->_nat->_busy = false;
        slot = nullptr;
        _dirty = true;
      }
  }
  if (!_dirty)
    return;
  _dirty = false;
  for (int32_t i = 0; i < _natInfos.Size();)
    if (_natInfos[i]->RefCounter() <= 1)
      _natInfos.Delete(i);
    else
      i++;
  for (int32_t i = 0; i < _active.Size();)
    if (!_active[i])
      _active.Delete(i);
    else
      i++;
  for (int32_t i = 0; i < _waitingPairs.Size();)
  {
    if (_waitingPairs[i].a->_nat->_busy || _waitingPairs[i].b->_nat->_busy)
    {
      i++;
      continue;
    }
    // Hold the pair: the last one takes its place before it is sent.
    WaitingPair pair = _waitingPairs[i];
    int32_t last = _waitingPairs.Size() - 1;
    if (i != last)
      _waitingPairs[i] = _waitingPairs[last];
    _waitingPairs.Delete(last);
    StartNegotiation(pair, now);
  }
}

void PeerToPeerManager::StartNegotiation(const WaitingPair &pair, uint32_t now)
{
  pair.a->_nat->_busy = pair.b->_nat->_busy = true;
  pair.a->_nat->_startTime = pair.b->_nat->_startTime = now;
  _active.Add(pair.a);
  _active.Add(pair.b);
  const int32_t cookie = int32_t(Random32());
  const P2PPlayerInfo *sides[2] = {pair.a.GetRef(), pair.b.GetRef()};
  for (int32_t index = 0; index < 2; index++)
  {
    Ref<NetworkMessage> created = CreateNetworkMessage(NMTConnectVoiceNatNeg);
    if (!created)
      return;
    auto &message = static_cast<NetworkMessageConnectVoiceNatNeg &>(*created);
    message._time = GetGlobalNetworkTime();
    message._dpnid = sides[1 - index]->_dpnid;
    message._cookie = cookie;
    message._clientIndex = index;
    _server->SendMessageData(sides[index]->_dpnid, &message, NMTConnectVoiceNatNeg, SendGuaranteed);
  }
}

int32_t PeerToPeerManager::GetPlayerCount() const
{
  int32_t count = 0;
  for (const Ref<P2PPlayerInfo> &info : _players)
    count += bool(info);
  return count;
}

int32_t PeerToPeerManager::GetActiveNegotiationCount() const
{
  int32_t count = 0;
  for (const Ref<P2PPlayerInfo> &info : _active)
    count += bool(info);
  return count;
}
