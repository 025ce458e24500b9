#include "network/server/NetworkObjectInfo.h"

NetworkPlayerObjectInfo *NetworkObjectInfo::FindPlayerObjectInfo(int32_t player) const
{
  for (int32_t i = 0; i < _playerObjects.Size(); i++)
    if (_playerObjects[i] && _playerObjects[i]->_player == player)
      return _playerObjects[i].GetRef();
  return nullptr;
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
