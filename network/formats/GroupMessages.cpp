#include "network/formats/GroupMessages.h"

#include "network/NetworkReferenceTransfer.h"
#include "network/formats/MessageTransfer.h"

#include <cmath>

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

namespace GroupMessagesFile
{

// How a format item's difference counts in an update's error.
constexpr int32_t ItemErrorNone = 0;
constexpr int32_t ItemErrorDiffers = 1;       // the weight when the values differ
constexpr int32_t ItemErrorDifference = 2;    // the weight times the absolute difference
constexpr int32_t ItemErrorMissingElement = 5; // the weight per element the newer list lacks

void AddInt(NetworkMessageFormat &format, const char *name, int32_t compression, int32_t value, int32_t errorKind,
            float weight)
{
  *format.Specs(format.AddItem(name, DataInteger, compression, errorKind, weight)).GetInt() = value;
}
void AddFloat(NetworkMessageFormat &format, const char *name, int32_t compression, float value, int32_t errorKind,
              float weight)
{
  *format.Specs(format.AddItem(name, DataFloat, compression, errorKind, weight)).GetFloat() = value;
}
void AddBool(NetworkMessageFormat &format, const char *name, bool value, int32_t errorKind, float weight)
{
  *format.Specs(format.AddItem(name, DataBool, CompNone, errorKind, weight)).GetBool() = value;
}
void AddVector(NetworkMessageFormat &format, const char *name, const Vector3P &value, int32_t errorKind,
               float weight)
{
  *format.Specs(format.AddItem(name, DataVector, CompNone, errorKind, weight)).GetVector() = value;
}

bool SameVector(const Vector3P &a, const Vector3P &b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

} // namespace GroupMessagesFile

NetworkMessageFormat &NetworkMessageUpdateAIGroup::CreateFormat(int32_t messageClass, NetworkMessageFormat &format)
{
  using namespace GroupMessagesFile;
  NetworkObject::CreateFormat(messageClass, format);
  if (messageClass != NMCUpdateGeneric)
    return format;
  format.AddItem("mainSubgroup", DataNetworkId, CompNone, ItemErrorDiffers, 10000);
  format.AddItem("leader", DataNetworkId, CompNone, ItemErrorDiffers, 10000);
  AddInt(format, "semaphore", CompUnsigned, 3, ItemErrorDiffers, 100);
  AddInt(format, "combatModeMinor", CompUnsigned, 2, ItemErrorDiffers, 100);
  AddInt(format, "enemiesDetected", CompUnsigned, 0, ItemErrorDifference, 0.1f);
  AddInt(format, "unknownsDetected", CompUnsigned, 0, ItemErrorDifference, 0.1f);
  AddFloat(format, "forceCourage", CompSignedUnitByte, -1.0f, ItemErrorDifference, 100);
  AddFloat(format, "courage", CompUnitByte, 1.0f, ItemErrorDifference, 100);
  AddBool(format, "flee", false, ItemErrorDiffers, 100);
  AddInt(format, "waypointIndex", CompUnsigned, 0, ItemErrorDiffers, 100);
  AddBool(format, "attackEnabled", true, ItemErrorDiffers, 100);
  return format;
}

void NetworkMessageUpdateAIGroup::BindFormat(NetworkMessageFormatBase &format)
{
  using C = NetworkMessageUpdateAIGroup;
  NetworkMessageNetworkObject::BindFormat(format);
  format.Bind("mainSubgroup", &C::_mainSubgroup);
  format.Bind("leader", &C::_leader);
  format.Bind("semaphore", &C::_semaphore);
  format.Bind("combatModeMinor", &C::_combatModeMinor);
  format.Bind("enemiesDetected", &C::_enemiesDetected);
  format.Bind("unknownsDetected", &C::_unknownsDetected);
  format.Bind("forceCourage", &C::_forceCourage);
  format.Bind("courage", &C::_courage);
  format.Bind("flee", &C::_flee);
  format.Bind("waypointIndex", &C::_waypointIndex);
  format.Bind("attackEnabled", &C::_attackEnabled);
}

NetworkMessage *NetworkMessageUpdateAIGroup::New(int32_t) { return new NetworkMessageUpdateAIGroup(); }

float NetworkMessageUpdateAIGroup::CalculateError(const NetworkMessage &other) const
{
  auto *last = dynamic_cast<const NetworkMessageUpdateAIGroup *>(&other);
  if (!last)
    return 0.0f;
  // Rounded to single precision after each term.
  float error = 0.0f;
  if (!(_mainSubgroup == last->_mainSubgroup))
    error += 10000.0f;
  if (!(_leader == last->_leader))
    error += 10000.0f;
  if (_semaphore != last->_semaphore)
    error += 100.0f;
  if (_combatModeMinor != last->_combatModeMinor)
    error += 100.0f;
  if (_flee != last->_flee)
    error += 100.0f;
  if (_waypointIndex != last->_waypointIndex)
    error += 100.0f;
  if (_attackEnabled != last->_attackEnabled)
    error += 100.0f;
  error += 0.1f * std::fabs(float(int64_t(_enemiesDetected) - int64_t(last->_enemiesDetected)));
  error += 0.1f * std::fabs(float(int64_t(_unknownsDetected) - int64_t(last->_unknownsDetected)));
  error += 100.0f * std::fabs(_forceCourage - last->_forceCourage);
  error += 100.0f * std::fabs(_courage - last->_courage);
  return error;
}

NetworkMessageFormat &NetworkMessageCreateAISubgroup::CreateFormat(int32_t messageClass,
                                                                   NetworkMessageFormat &format)
{
  NetworkObject::CreateFormat(messageClass, format);
  if (messageClass == NMCCreate)
    format.AddItem("group", DataNetworkId, CompNone);
  return format;
}

void NetworkMessageCreateAISubgroup::BindFormat(NetworkMessageFormatBase &format)
{
  NetworkMessageNetworkObject::BindFormat(format);
  format.Bind("group", &NetworkMessageCreateAISubgroup::_group);
}

NetworkMessage *NetworkMessageCreateAISubgroup::New(int32_t) { return new NetworkMessageCreateAISubgroup(); }

NetworkMessageFormat &NetworkMessageUpdateAISubgroup::CreateFormat(int32_t messageClass,
                                                                   NetworkMessageFormat &format)
{
  using namespace GroupMessagesFile;
  NetworkObject::CreateFormat(messageClass, format);
  if (messageClass != NMCUpdateGeneric)
    return format;
  format.AddItem("group", DataNetworkId, CompNone);
  format.AddItem("units", DataNetworkIdArray, CompNone, ItemErrorMissingElement, 10000);
  format.AddItem("leader", DataNetworkId, CompNone, ItemErrorDiffers, 10000);
  AddInt(format, "mode", CompUnsigned, 1, ItemErrorDiffers, 100);
  AddVector(format, "wantedPosition", Vector3P(0, 1000000000.0f, 0), ItemErrorDiffers, 100);
  AddInt(format, "formation", CompUnsigned, 5, ItemErrorDiffers, 100);
  AddInt(format, "speedMode", CompUnsigned, 2, ItemErrorDiffers, 100);
  AddInt(format, "lastPrec", CompUnsigned, 0, ItemErrorNone, 0);
  AddFloat(format, "formationCoef", CompNone, 1.0f, ItemErrorNone, 0);
  AddVector(format, "direction", Vector3P(0, 0, 1), ItemErrorNone, 0);
  return format;
}

void NetworkMessageUpdateAISubgroup::BindFormat(NetworkMessageFormatBase &format)
{
  using C = NetworkMessageUpdateAISubgroup;
  NetworkMessageNetworkObject::BindFormat(format);
  format.Bind("group", &C::_group);
  format.Bind("units", &C::_units);
  format.Bind("leader", &C::_leader);
  format.Bind("mode", &C::_mode);
  format.Bind("wantedPosition", &C::_wantedPosition);
  format.Bind("formation", &C::_formation);
  format.Bind("speedMode", &C::_speedMode);
  format.Bind("lastPrec", &C::_lastPrec);
  format.Bind("formationCoef", &C::_formationCoef);
  format.Bind("direction", &C::_direction);
}

NetworkMessage *NetworkMessageUpdateAISubgroup::New(int32_t) { return new NetworkMessageUpdateAISubgroup(); }

float NetworkMessageUpdateAISubgroup::CalculateError(const NetworkMessage &other) const
{
  auto *last = dynamic_cast<const NetworkMessageUpdateAISubgroup *>(&other);
  if (!last)
    return 0.0f;
  float error = 0.0f;
  // A unit of the earlier message that this one no longer lists.
  for (const NetworkId &unit : last->_units)
  {
    if (unit.creator == 0)
      continue;
    bool held = false;
    for (const NetworkId &own : _units)
      if (own == unit)
      {
        held = true;
        break;
      }
    if (!held)
      error += 10000.0f;
  }
  if (!(_leader == last->_leader))
    error += 10000.0f;
  if (_mode != last->_mode)
    error += 100.0f;
  if (!GroupMessagesFile::SameVector(_wantedPosition, last->_wantedPosition))
    error += 100.0f;
  if (_formation != last->_formation)
    error += 100.0f;
  if (_speedMode != last->_speedMode)
    error += 100.0f;
  return error;
}

bool InstallGroupMessageTypes()
{
  bool ok = true;
  ok &= InstallMessageType(NetworkMessageUpdateAIGroup::MessageType, NetworkMessageUpdateAIGroup::Row());
  ok &= InstallMessageType(NetworkMessageCreateAISubgroup::MessageType, NetworkMessageCreateAISubgroup::Row());
  ok &= InstallMessageType(NetworkMessageUpdateAISubgroup::MessageType, NetworkMessageUpdateAISubgroup::Row());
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
