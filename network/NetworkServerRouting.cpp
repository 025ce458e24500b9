// The server's records of replicated objects: who owns each, the newest accepted update
// of each class, the change of owner and what a leaving player leaves behind.
#include "network/NetworkServerComponent.h"

#include "core/AppFrameFunctions.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/MessageTransfer.h"
#include "network/formats/ObjectMessages.h"
#include "network/formats/GroupMessages.h"
#include "network/formats/SessionMessages.h"
#include "network/formats/VariableMessages.h"

#include <cstring>
#include "network/transport/NetTranspServer.h"

namespace NetworkServerRoutingDetail
{

// The message types that create replicated objects.
bool IsObjectCreateType(int32_t type)
{
  switch (type)
  {
  case 63: case 65: case 68: case 71: case 73: case 74: case 75: case 76: case 78: case 81: case 83:
  case 85: case 87: case 89: case 123: case 143: case 169: case 174: case 175: case 180: case 189:
    return true;
  default:
    return false;
  }
}

// A CleanupPlayer message (type 148) to send.
class CleanupPlayerMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTCleanupPlayer; }
  int32_t TransferMsg(NetworkMessageContext &context) override
  {
    auto *data = TransferData<NetworkMessageCleanupPlayer>(context);
    return data ? TransferMembers(context, _dpnid, data->_dpnid, _creator, data->_creator, _id, data->_id) : -1;
  }
  int32_t _dpnid = 0, _creator = 0, _id = 0;
};

void SendChangeOwner(NetworkServer &server, int32_t to, const NetworkId &id, int32_t owner, bool disconnected)
{
  ChangeOwnerMessage message;
  message._creator = id.creator;
  message._id = id.id;
  message._owner = owner;
  message._disconnected = disconnected;
  server.SendMsg(to, &message, SendGuaranteed);
}

bool SameText(const RefString &a, const RefString &b) { return strcmp(a.Text(), b.Text()) == 0; }

// Whether newer, of type, makes older (of the same type) needless for a joining player.
bool Supersedes(int32_t type, const NetworkMessage &older, const NetworkMessage &newer)
{
  switch (type)
  {
  case NMTPublicVariable:
  {
    auto *a = dynamic_cast<const NetworkMessagePublicVariable *>(&older);
    auto *b = dynamic_cast<const NetworkMessagePublicVariable *>(&newer);
    return a && b && SameText(a->_name, b->_name);
  }
  case NMTObjectSetVariable:
  {
    auto *a = dynamic_cast<const NetworkMessageObjectSetVariable *>(&older);
    auto *b = dynamic_cast<const NetworkMessageObjectSetVariable *>(&newer);
    return a && b && a->_object == b->_object && SameText(a->_name, b->_name);
  }
  case NMTGroupSetVariable:
  {
    auto *a = dynamic_cast<const NetworkMessageGroupSetVariable *>(&older);
    auto *b = dynamic_cast<const NetworkMessageGroupSetVariable *>(&newer);
    return a && b && a->_group == b->_group && SameText(a->_name, b->_name);
  }
  case 139:
  {
    auto *a = dynamic_cast<const NetworkMessageAskForAnimationPhase *>(&older);
    auto *b = dynamic_cast<const NetworkMessageAskForAnimationPhase *>(&newer);
    return a && b && a->_vehicle == b->_vehicle && SameText(a->_animation, b->_animation);
  }
  case 192:
  {
    auto *a = dynamic_cast<const NetworkMessageStaticObjectDestructed *>(&older);
    auto *b = dynamic_cast<const NetworkMessageStaticObjectDestructed *>(&newer);
    return a && b && a->_object == b->_object;
  }
  case 220:
  {
    auto *a = dynamic_cast<const NetworkMessageWaypointsCopy *>(&older);
    auto *b = dynamic_cast<const NetworkMessageWaypointsCopy *>(&newer);
    return a && b && a->_to == b->_to;
  }
  case 211:
  {
    auto *a = dynamic_cast<const NetworkMessageAskForAirportSetSide *>(&older);
    auto *b = dynamic_cast<const NetworkMessageAskForAirportSetSide *>(&newer);
    return a && b && a->_airportId == b->_airportId;
  }
  default:
    return false; // every other kept message stays
  }
}

// What an entry weighs against the byte cap: its encoded size, or its object size when it
// was never encoded.
int64_t ReplayedBytes(const NetworkMessage &message)
{
  return message._size > 0 ? message._size : message.GetObjectSize();
}

} // namespace NetworkServerRoutingDetail

