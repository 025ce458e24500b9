// What each player plays (its person, its AI unit, the group it leads) and the hand-over of
// a group, with its subgroups and their AI units, to the owner of its new leader.
#include "network/NetworkServerComponent.h"

#include "core/AppFrameFunctions.h"
#include "network/formats/GroupMessages.h"

void NetworkServer::SetPlayerUnits(int32_t player, const NetworkId &person, const NetworkId &unit)
{
  if (NetworkPlayerInfo *record = FindPlayerInfo(player))
  {
    record->_personId = person;
    record->_unitId = unit;
  }
}

NetworkId NetworkServer::GetPlayerPerson(int32_t player) const
{
  const NetworkPlayerInfo *record = FindPlayerInfo(player);
  return record ? record->_personId : NetworkId();
}

NetworkId NetworkServer::GetPlayerUnit(int32_t player) const
{
  const NetworkPlayerInfo *record = FindPlayerInfo(player);
  return record ? record->_unitId : NetworkId();
}

NetworkId NetworkServer::GetPlayerLedGroup(int32_t player) const
{
  const NetworkPlayerInfo *record = FindPlayerInfo(player);
  return record ? record->_ledGroup : NetworkId();
}

void NetworkServer::TransferGroupOwnership(const NetworkId &group, const NetworkId &leader)
{
  bool hasLeader = leader.creator != 0;
  // The player who led the group leads it no more; the player whose unit is the new
  // leader leads it now. Without a leader nobody does (players without a unit would all
  // match an empty leader).
  for (NetworkPlayerInfo &record : _players)
    if (record._ledGroup == group)
      record._ledGroup = NetworkId();
  if (hasLeader)
    for (NetworkPlayerInfo &record : _players)
      if (record._unitId == leader)
        record._ledGroup = group;

  NetworkObjectInfo *groupInfo = FindObjectInfo(group);
  if (!groupInfo)
  {
    ReportLine("Server: Object info %d:%d not found.", int(group.creator), int(group.id));
    return;
  }
  int32_t newOwner = groupInfo->_owner;
  if (hasLeader)
    if (NetworkObjectInfo *leaderInfo = FindObjectInfo(leader))
      newOwner = leaderInfo->_owner;
  ChangeOwner(group, groupInfo->_owner, newOwner);

  // The group's subgroups follow, and with them the AI units they list; units that
  // players play stay with their players.
  for (int32_t i = 0; i < _objectInfos.Size(); i++)
  {
    Ref<NetworkObjectInfo> info = _objectInfos[i];
    const NetworkCurrentMessage &current = info->_current[NMCUpdateGeneric];
    if (current._type != NetworkMessageUpdateAISubgroup::MessageType)
      continue;
    auto *subgroup = dynamic_cast<const NetworkMessageUpdateAISubgroup *>(current._message.GetRef());
    if (!subgroup || !(subgroup->_group == group))
      continue;
    // The units are read from a kept reference: a change of owner sends messages but
    // leaves the kept ones as they are.
    Ref<NetworkMessage> keep = current._message;
    ChangeOwner(info->_id, info->_owner, newOwner);
    for (const NetworkId &unit : subgroup->_units)
    {
      bool played = false;
      for (const NetworkPlayerInfo &record : _players)
        if (record._unitId == unit)
        {
          played = true;
          break;
        }
      if (played)
        continue;
      if (NetworkObjectInfo *unitInfo = FindObjectInfo(unit))
        ChangeOwner(unit, unitInfo->_owner, newOwner);
    }
  }
}
