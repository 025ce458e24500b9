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
    FinishLogin(record->_identity, squad && !FindSquad(squad->_id) ? squad : nullptr);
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