NetworkObjectInfo *NetworkServer::CreateObjectInfo(const NetworkId &id, int32_t owner, NetworkMessage *message,
                                                   int32_t type)
{
  if (NetworkObjectInfo *info = FindObjectInfo(id))
  {
    // A create message for a known object would hand it to its sender: only its owner or
    // the server's own client may say so.
    if (owner != info->_owner && owner != PlayerLocalClientId)
    {
      LogLine("Server: Update of object %d:%d arrived from nonowner", int(id.creator), int(id.id));
      return nullptr;
    }
    info->_owner = owner;
    return info;
  }
  Ref<NetworkObjectInfo> info = new NetworkObjectInfo();
  info->_id = id;
  info->_owner = owner;
  info->_firstOwner = owner;
  info->_createType = type;
  info->_createMessage = message;
  int32_t position = _objectInfos.Add(info);
  _objectIndex.Add(_objectInfos, position);
  return info.GetRef();
}

NetworkObjectInfo *NetworkServer::UpdateObjectInfo(const NetworkId &id, int32_t from, NetworkMessage *message,
                                                   int32_t type, int32_t messageClass)
{
  if (messageClass < 0 || messageClass >= ObjectUpdateClassCount || !message)
    return nullptr;
  NetworkObjectInfo *info = FindObjectInfo(id);
  if (!info)
  {
    ReportObjectNotFound(id.creator, id.id, type);
    return nullptr;
  }
  if (from != info->_owner)
  {
    LogLine("Server: Update of object %d:%d arrived from nonowner", int(id.creator), int(id.id));
    return nullptr;
  }
  if (!GetFormat(type))
  {
    LogLine("Server: Bad message %d(%s) format", int(type), GetMessageTypeName(type).Text());
    return nullptr;
  }
  NetworkCurrentMessage &current = info->_current[messageClass];
  // Game times wrap: the difference decides which is older.
  if (current._message && !current._anyTime &&
      int32_t(uint32_t(message->_time) - uint32_t(current._message->_time)) < 0)
    return nullptr;
  current._type = type;
  current._from = from;
  current._message = message;
  current._anyTime = false;
  for (int32_t i = 0; i < info->_playerObjects.Size(); i++)
    if (info->_playerObjects[i])
      info->_playerObjects[i]->_slots[messageClass]._errorValid = false;
  return info;
}

NetworkObjectInfo *NetworkServer::FindObjectInfo(const NetworkId &id) const
{
  int32_t position = _objectIndex.Find(_objectInfos, id);
  return position >= 0 ? _objectInfos[position].GetRef() : nullptr;
}

void NetworkServer::ChangeOwner(const NetworkId &id, int32_t oldOwner, int32_t newOwner)
{
  if (oldOwner == newOwner || id.creator == 0)
    return;
  NetworkObjectInfo *info = FindObjectInfo(id);
  if (!info)
  {
    ReportLine("Server: Object info %d:%d not found.", int(id.creator), int(id.id));
    return;
  }
  Ref<NetworkObjectInfo> keep = info;
  info->_owner = newOwner;
  if (FindPlayerInfo(newOwner))
    for (int32_t c = 0; c < ObjectUpdateClassCount; c++)
      SendObjectUpdate(newOwner, *info, c, SendGuaranteed);
  DropPendingOfPlayer(info, oldOwner);
  info->RemovePlayerObjectInfo(oldOwner);
  // The new owner's clock need not agree with the old one's: its next update of each
  // class is taken whatever its time. The kept messages themselves stay untouched, as
  // they may still wait in other players' queues.
  for (NetworkCurrentMessage &current : info->_current)
    current._anyTime = true;
  NetworkServerRoutingDetail::SendChangeOwner(*this, oldOwner, id, newOwner, false);
  NetworkServerRoutingDetail::SendChangeOwner(*this, newOwner, id, newOwner, false);
}

