// The messages that join groups and units, create units, respawn group members, delete
// commands, synchronise groups, reveal targets, edit and copy waypoints, manage high command
// and choose group leaders: for each type its data class and its message object.
#pragma once

#include "ai/AIBrain.h"
#include "ai/AIGroup.h"
#include "ai/AISubgroup.h"
#include "ai/AIUnit.h"
#include "mission/ArcadeWaypointInfo.h"
#include "network/NetworkObject.h"
#include "network/formats/MessageItems.h"
#include "network/formats/MessageTransfer.h"
#include "objects/EntityAI.h"
#include "soldier/Person.h"

#include <cstdint>

// Installs the data classes of these message types into the registry (before it is built).
bool InstallGroupMessageTypes();

// Type 34: asks for the group "join" to join the group "group", silently or not.
class NetworkMessageAskForJoinGroup : public NetworkMessageItems<NetworkMessageAskForJoinGroup, 34>
{
public:
  NetworkId _join;
  NetworkId _group;
  bool _silent = false;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageAskForJoinGroup;
    v("join", &C::_join, DataNetworkId, CompNone);
    v("group", &C::_group, DataNetworkId, CompNone);
    v("silent", &C::_silent, DataBool, CompNone);
  }
};
class AskForJoinGroupMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAskForJoinGroup::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<AIGroup> _join;
  SoftLink<AIGroup> _group;
  bool _silent = false;
};

// Type 62: deletes the command (creator, id) of a subgroup.
class NetworkMessageDeleteCommand : public NetworkMessageItems<NetworkMessageDeleteCommand, 62>
{
public:
  int32_t _creator = 0;
  int32_t _id = 0;
  NetworkId _subgrp;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageDeleteCommand;
    v("creator", &C::_creator, DataInteger, CompUnsigned);
    v("id", &C::_id, DataInteger, CompUnsigned);
    v("subgrp", &C::_subgrp, DataNetworkId, CompNone);
  }
};
class DeleteCommandMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageDeleteCommand::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  int32_t _creator = 0; // the command's network id
  int32_t _id = 0;
  SoftLink<AISubgroup> _subgrp;
};

// Type 126: switches a synchronization of a group on or off.
class NetworkMessageGroupSynchronization : public NetworkMessageItems<NetworkMessageGroupSynchronization, 126>
{
public:
  NetworkId _group;
  int32_t _synchronization = 0;
  bool _active = false;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageGroupSynchronization;
    v("group", &C::_group, DataNetworkId, CompNone);
    v("synchronization", &C::_synchronization, DataInteger, CompNone);
    v("active", &C::_active, DataBool, CompNone, true);
  }
};
class GroupSynchronizationMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageGroupSynchronization::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<AIGroup> _group;
  int32_t _synchronization = 0;
  bool _active = true;
};

// Type 128: asks to create a unit of a vehicle type in a group at a position, with an init statement, a skill
// and a rank.
class NetworkMessageAskForCreateUnit : public NetworkMessageItems<NetworkMessageAskForCreateUnit, 128>
{
public:
  NetworkId _group;
  RefString _type;
  Vector3P _position;
  RefString _init;
  float _skill = 0;
  int32_t _rank = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageAskForCreateUnit;
    v("group", &C::_group, DataNetworkId, CompNone);
    v("type", &C::_type, DataString, CompNone);
    v("position", &C::_position, DataVector, CompNone);
    v("init", &C::_init, DataString, CompNone);
    v("skill", &C::_skill, DataFloat, CompNone, 0.5f);
    v("rank", &C::_rank, DataInteger, CompNone);
  }
};
class AskForCreateUnitMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAskForCreateUnit::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<AIGroup> _group;
  RefString _type;    // vehicle type name
  Vector3P _position; // metres
  RefString _init;    // script text, kept as data
  float _skill = 0.5f;
  int32_t _rank = 0;
};

