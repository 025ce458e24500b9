// The server's part of the network manager's session operations: the message-pool figure,
// the session lock, bans and the creator number of an object's owner.
#include "network/NetworkServerComponent.h"

#include "network/server/BanList.h"
#include "network/transport/NetTranspServer.h"

int32_t NetworkServer::GetMessagePoolFigure() { return _transport ? _transport->TidyMessagePool() : 0; }

void NetworkServer::UpdatePasswordRequired()
{
  if (_transport)
    _transport->SetPasswordProtected(_sessionLocked || _hasPassword ? 1 : 0);
}

void NetworkServer::Ban(int32_t player)
{
  const PlayerIdentity *identity = FindIdentity(player);
  if (!identity)
    return;
  uint64_t id = PlayerIdentityNumericId(identity->_id.Text());
  // An identity without a numeric id would ban every such player: it is only kicked.
  if (id != 0)
  {
    // The file may have been edited since it was read: its ids and this one are written.
    ReloadBanList();
    AddBan(_banList, id);
    SaveBanList(BanFileName, _banList);
  }
  if (_transport)
    _transport->KickOff(player, KickReasonBan, nullptr);
}

void NetworkServer::ReloadBanList()
{
  BanList read;
  if (LoadBanList(BanFileName, read))
    _banList = read;
}

int32_t NetworkServer::GetObjectOwnerCreator(const NetworkId &id)
{
  const NetworkObjectInfo *info = FindObjectInfo(id);
  if (!info)
    return 0;
  const PlayerIdentity *identity = FindIdentity(info->_owner);
  return identity ? identity->_playerid : 1;
}
