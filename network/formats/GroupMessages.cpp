#include "network/formats/GroupMessages.h"

#include "network/NetworkReferenceTransfer.h"
#include "network/formats/MessageTransfer.h"

int32_t AskForJoinGroupMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForJoinGroup>(context);
  return data ? TransferMembers(context, _join, data->_join, _group, data->_group, _silent, data->_silent)
              : -1;
}

int32_t DeleteCommandMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageDeleteCommand>(context);
  return data ? TransferMembers(context, _creator, data->_creator, _id, data->_id, _subgrp, data->_subgrp)
              : -1;
}

int32_t GroupSynchronizationMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageGroupSynchronization>(context);
  return data ? TransferMembers(context, _group, data->_group, _synchronization, data->_synchronization,
                                _active, data->_active)
              : -1;
}

int32_t AskForCreateUnitMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForCreateUnit>(context);
  return data ? TransferMembers(context, _group, data->_group, _type, data->_type, _position, data->_position,
                                _init, data->_init, _skill, data->_skill, _rank, data->_rank)
              : -1;
}

int32_t AskForReceiveUnitAnswerMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForReceiveUnitAnswer>(context);
  return data ? TransferMembers(context, _from, data->_from, _to, data->_to, _answer, data->_answer) : -1;
}

int32_t AskForGroupRespawnMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForGroupRespawn>(context);
  return data ? TransferMembers(context, _person, data->_person, _killer, data->_killer, _group, data->_group,
                                _from, data->_from)
              : -1;
}

int32_t GroupRespawnDoneMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageGroupRespawnDone>(context);
  return data ? TransferMembers(context, _person, data->_person, _killer, data->_killer, _respawn,
                                data->_respawn, _to, data->_to)
              : -1;
}

int32_t RevealTargetMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageRevealTarget>(context);
  return data ? TransferMembers(context, _to, data->_to, _group, data->_group, _target, data->_target) : -1;
}

int32_t WaypointsCopyMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageWaypointsCopy>(context);
  return data ? TransferMembers(context, _to, data->_to, _from, data->_from) : -1;
}

int32_t HCSetGroupMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageHCSetGroup>(context);
  return data ? TransferMembers(context, _unit, data->_unit, _group, data->_group, _team, data->_team, _name,
                                data->_name)
              : -1;
}

int32_t HCClearGroupsMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageHCClearGroups>(context);
  return data ? TransferMembers(context, _unit, data->_unit) : -1;
}

int32_t AskForJoinUnitsMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForJoinUnits>(context);
  return data ? TransferMembers(context, _join, data->_join, _units, data->_units, _silent, data->_silent,
                                _id, data->_id)
              : -1;
}

bool InstallGroupMessageTypes()
{
  bool ok = true;
  ok &= InstallMessageType(NetworkMessageAskForJoinGroup::MessageType, NetworkMessageAskForJoinGroup::Row());
  ok &= InstallMessageType(NetworkMessageAskForJoinUnits::MessageType, NetworkMessageAskForJoinUnits::Row());
  ok &= InstallMessageType(NetworkMessageDeleteCommand::MessageType, NetworkMessageDeleteCommand::Row());
  ok &= InstallMessageType(NetworkMessageGroupSynchronization::MessageType,
                           NetworkMessageGroupSynchronization::Row());
  ok &=
      InstallMessageType(NetworkMessageAskForCreateUnit::MessageType, NetworkMessageAskForCreateUnit::Row());
  ok &= InstallMessageType(NetworkMessageAskForReceiveUnitAnswer::MessageType,
                           NetworkMessageAskForReceiveUnitAnswer::Row());
  ok &= InstallMessageType(NetworkMessageAskForGroupRespawn::MessageType,
                           NetworkMessageAskForGroupRespawn::Row());
  ok &=
      InstallMessageType(NetworkMessageGroupRespawnDone::MessageType, NetworkMessageGroupRespawnDone::Row());
  ok &= InstallMessageType(NetworkMessageRevealTarget::MessageType, NetworkMessageRevealTarget::Row());
  ok &= InstallMessageType(NetworkMessageWaypointCreate::MessageType, NetworkMessageWaypointCreate::Row());
  ok &= InstallMessageType(NetworkMessageWaypointUpdate::MessageType, NetworkMessageWaypointUpdate::Row());
  ok &= InstallMessageType(NetworkMessageWaypointDelete::MessageType, NetworkMessageWaypointDelete::Row());
  ok &= InstallMessageType(NetworkMessageWaypointsCopy::MessageType, NetworkMessageWaypointsCopy::Row());
  ok &= InstallMessageType(NetworkMessageHCSetGroup::MessageType, NetworkMessageHCSetGroup::Row());
  ok &= InstallMessageType(NetworkMessageHCRemoveGroup::MessageType, NetworkMessageHCRemoveGroup::Row());
  ok &= InstallMessageType(NetworkMessageHCClearGroups::MessageType, NetworkMessageHCClearGroups::Row());
  ok &= InstallMessageType(NetworkMessageGroupSetUnconsciousLeader::MessageType,
                           NetworkMessageGroupSetUnconsciousLeader::Row());
  ok &= InstallMessageType(NetworkMessageGroupSelectLeader::MessageType,
                           NetworkMessageGroupSelectLeader::Row());
  return ok;
}