// Type 130: an answer about the receiving of a unit, between a unit and a subgroup.
class NetworkMessageAskForReceiveUnitAnswer
    : public NetworkMessageItems<NetworkMessageAskForReceiveUnitAnswer, 130>
{
public:
  NetworkId _from;
  NetworkId _to;
  int32_t _answer = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageAskForReceiveUnitAnswer;
    v("from", &C::_from, DataNetworkId, CompNone);
    v("to", &C::_to, DataNetworkId, CompNone);
    v("answer", &C::_answer, DataInteger, CompUnsigned);
  }
};
class AskForReceiveUnitAnswerMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAskForReceiveUnitAnswer::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<AIUnit> _from;
  SoftLink<AISubgroup> _to;
  int32_t _answer = 0;
};

// Type 131: asks to respawn a killed person in its group; "from" is the player id of the sender.
class NetworkMessageAskForGroupRespawn : public NetworkMessageItems<NetworkMessageAskForGroupRespawn, 131>
{
public:
  NetworkId _person;
  NetworkId _killer;
  NetworkId _group;
  int32_t _from = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageAskForGroupRespawn;
    v("person", &C::_person, DataNetworkId, CompNone);
    v("killer", &C::_killer, DataNetworkId, CompNone);
    v("group", &C::_group, DataNetworkId, CompNone);
    v("from", &C::_from, DataInteger, CompNone);
  }
};
class AskForGroupRespawnMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAskForGroupRespawn::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<Person> _person;
  SoftLink<EntityAI> _killer;
  SoftLink<AIGroup> _group;
  int32_t _from = 0; // player id
};

// Type 132: a group respawn is done: the person, the killer, the unit it respawns as and the player id it
// goes to.
class NetworkMessageGroupRespawnDone : public NetworkMessageItems<NetworkMessageGroupRespawnDone, 132>
{
public:
  NetworkId _person;
  NetworkId _killer;
  NetworkId _respawn;
  int32_t _to = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageGroupRespawnDone;
    v("person", &C::_person, DataNetworkId, CompNone);
    v("killer", &C::_killer, DataNetworkId, CompNone);
    v("respawn", &C::_respawn, DataNetworkId, CompNone);
    v("to", &C::_to, DataInteger, CompNone);
  }
};
class GroupRespawnDoneMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageGroupRespawnDone::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<Person> _person;
  SoftLink<EntityAI> _killer;
  SoftLink<Person> _respawn;
  int32_t _to = 0; // player id
};

// Type 173: reveals a target to a group; "to" is a player id.
class NetworkMessageRevealTarget : public NetworkMessageItems<NetworkMessageRevealTarget, 173>
{
public:
  int32_t _to = 0;
  NetworkId _group;
  NetworkId _target;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageRevealTarget;
    v("to", &C::_to, DataInteger, CompNone);
    v("group", &C::_group, DataNetworkId, CompNone);
    v("target", &C::_target, DataNetworkId, CompNone);
  }
};
class RevealTargetMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageRevealTarget::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  int32_t _to = 0; // player id
  SoftLink<AIGroup> _group;
  LockedSoftLink<EntityAI> _target;
};

// Type 220: copies the waypoints of one group to another.
class NetworkMessageWaypointsCopy : public NetworkMessageSavedItems<NetworkMessageWaypointsCopy, 220>
{
public:
  NetworkId _to;
  NetworkId _from;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageWaypointsCopy;
    v("to", &C::_to, DataNetworkId, CompNone);
    v("from", &C::_from, DataNetworkId, CompNone);
  }
};
class WaypointsCopyMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageWaypointsCopy::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<AIGroup> _to;
  SoftLink<AIGroup> _from;
};

// Type 204: puts a group under the high command of a unit, with a team number and a group name.
class NetworkMessageHCSetGroup : public NetworkMessageSavedItems<NetworkMessageHCSetGroup, 204>
{
public:
  NetworkId _unit;
  NetworkId _group;
  int32_t _team = 0;
  RefString _name;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageHCSetGroup;
    v("unit", &C::_unit, DataNetworkId, CompNone);
    v("group", &C::_group, DataNetworkId, CompNone);
    v("team", &C::_team, DataInteger, CompUnsigned);
    v("name", &C::_name, DataString, CompSigned);
  }
};
class HCSetGroupMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return NetworkMessageHCSetGroup::MessageType; }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<AIUnit> _unit;
  SoftLink<AIGroup> _group;
  int32_t _team = 0;
  RefString _name;
};

