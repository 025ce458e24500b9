#include "network/server/NetworkObjectInfo.h"

NetworkPlayerObjectInfo *NetworkObjectInfo::FindPlayerObjectInfo(int32_t player) const
{
  for (int32_t i = 0; i < _playerObjects.Size(); i++)
    if (_playerObjects[i] && _playerObjects[i]->_player == player)
      return _playerObjects[i].GetRef();
  return nullptr;
}

NetworkPlayerObjectInfo *NetworkObjectInfo::GetPlayerObjectInfo(int32_t player, int32_t hint)
{
  // Records are made in the order the per-frame pass meets the players, so the player's
  // position usually finds its record without a search.
  if (hint >= 0 && hint < _playerObjects.Size() && _playerObjects[hint] && _playerObjects[hint]->_player == player)
    return _playerObjects[hint].GetRef();
  if (NetworkPlayerObjectInfo *found = FindPlayerObjectInfo(player))
    return found;
  Ref<NetworkPlayerObjectInfo> made = new NetworkPlayerObjectInfo();
  made->_player = player;
  _playerObjects.Add(made);
  return made.GetRef();
}

void NetworkObjectInfo::RemovePlayerObjectInfo(int32_t player)
{
  for (int32_t i = 0; i < _playerObjects.Size(); i++)
    if (_playerObjects[i] && _playerObjects[i]->_player == player)
    {
      _playerObjects.Delete(i, 1);
      return;
    }
}
