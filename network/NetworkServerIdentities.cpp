// The server's joining players: a Login becomes a pending record, the queue of records
// takes one step per frame with one send token between them, and a done record's identity
// is accepted into the session.
#include "network/NetworkServerComponent.h"

#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"
#include "core/TimeFunctions.h"
#include "files/FileOnDisk.h"
#include "files/QIFileServerFunctions.h"
#include "network/CustomFiles.h"
#include "network/NetworkHelpers.h"
#include "network/PendingIdentity.h"
#include "network/formats/MissionMessages.h"
#include "network/formats/SessionMessages.h"
#include "network/server/BanList.h"

void NetworkServer::OnLogin(int32_t from, NetworkMessage &message)
{
  const NetworkPlayerInfo *record = FindPlayerInfo(from);
  if (!record)
  {
    LogLine("Server: login of unknown player %d ignored", int(from));
    return;
  }
  if (FindIdentity(from) || FindPendingIdentity(from))
  {
    LogLine("Server: player %s logged in again, ignored", record->_name.Text());
    return;
  }
  PlayerIdentity identity;
  if (ReceiveMsg(identity, message, NMCCreate) != 0)
    return;
  // The sender is the channel's, whatever the message names, and so is its name: the
  // player's files and squad membership are looked up under the name the server knows.
  identity._dpnid = from;
  identity._name = record->_name;
  ReloadBanList();
  if (IsBanned(_banList, identity._numericId))
  {
    LogLine("Server: banned player %s refused", record->_name.Text());
    KickOff(from, KickReasonBan, nullptr);
    return;
  }
  Ref<SquadIdentity> squad;
  bool newSquad = false;
  if (!identity._squadURL.IsEmpty())
  {
    squad = FindSquad(identity._squadURL);
    if (!squad)
    {
      squad = new SquadIdentity();
      squad->_id = identity._squadURL;
      newSquad = true;
    }
  }
  _pendingIdentities.Add(Ref<PendingIdentity>(new PendingIdentity(identity, squad.GetRef(), newSquad, _proxy, *this)));
}

void NetworkServer::OnCustomFilesWanted(int32_t from, NetworkMessage &message)
{
  CustomFilesWantedMessage wanted;
  if (ReceiveMsg(wanted, message, NMCCreate) != 0)
    return;
  if (PendingIdentity *record = FindPendingIdentity(wanted._player))
    SetFilesWanted(*record, from, wanted._filesWanted);
}

PendingIdentity *NetworkServer::FindPendingIdentity(int32_t player)
{
  for (const Ref<PendingIdentity> &record : _pendingIdentities)
    if (record->_identity._dpnid == player)
      return record.GetRef();
  return nullptr;
}

void NetworkServer::ProcessPendingIdentities()
{
  ReapDownloads(false);
  _sendToken = 1;
  for (int32_t i = 0; i < _pendingIdentities.Size();)
  {
    Ref<PendingIdentity> record = _pendingIdentities[i];
    if (!record->Process(&_sendToken, *this))
    {
      i++;
      continue;
    }
    _pendingIdentities.Delete(i, 1);
    if (i == 0)
      _pendingHeadTimed = false;
    SquadIdentity *squad = record->_identity._squad.GetRef();
    AcceptIdentity(record->_identity, squad && !FindSquad(squad->_id) ? squad : nullptr);
  }
  if (_pendingIdentities.Size() == 0)
  {
    _pendingHeadTimed = false;
    return;
  }
  // A head record that keeps distributing gives the others their turn.
  uint32_t now = GetSendTick();
  if (_pendingIdentities[0]->_state != PendingIdentity::StateDistributing)
    return;
  if (!_pendingHeadTimed)
  {
    _pendingHeadTimed = true;
    _pendingHeadDeadline = now + uint32_t(PendingHeadTurnMs);
  }
  else if (TickDifference(now, _pendingHeadDeadline) >= 0)
  {
    Ref<PendingIdentity> head = _pendingIdentities[0];
    _pendingIdentities.Delete(0, 1);
    _pendingIdentities.Add(head);
    _pendingHeadTimed = false;
  }
}

void NetworkServer::AcceptIdentity(const PlayerIdentity &accepted, SquadIdentity *squad)
{
  const int32_t player = accepted._dpnid;
  PlayerIdentity identity = accepted;
  identity._playerid = TakePlayerNumber();
  if (const NetworkPlayerInfo *record = FindPlayerInfo(player))
    identity._name = record->_name;
  identity._clientState = ClientStateFormatsRegistered;
  identity._minPing = 10;
  identity._avgPing = 100;
  identity._maxPing = 1000;
  identity._minBandwidth = 14;
  identity._avgBandwidth = 28;
  identity._maxBandwidth = 33;
  GetIdentities().Add(identity);

  if (squad)
  {
    GetSquads().Add(Ref<SquadIdentity>(squad));
    for (const PlayerIdentity &other : GetIdentities())
      if (other._dpnid != player)
        SendMsg(other._dpnid, squad, SendGuaranteed);
  }

  // The squads' pictures, then the squads themselves, to the new player.
  for (const Ref<SquadIdentity> &known : GetSquads())
  {
    if (!IsSafeSquadName(known->_nick.Text()) || !IsSafeSquadName(known->_picture.Text()))
      continue;
    RefString tail = known->_nick + "\\" + known->_picture;
    RefString source = GetNetworkTmpDir() + "\\squads\\" + tail;
    GFileServerFunctions->FlushReadHandle(source.Text());
    if (FileExistsOnDisk(source.Text()))
      TransferFile(player, (RefString("$\\squads\\") + tail).Text(), source.Text());
  }
  for (const Ref<SquadIdentity> &known : GetSquads())
    SendMsg(player, known.GetRef(), SendGuaranteed);

  DeleteCustomFilesMessage deleted;
  for (const PlayerIdentity &other : GetIdentities())
    if (other._dpnid != player)
      deleted._list.Add(other._name);
  if (deleted._list.Size() > 0)
    SendMsg(player, &deleted, SendGuaranteed);

  // Walk the ids: sending never changes the identities, but the array may grow elsewhere.
  AutoArray<int32_t> others;
  for (const PlayerIdentity &other : GetIdentities())
    if (other._dpnid != player)
      others.Add(other._dpnid);
  for (int32_t otherId : others)
  {
    PlayerIdentity *other = FindIdentity(otherId);
    if (!other)
      continue;
    if (StrICmp(other->_face.Text(), "custom") == 0)
      SendPlayerFace(*this, player, other->_name);
    SendPlayerSounds(*this, player, other->_name);
    SendMsg(player, other, SendGuaranteed);
    if (PlayerIdentity *added = FindIdentity(player))
      SendMsg(otherId, added, SendGuaranteed);
  }
}