// Type 206: clears all groups from the high command of a unit.
class NetworkMessageHCClearGroups : public NetworkMessageSavedItems<NetworkMessageHCClearGroups, 206>
{
public:
  NetworkId _unit;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageHCClearGroups;
    v("unit", &C::_unit, DataNetworkId, CompNone);
  }
};
class HCClearGroupsMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageHCClearGroups::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<AIUnit> _unit;
};

// Type 35: asks for units to join the group "join", silently or not, with an id.
class NetworkMessageAskForJoinUnits : public NetworkMessageItems<NetworkMessageAskForJoinUnits, 35>
{
public:
  NetworkId _join;
  NetworkIdArray _units;
  bool _silent = false;
  int32_t _id = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageAskForJoinUnits;
    v("join", &C::_join, DataNetworkId, CompNone);
    v("units", &C::_units, DataNetworkIdArray, CompNone);
    v("silent", &C::_silent, DataBool, CompNone);
    v("id", &C::_id, DataInteger, CompSigned, int32_t(-1));
  }
};
class AskForJoinUnitsMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAskForJoinUnits::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<AIGroup> _join;
  AutoArray<SoftLink<AIUnit>> _units;
  bool _silent = false;
  int32_t _id = -1;
};

// Types 201, 202 and 203: creates, updates or deletes the waypoint with the index of a group;
// each carries a whole waypoint as a nested message of type 80 (each type has its own format
// definition with the same items).
template <class C, int32_t Type> class NetworkMessageWaypointEdit : public NetworkMessageSavedItems<C, Type>
{
public:
  NetworkId _group;
  int32_t _index = 0;
  Ref<NetworkMessage> _waypoint; // type-80 data
  template <class V> static void Items(V &&v)
  {
    v("group", &C::_group, DataNetworkId, CompNone);
    v("index", &C::_index, DataInteger, CompUnsigned);
    v("waypoint", &C::_waypoint, DataObject, CompNone, NMTWaypoint);
  }
};
class NetworkMessageWaypointCreate : public NetworkMessageWaypointEdit<NetworkMessageWaypointCreate, 201>
{
};
class NetworkMessageWaypointUpdate : public NetworkMessageWaypointEdit<NetworkMessageWaypointUpdate, 202>
{
};
class NetworkMessageWaypointDelete : public NetworkMessageWaypointEdit<NetworkMessageWaypointDelete, 203>
{
};
template <class D> class WaypointEditMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return D::MessageType; }
  int32_t TransferMsg(NetworkMessageContext &context) override
  {
    D *data = TransferData<D>(context);
    return data ? TransferMembers(context, _group, data->_group, _index, data->_index, _waypoint,
                                  data->_waypoint)
                : -1;
  }
  SoftLink<AIGroup> _group;
  int32_t _index = 0;
  ArcadeWaypointInfo _waypoint;
};
// `group`, `index` and the waypoint to create.
class WaypointCreateMessage : public WaypointEditMessage<NetworkMessageWaypointCreate>
{
};
// `group`, `index` and the waypoint's new content.
class WaypointUpdateMessage : public WaypointEditMessage<NetworkMessageWaypointUpdate>
{
};
// `group`, `index` and the waypoint deleted.
class WaypointDeleteMessage : public WaypointEditMessage<NetworkMessageWaypointDelete>
{
};