void NetworkServer::CleanupPlayer(int32_t player, int32_t creator, int32_t id)
{
  DropPendingOfPlayer(nullptr, player);
  for (int32_t i = 0; i < _objectInfos.Size(); i++)
  {
    NetworkObjectInfo &info = *_objectInfos[i];
    info.RemovePlayerObjectInfo(player);
    for (NetworkCurrentMessage &current : info._current)
      if (current._from == player)
      {
        current._from = PlayerLocalClientId;
        current._message = nullptr;
      }
    if (info._owner != player)
      continue;
    info._owner = PlayerLocalClientId;
    if (info._id.creator != 0 || info._id.id != 0)
      NetworkServerRoutingDetail::SendChangeOwner(*this, PlayerLocalClientId, info._id, PlayerLocalClientId, true);
  }
  NetworkServerRoutingDetail::CleanupPlayerMessage message;
  message._dpnid = player;
  message._creator = creator;
  message._id = id;
  SendMsg(PlayerLocalClientId, &message, SendGuaranteed);
}

void NetworkServer::DestroyAllObjectInfos()
{
  _objectInfos.Resize(0);
  _objectIndex.Rebuild(_objectInfos);
  for (NetworkPlayerInfo &record : _players)
    record._personId = record._unitId = record._ledGroup = NetworkId();
  _pendingMessages.Resize(0);
  _initMessages.Resize(0);
  _replayedFullReported = false;
}

bool NetworkServer::ReplaceReplayedMessage(int32_t type, NetworkMessage *message, int32_t *const *indexes,
                                           int32_t from)
{
  using namespace NetworkServerRoutingDetail;
  if (!message)
    return false;
  // What the list would hold afterwards decides the cap.
  int32_t removed = 0;
  int64_t bytes = 0, removedBytes = 0;
  for (int32_t i = 0; i < _initMessages.Size(); i++)
  {
    const NetworkMessage &entry = *_initMessages[i];
    bytes += ReplayedBytes(entry);
    if (entry.GetMessageType() == type && Supersedes(type, entry, *message))
      removed++, removedBytes += ReplayedBytes(entry);
  }
  bool full = _initMessages.Size() - removed + 1 > ReplayedMessagesMaxCount ||
              bytes - removedBytes + ReplayedBytes(*message) > ReplayedMessagesMaxBytes;
  if (full && from != PlayerLocalClientId && from != PlayerServerId)
  {
    if (!_replayedFullReported)
      LogLine("Server: list of messages for joining players is full - message %d from player %d refused", int(type),
              int(from));
    _replayedFullReported = true;
    return false;
  }
  for (int32_t i = _initMessages.Size() - 1; i >= 0 && removed > 0; i--)
  {
    const NetworkMessage &entry = *_initMessages[i];
    if (entry.GetMessageType() != type || !Supersedes(type, entry, *message))
      continue;
    _initMessages.Delete(i, 1);
    removed--;
    for (int32_t *const *index = indexes; index && *index; index++)
      if (**index >= i)
        (**index)--;
  }
  _initMessages.Add(Ref<NetworkMessage>(message));
  return true;
}

void NetworkServer::ReportObjectNotFound(int32_t creator, int32_t id, int32_t type) const
{
  if (_serverState >= ServerStateLoadingGame && _serverState <= ServerStatePlaying)
    LogLine("Server: Object %d:%d not found (message %d)", int(creator), int(id), int(type));
}

bool NetworkServer::RouteObjectMessage(int32_t from, NetworkMessage *message, int32_t type)
{
  using namespace NetworkServerRoutingDetail;
  bool create = IsObjectCreateType(type);
  if (!create && !IsObjectUpdateMessageType(type))
    return false;
  auto *head = dynamic_cast<NetworkMessageNetworkObject *>(message);
  if (!head)
    return true; // an object message without its head names no object
  NetworkId id{head->_objectCreator, head->_objectId};
  if (create)
  {
    CreateObjectInfo(id, from, message, type);
    return true;
  }
  // Updates count only once every player has the mission.
  if (_serverState <= ServerStateSendingMission)
    return true;
  int32_t messageClass = GetMessageTypeRow(type).messageClass;
  NetworkObjectInfo *info = UpdateObjectInfo(id, from, message, type, messageClass);
  if (!info)
    return true;
  if (head->_guaranteed)
    for (int32_t i = 0; i < _players.Size(); i++)
    {
      int32_t player = _players[i]._dpnid;
      if (player != from && _players[i]._clientState > ClientStateRoleAssigned)
        SendObjectUpdate(player, *info, messageClass, SendGuaranteed);
    }
  // A group changes hands only through its owner's update naming its leader.
  if (type == NetworkMessageUpdateAIGroup::MessageType)
    if (auto *group = dynamic_cast<NetworkMessageUpdateAIGroup *>(message); group && group->_leader.creator != 0)
      TransferGroupOwnership(id, group->_leader);
  return true;
}
