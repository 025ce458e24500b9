// The server's part of the network manager's session operations: the message-pool figure,
// the session lock, bans and the creator number of an object's owner.
#include "network/NetworkServerComponent.h"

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
  int64_t id = int64_t(PlayerIdentityNumericId(identity->_id.Text()));
  bool listed = false;
  for (int64_t banned : _banList)
    listed = listed || banned == id;
  if (!listed)
    _banList.Add(id);
  if (_transport)
    _transport->KickOff(player, KickReasonBan, nullptr);
}

int32_t NetworkServer::GetObjectOwnerCreator(const NetworkId &id)
{
  const NetworkObjectInfo *info = FindObjectInfo(id);
  if (!info)
    return 0;
  const PlayerIdentity *identity = FindIdentity(info->_owner);
  return identity ? identity->_playerid : 1;
}