// Types 205, 236 and 237: removes a group from the high command of a unit, sets the
// unconscious leader of a group, selects the leader of a group.
template <class C, int32_t Type> class NetworkMessageUnitGroup : public NetworkMessageSavedItems<C, Type>
{
public:
  NetworkId _unit, _group;
  template <class V> static void Items(V &&v)
  {
    v("unit", &C::_unit, DataNetworkId, CompNone);
    v("group", &C::_group, DataNetworkId, CompNone);
  }
};
class NetworkMessageHCRemoveGroup : public NetworkMessageUnitGroup<NetworkMessageHCRemoveGroup, 205>
{
};
class NetworkMessageGroupSetUnconsciousLeader
    : public NetworkMessageUnitGroup<NetworkMessageGroupSetUnconsciousLeader, 236>
{
};
class NetworkMessageGroupSelectLeader : public NetworkMessageUnitGroup<NetworkMessageGroupSelectLeader, 237>
{
};
template <class D> class UnitGroupMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return D::MessageType; }
  int32_t TransferMsg(NetworkMessageContext &context) override
  {
    D *data = TransferData<D>(context);
    return data ? TransferMembers(context, _unit, data->_unit, _group, data->_group) : -1;
  }
  SoftLink<AIUnit> _unit;
  SoftLink<AIGroup> _group;
};
// The commanding `unit` and the `group` it gives up.
class HCRemoveGroupMessage : public UnitGroupMessage<NetworkMessageHCRemoveGroup>
{
};
// The `unit` that leads the `group` while its leader is unconscious.
class GroupSetUnconsciousLeaderMessage : public UnitGroupMessage<NetworkMessageGroupSetUnconsciousLeader>
{
};
// The `unit` chosen to lead the `group`.
class GroupSelectLeaderMessage : public UnitGroupMessage<NetworkMessageGroupSelectLeader>
{
};

// Types 79, 81 and 82: the replicated state of AI groups and subgroups. Each data class is
// the object head followed by its own items; the format definitions below are those the
// group and subgroup objects send with.

// Type 79: an update of an AI group: its main subgroup, its leader and its fighting state.
class NetworkMessageUpdateAIGroup : public NetworkMessageNetworkObject
{
public:
  static constexpr int32_t MessageType = 79;
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return ReportedMessageType(MessageType); }
  // 10000 for each of the two ids that differs from other's, 100 for each differing state
  // flag or number, 0.1 per detected enemy or unknown and 100 per unit of courage apart.
  float CalculateError(const NetworkMessage &other) const override;
  // The object head, then for message class 0 the group's update items.
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);
  static MessageTypeRow Row() { return {CreateFormat, NMCUpdateGeneric, BindFormat, New}; }

  NetworkId _mainSubgroup;
  NetworkId _leader;
  int32_t _semaphore = 3;
  int32_t _combatModeMinor = 2;
  int32_t _enemiesDetected = 0;
  int32_t _unknownsDetected = 0;
  float _forceCourage = -1; // -1 to 1
  float _courage = 1;       // 0 to 1
  bool _flee = false;
  int32_t _waypointIndex = 0;
  bool _attackEnabled = true;
};

// Type 81: creates an AI subgroup of a group.
class NetworkMessageCreateAISubgroup : public NetworkMessageNetworkObject
{
public:
  static constexpr int32_t MessageType = 81;
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return ReportedMessageType(MessageType); }
  // The object head, then for message class -1 "group".
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);
  static MessageTypeRow Row() { return {CreateFormat, NMCCreate, BindFormat, New}; }

  NetworkId _group; // the subgroup's group
};

// Type 82: an update of an AI subgroup: its group, its units (one id per slot, in order),
// its leader, mode, destination and formation.
class NetworkMessageUpdateAISubgroup : public NetworkMessageNetworkObject
{
public:
  static constexpr int32_t MessageType = 82;
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return ReportedMessageType(MessageType); }
  // 10000 for each unit of other (creator not 0) that this message lacks and for a
  // different leader, 100 for each of mode, wanted position, formation and speed mode that
  // differs.
  float CalculateError(const NetworkMessage &other) const override;
  // The object head, then for message class 0 the subgroup's update items.
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);
  static MessageTypeRow Row() { return {CreateFormat, NMCUpdateGeneric, BindFormat, New}; }

  NetworkId _group;
  NetworkIdArray _units;
  NetworkId _leader;
  int32_t _mode = 1;
  Vector3P _wantedPosition{0, 1000000000.0f, 0}; // metres; the default means none
  int32_t _formation = 5;
  int32_t _speedMode = 2;
  int32_t _lastPrec = 0;
  float _formationCoef = 1;
  Vector3P _direction{0, 0, 1};
};
