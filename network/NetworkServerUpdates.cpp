// The server's per-frame sending: for each player, within its budget of messages and bytes,
// the queued guaranteed messages, then urgent damage, then the object updates that matter
// most to it; and the bookkeeping of updates on their way until the transport reports them
// delivered or lost.
#include "network/NetworkServerComponent.h"

#include "core/AppFrameFunctions.h"
#include "core/QSort.h"
#include "core/TimeFunctions.h"
#include "network/NetworkLimits.h"
#include "network/NetworkManager.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/ObjectMessages.h"

#include <algorithm>
#include <cstdint>

namespace NetworkServerUpdatesDetail
{

constexpr int32_t Unlimited = 2147483647;
constexpr float NoPositionX = -3.4028235e38f;
// Damage this urgent goes guaranteed at once instead of waiting for the ordinary pass.
constexpr float UrgentDamageError = 100.0f;
constexpr float UrgentDamageRawError = 10000.0f;
// The highest unsent error the player's statistic takes.
constexpr float MaxUnsentError = 1e9f;

// How an update type is weighed by distance: not an update the server weighs, weighed by
// the distance to the player's camera, or always in full.
enum class DistanceRule : uint8_t
{
  Unknown,
  Distance,
  Full
};

constexpr bool IsPositionUpdateType(int32_t type)
{
  switch (type)
  {
  case 67: case 96: case 99: case 102: case 104: case 106: case 109: case 113: case 119: case 235:
    return true;
  default:
    return false;
  }
}

constexpr DistanceRule DistanceRuleOf(int32_t type)
{
  switch (type)
  {
  case 64: case 66: case 67: case 69: case 70: case 72: case 79: case 82: case 84: case 86: case 88: case 90:
  case 91: case 112: case 113: case 118: case 119: case 121: case 122: case 134: case 137: case 190: case 191:
  case 213: case 234: case 235:
    return DistanceRule::Distance;
  case 77: case 124: case 144: case 232:
    return DistanceRule::Full;
  default:
    return type >= 93 && type <= 109 ? DistanceRule::Distance : DistanceRule::Unknown;
  }
}

// The object position an update carries; false for a message without the object head.
bool ObjectPositionOf(const NetworkMessage &message, Vector3P &position)
{
  auto *head = dynamic_cast<const NetworkMessageNetworkObject *>(&message);
  if (!head)
    return false;
  position = head->_objectPosition;
  return true;
}

// The sum of the encoded sizes of entries start to end - 1.
int64_t QueuedBytes(const NetworkMessageQueue &queue, int32_t start, int32_t end)
{
  int64_t total = 0;
  for (int32_t i = start; i < end; i++)
    total += queue[i].message ? queue[i].message->_size : 0;
  return total;
}

// Removes the entries of pending that remove answers true for, keeping the others' order.
template <class Remove> void RemovePendingIf(AutoArray<NetworkPendingMessage> &pending, Remove remove)
{
  int32_t kept = 0;
  for (int32_t i = 0; i < pending.Size(); i++)
  {
    if (remove(pending[i]))
      continue;
    if (kept != i)
      std::swap(pending[kept], pending[i]);
    kept++;
  }
  if (kept < pending.Size())
    pending.Resize(kept);
}

int32_t EntrySize(const NetworkMessageQueue &queue, int32_t index)
{
  return queue[index].message ? queue[index].message->_size : 0;
}

} // namespace NetworkServerUpdatesDetail

uint32_t NetworkServer::GetSendTick() const { return GetTickCountMs(); }

float NetworkServer::GetAgeError(int32_t type, const NetworkMessage &newer, const NetworkMessage &older) const
{
  if (type < 0 || type >= NMTCount)
  {
    LogLine("Server: Bad message %d format", int(type));
    return 0;
  }
  float rate = NetworkServerUpdatesDetail::IsPositionUpdateType(type) ? 0.005f : 0.002f;
  // Times wrap: their difference is what counts.
  int32_t age = int32_t(uint32_t(newer._time) - uint32_t(older._time));
  return rate * float(age) * 0.001f;
}

float NetworkServer::GetDistanceError(int32_t type, const Vector3P &camera, const Vector3P &objectPosition)
{
  using namespace NetworkServerUpdatesDetail;
  switch (type >= 0 && type < NMTCount ? DistanceRuleOf(type) : DistanceRule::Unknown)
  {
  case DistanceRule::Full:
    return 1.0f;
  case DistanceRule::Distance:
  {
    if (camera.x == NoPositionX)
      return 1.0f;
    float d2 = (camera - objectPosition).SquareSize();
    return d2 <= 400.0f ? 1.0f : 400.0f / d2;
  }
  case DistanceRule::Unknown:
    break;
  }
  // Asked per object and player every frame: each type is reported once.
  uint32_t slot = type >= 0 && type < NMTCount ? uint32_t(type) : uint32_t(NMTCount);
  if (_unknownUpdateTypesReported.Size() <= int32_t(slot))
  {
    int32_t old = _unknownUpdateTypesReported.Size();
    _unknownUpdateTypesReported.Resize(int32_t(slot) + 1);
    for (int32_t i = old; i < _unknownUpdateTypesReported.Size(); i++)
      _unknownUpdateTypesReported[i] = 0;
  }
  if (!_unknownUpdateTypesReported[int32_t(slot)])
  {
    _unknownUpdateTypesReported[int32_t(slot)] = 1;
    LogLine("Server: Unknown update message %d(%s)", int(type), GetMessageTypeName(type).Text());
  }
  return 0;
}

void NetworkUpdateCandidateList::SortUpTo(int32_t count)
{
  // The largest of the rest are chosen a chunk at a time; the chunk doubles as the sending
  // goes deeper.
  while (_sortedCount < count && _sortedCount < Size())
  {
    int32_t chunk = std::max<int32_t>(32, _sortedCount);
    NetworkUpdateCandidate *data = Data();
    int32_t end = std::min(Size(), _sortedCount + chunk);
    std::partial_sort(data + _sortedCount, data + end, data + Size(),
                      [](const NetworkUpdateCandidate &a, const NetworkUpdateCandidate &b) {
                        return CompareUpdateCandidates(a, b) < 0;
                      });
    _sortedCount = end;
  }
}

void NetworkUpdateCandidateList::SortAll()
{
  QSort(Data(), Size(), CompareUpdateCandidates);
  _sortedCount = Size();
}

namespace NetworkServerUpdatesDetail
{

// The newest of the kept messages of info, which decides its type and position.
NetworkObjectWeighing WeighingOf(const NetworkObjectInfo &info)
{
  const NetworkCurrentMessage *chosen = nullptr;
  for (const NetworkCurrentMessage &current : info._current)
  {
    if (!current._message)
      continue;
    if (!chosen ? current._message->_time > -2147483647 : current._message->_time > chosen->_message->_time)
      chosen = &current;
  }
  NetworkObjectWeighing weighing;
  if (chosen)
  {
    weighing._type = chosen->_type;
    ObjectPositionOf(*chosen->_message, weighing._position);
  }
  return weighing;
}

} // namespace NetworkServerUpdatesDetail

float NetworkServer::GetUpdateCoef(int32_t player, const NetworkObjectInfo &info)
{
  NetworkObjectWeighing weighing = NetworkServerUpdatesDetail::WeighingOf(info);
  if (weighing._type < 0)
    return -1;
  const NetworkPlayerInfo *record = FindPlayerInfo(player);
  Vector3P camera = record ? record->_cameraPosition : Vector3P(NetworkServerUpdatesDetail::NoPositionX, 0, 0);
  return GetDistanceError(weighing._type, camera, weighing._position);
}

void NetworkServer::CreateUpdateList(NetworkUpdateCandidateList &list, int32_t player)
{
  FillUpdateList(list, player);
  list.SortAll();
}

void NetworkServer::FillUpdateList(NetworkUpdateCandidateList &list, int32_t player)
{
  list.Reset();
  float minError = GetNetworkLimits()._minErrorToSend;
  int32_t hint = _updatePlayerIndex;
  const NetworkPlayerInfo *record = FindPlayerInfo(player);
  const Vector3P camera = record ? record->_cameraPosition : Vector3P(NetworkServerUpdatesDetail::NoPositionX, 0, 0);
  const bool weighed = _weighingsReady && _objectWeighings.Size() == _objectInfos.Size();
  const uint32_t now = GetSendTick();
  for (int32_t i = 0; i < _objectInfos.Size(); i++)
  {
    NetworkObjectInfo *info = _objectInfos[i].GetRef();
    if (!info || info->_owner == player)
      continue;
    NetworkObjectWeighing weighing = weighed ? _objectWeighings[i] : NetworkServerUpdatesDetail::WeighingOf(*info);
    if (weighing._type < 0)
      continue;
    float coef = GetDistanceError(weighing._type, camera, weighing._position);
    NetworkPlayerObjectInfo *playerObject = info->GetPlayerObjectInfo(player, hint);
    for (int32_t c = 0; c < ObjectUpdateClassCount; c++)
    {
      const NetworkCurrentMessage &current = info->_current[c];
      NetworkUpdateSlot &slot = playerObject->_slots[c];
      // A message that never reached the transport (its queue entry went) counts as lost
      // after the same time as one whose report never came.
      if (slot._inFlight && slot._messageId == 0 && TickDifference(now, slot._tick) > InFlightTimeoutMs)
      {
        slot._inFlight = nullptr;
        slot._messageId = -1;
        slot._tick = 0;
      }
      if (!current._message || slot._inFlight)
        continue;
      float error, raw;
      if (const NetworkMessage *last = slot._lastDelivered.GetRef())
      {
        const NetworkMessage &message = *current._message;
        if (!slot._errorValid)
        {
          slot._error = message.CalculateError(*last);
          slot._errorValid = true;
        }
        float dt = float(int32_t(uint32_t(message._time) - uint32_t(last->_time))) * 0.001f;
        raw = GetAgeError(current._type, message, *last) + message.CalculateErrorScaled(*last, dt) + slot._error;
        error = raw * coef;
      }
      else
        error = raw = UpdateErrorNeverSent;
      if (!(error > minError))
        continue;
      NetworkUpdateCandidate &candidate = list.Append();
      candidate = NetworkUpdateCandidate();
      candidate._object = info;
      candidate._playerObject = playerObject;
      candidate._updateClass = c;
      candidate._error = error;
      candidate._rawError = raw;
    }
  }
}

int32_t NetworkServer::SendObjectUpdate(int32_t player, NetworkObjectInfo &info, int32_t messageClass, int32_t flags)
{
  if (messageClass < 0 || messageClass >= ObjectUpdateClassCount)
    return -1;
  NetworkCurrentMessage &current = info._current[messageClass];
  if (!current._message)
    return -1;
  Ref<NetworkMessage> message = current._message;
  NetworkPlayerObjectInfo *playerObject = info.GetPlayerObjectInfo(player, _updatePlayerIndex);
  NetworkUpdateSlot &slot = playerObject->_slots[messageClass];
  int32_t result = SendMessageData(player, message.GetRef(), current._type, flags);
  if (result < 0)
    return -1;
  if (result != 0)
  {
    // Queued without guaranteed delivery: the queue entry knows its slot, and the slot
    // waits for the transport's report on it.
    NetworkMessageQueue &queue = NonGuaranteedQueue(player);
    if (queue.Size() == 0 || queue[queue.Size() - 1].message != message)
      return message->_size; // not in the queue: nothing to wait for
    NetworkUpdateLink &link = queue.At(queue.Size() - 1).link;
    link._object = &info;
    link._playerObject = playerObject;
    link._updateClass = messageClass;
    slot._inFlight = message;
    slot._messageId = 0;
    slot._tick = GetSendTick();
    slot._unguaranteed = !(flags & SendGuaranteed);
  }
  else
  {
    // Delivered in process, or guaranteed (the transport resends it until it arrives).
    if (slot._inFlight)
    {
      int32_t pending = FindPendingByUpdate(playerObject, messageClass);
      if (pending >= 0)
        _pendingMessages.Delete(pending, 1);
      slot._inFlight = nullptr;
    }
    slot._messageId = -1;
    slot._tick = 0;
    slot._lastDelivered = message;
    slot._errorValid = false;
  }
  return message->_size;
}

bool NetworkServer::SendNextListedUpdate(int32_t player, NetworkUpdateCandidateList &list, int32_t &cursor)
{
  for (; cursor < list.Size(); cursor++)
  {
    list.SortUpTo(cursor + 1);
    NetworkUpdateCandidate &candidate = list[cursor];
    if (candidate._sent)
      continue;
    candidate._sent = true;
    if (candidate._object && SendObjectUpdate(player, *candidate._object, candidate._updateClass, 0) >= 0)
    {
      cursor++;
      return true;
    }
  }
  return false;
}

void NetworkServer::RecordSentMessage(int32_t id, const NetworkMessageQueue::Entry &entry)
{
  const NetworkUpdateLink &link = entry.link;
  if (!link.IsSet())
    return;
  // A record removed meanwhile, or a player's send state dropped (the owner changed, the
  // player left), awaits nothing any more.
  if (FindObjectInfo(link._object->_id) != link._object.GetRef() ||
      link._object->FindPlayerObjectInfo(link._playerObject->_player) != link._playerObject.GetRef())
    return;
  NetworkUpdateSlot &slot = link.Slot();
  if (slot._inFlight != entry.message)
  {
    ReportLine("Last created message is bad:");
    ReportLine("  sending message: %p (type %s), id = %x", static_cast<const void *>(entry.message.GetRef()),
               GetMessageTypeName(entry.type).Text(), unsigned(id));
    ReportLine("  attached object info: %p", static_cast<const void *>(link._playerObject.GetRef()));
    ReportLine("  last created message: %p, id = %x", static_cast<const void *>(slot._inFlight.GetRef()),
               unsigned(slot._messageId));
    ReportLine("  last sent message: %p", static_cast<const void *>(slot._lastDelivered.GetRef()));
    slot._inFlight = entry.message;
  }
  slot._messageId = id;
  if (id != -1)
  {
    AddPendingMessage(id, link._object.GetRef(), link._updateClass, link._playerObject.GetRef());
    return;
  }
  slot._inFlight = nullptr;
  slot._tick = 0;
}

void NetworkServer::SettlePendingSlot(const NetworkPendingMessage &pending, bool delivered)
{
  if (!pending._playerObject || pending._updateClass < 0 || pending._updateClass >= ObjectUpdateClassCount)
    return;
  NetworkUpdateSlot &slot = pending._playerObject->_slots[pending._updateClass];
  // A slot that has moved on to another message is not this report's.
  if (slot._messageId != pending._messageId)
    return;
  if (slot._inFlight)
  {
    if (delivered)
    {
      slot._lastDelivered = slot._inFlight;
      slot._errorValid = false;
    }
    slot._inFlight = nullptr;
  }
  else
    ReportLine("Message ID without message");
  slot._messageId = -1;
  slot._tick = 0;
}

void NetworkServer::OnMessageSent(int32_t id, bool delivered)
{
  // Every message of one transmission shares its id: all are settled.
  NetworkServerUpdatesDetail::RemovePendingIf(_pendingMessages, [&](const NetworkPendingMessage &pending) {
    if (pending._messageId != id)
      return false;
    SettlePendingSlot(pending, delivered);
    return true;
  });
}

void NetworkServer::ExpireInFlightUpdates()
{
  // A report that never comes must not stop an object's updates for good.
  uint32_t now = GetSendTick();
  NetworkServerUpdatesDetail::RemovePendingIf(_pendingMessages, [&](const NetworkPendingMessage &pending) {
    const NetworkUpdateSlot &slot = pending._playerObject->_slots[pending._updateClass];
    if (slot._messageId != pending._messageId || TickDifference(now, slot._tick) <= InFlightTimeoutMs)
      return false;
    SettlePendingSlot(pending, false);
    return true;
  });
}

void NetworkServer::DropPendingOfPlayer(const NetworkObjectInfo *object, int32_t player)
{
  NetworkServerUpdatesDetail::RemovePendingIf(_pendingMessages, [&](const NetworkPendingMessage &pending) {
    return pending._playerObject->_player == player && (!object || pending._object.GetRef() == object);
  });
  // A player who left takes its queues along.
  if (!object)
  {
    GuaranteedQueue(player).Clear();
    NonGuaranteedQueue(player).Clear();
  }
}

void NetworkServer::FeedUnsentError(int32_t player, float error)
{
  if (PlayerStats *stats = GetPlayerStats(player))
    stats->updateLag.Add(error, 0.001f);
}

void NetworkServer::SendPlayerUpdates(int32_t playerIndex)
{
  using namespace NetworkServerUpdatesDetail;
  const int32_t player = _players[playerIndex]._dpnid;
  const int32_t clientState = _players[playerIndex]._clientState;
  const NetworkLimits &limits = GetNetworkLimits();
  const int64_t maxGuaranteed = std::max(limits._maxSizeGuaranteed, 1);
  const int64_t maxNonguaranteed = std::max(limits._maxSizeNonguaranteed, 1);
  int32_t maxMessagesBudget = 0, maxBytesBudget = 0;
  GetSendBudget(player, _players.Size(), maxMessagesBudget, maxBytesBudget);
  const int64_t maxMessages = maxMessagesBudget;
  const int64_t maxBytes = std::max(maxBytesBudget, 0); // a negative byte budget is none
  int64_t messages = 0, bytes = 0;

  // The queues are looked up again after every send: a send runs the keep-alive step,
  // which may send too and so move the per-peer records.
  auto guaranteed = [&]() -> NetworkMessageQueue & { return GuaranteedQueue(player); };
  auto queue = [&]() -> NetworkMessageQueue & { return NonGuaranteedQueue(player); };

  // Guaranteed messages first, as many as fit in one aggregate per transmission.
  while (guaranteed().Size() > 0 && messages < maxMessages && bytes < maxBytes)
  {
    int32_t end = 1;
    int64_t total = EntrySize(guaranteed(), 0);
    if (total < maxGuaranteed)
    {
      while (end < guaranteed().Size() && total + EntrySize(guaranteed(), end) <= maxGuaranteed)
        total += EntrySize(guaranteed(), end++);
      SendAggregate(player, guaranteed(), 0, end, SendGuaranteed);
    }
    else
    {
      Ref<NetworkMessage> message = guaranteed()[0].message;
      EncodeAndSend(player, message.GetRef(), guaranteed()[0].type, SendGuaranteed | SendAlone);
    }
    // Encoding fixes the sizes: the bytes count as they went.
    total = QueuedBytes(guaranteed(), 0, end);
    guaranteed().RemoveFront(end);
    messages++;
    bytes += total;
  }

  // The candidates, and damage too urgent to wait.
  NetworkUpdateCandidateList &list = _updateList;
  list.Reset();
  if (_serverState == ServerStatePlaying && clientState == ClientStateBriefingRead)
  {
    // Ordered only as far as the sending below gets.
    FillUpdateList(list, player);
    for (NetworkUpdateCandidate &candidate : list)
    {
      if (candidate._updateClass != 2 || candidate._sent || candidate._error < UrgentDamageError ||
          candidate._rawError < UrgentDamageRawError)
        continue;
      candidate._sent = true;
      int32_t size = SendObjectUpdate(player, *candidate._object, 2, SendGuaranteed | SendUrgent);
      if (size >= 0)
      {
        messages++;
        bytes += size;
      }
    }
  }

  // Then the updates that matter most, aggregated up to the non-guaranteed size.
  int32_t cursor = 0;
  while (messages < maxMessages && bytes < maxBytes)
  {
    if (queue().Size() == 0)
    {
      if (!SendNextListedUpdate(player, list, cursor))
        break;
      if (queue().Size() == 0)
      {
        // Delivered in process (the server's own client): one message, no transmission.
        messages++;
        continue;
      }
    }
    int32_t end = 1;
    int64_t total = EntrySize(queue(), 0);
    int32_t transmission;
    if (total < maxNonguaranteed)
    {
      for (;;)
      {
        if (end == queue().Size() && !SendNextListedUpdate(player, list, cursor))
          break;
        if (end == queue().Size())
          continue; // that one did not land in this queue
        if (total + EntrySize(queue(), end) > maxNonguaranteed)
          break;
        total += EntrySize(queue(), end++);
      }
      transmission = SendAggregate(player, queue(), 0, end, 0);
    }
    else
    {
      Ref<NetworkMessage> message = queue()[0].message;
      transmission = EncodeAndSend(player, message.GetRef(), queue()[0].type, SendAlone);
    }
    total = QueuedBytes(queue(), 0, end);
    for (int32_t i = 0; i < end; i++)
      RecordSentMessage(transmission, queue()[i]);
    queue().RemoveFront(end);
    messages++;
    bytes += total;
  }

  // What the player still misses, for its statistics.
  float unsent = 0;
  for (int32_t i = cursor; i < list.Size(); i++)
  {
    list.SortUpTo(i + 1);
    if (!list[i]._sent && list[i]._error < UpdateErrorNeverSent)
    {
      unsent = std::min(list[i]._error, MaxUnsentError);
      break;
    }
  }
  FeedUnsentError(player, unsent);
  list.Reset();
}

void NetworkServer::SendUpdates()
{
  ExpireInFlightUpdates();
  // What weighs each object is the same for every player: found once per frame.
  _objectWeighings.Resize(_objectInfos.Size());
  for (int32_t i = 0; i < _objectInfos.Size(); i++)
    _objectWeighings[i] = _objectInfos[i] ? NetworkServerUpdatesDetail::WeighingOf(*_objectInfos[i])
                                          : NetworkObjectWeighing();
  _weighingsReady = true;
  for (int32_t i = 0; i < _players.Size(); i++)
  {
    _updatePlayerIndex = i;
    SendPlayerUpdates(i);
  }
  _updatePlayerIndex = -1;
  _weighingsReady = false;
}

int32_t NetworkServer::GetObjectOwner(const NetworkId &id) const
{
  const NetworkObjectInfo *info = FindObjectInfo(id);
  return info ? info->_owner : 0;
}

int32_t NetworkServer::RemoveObjectInfo(const NetworkId &id)
{
  int32_t position = _objectIndex.Find(_objectInfos, id);
  if (position < 0)
    return 0;
  NetworkObjectInfo *info = _objectInfos[position].GetRef();
  NetworkServerUpdatesDetail::RemovePendingIf(
      _pendingMessages, [&](const NetworkPendingMessage &pending) { return pending._object.GetRef() == info; });
  int32_t owner = info->_owner;
  _objectInfos.Delete(position, 1);
  _objectIndex.Rebuild(_objectInfos);
  return owner;
}

void NetworkServer::DeleteObject(const NetworkId &id)
{
  int32_t owner = RemoveObjectInfo(id);
  DeleteObjectMessage message;
  message._creator = id.creator;
  message._id = id.id;
  AutoArray<int32_t> receivers;
  for (const NetworkPlayerInfo &record : _players)
    if (record._clientState > ClientStateRoleAssigned && record._dpnid != owner)
      receivers.Add(record._dpnid);
  for (int32_t player : receivers)
    SendMsg(player, &message, SendGuaranteed);
}

void NetworkServer::AddPersonUnitPair(const NetworkId &person, const NetworkId &unit)
{
  NetworkPersonUnitPair &pair = _personUnitPairs.Append();
  pair._person = person;
  pair._unit = unit;
}

NetworkId NetworkServer::GetUnitOfPerson(const NetworkId &person) const
{
  for (const NetworkPersonUnitPair &pair : _personUnitPairs)
    if (pair._person == person)
      return pair._unit;
  return NetworkId();
}

NetworkId NetworkServer::GetPersonOfUnit(const NetworkId &unit) const
{
  for (const NetworkPersonUnitPair &pair : _personUnitPairs)
    if (pair._unit == unit)
      return pair._person;
  return NetworkId();
}

void NetworkServer::AddPendingMessage(int32_t id, NetworkObjectInfo *object, int32_t updateClass,
                                      NetworkPlayerObjectInfo *playerObject)
{
  if (!object || !playerObject || updateClass < 0 || updateClass >= ObjectUpdateClassCount)
    return;
  NetworkPendingMessage &pending = _pendingMessages.Append();
  pending._object = object;
  pending._playerObject = playerObject;
  pending._updateClass = updateClass;
  pending._messageId = id;
}

int32_t NetworkServer::FindPendingByUpdate(const NetworkPlayerObjectInfo *playerObject, int32_t updateClass) const
{
  for (int32_t i = 0; i < _pendingMessages.Size(); i++)
    if (_pendingMessages[i]._playerObject.GetRef() == playerObject && _pendingMessages[i]._updateClass == updateClass)
      return i;
  return -1;
}

int32_t NetworkServer::FindPendingById(int32_t id) const
{
  for (int32_t i = 0; i < _pendingMessages.Size(); i++)
    if (_pendingMessages[i]._messageId == id)
      return i;
  return -1;
}

bool NetworkServer::CheckPendingMessages() const
{
  bool ok = true;
  for (const NetworkPendingMessage &pending : _pendingMessages)
  {
    if (!pending._playerObject || pending._updateClass < 0 || pending._updateClass >= ObjectUpdateClassCount)
    {
      ReportLine("Pending message %x - wrong update pointer", unsigned(pending._messageId));
      ok = false;
      continue;
    }
    bool listed = false;
    if (pending._object)
      for (const Ref<NetworkPlayerObjectInfo> &playerObject : pending._object->_playerObjects)
        listed = listed || playerObject.GetRef() == pending._playerObject.GetRef();
    if (!listed)
    {
      ReportLine("Pending message %x not found in playerObjects", unsigned(pending._messageId));
      ok = false;
    }
    const NetworkUpdateSlot &slot = pending._playerObject->_slots[pending._updateClass];
    if (slot._messageId != pending._messageId)
    {
      ReportLine("Pending message invalid ID %x!=%x", unsigned(slot._messageId), unsigned(pending._messageId));
      ok = false;
    }
  }
  for (const Ref<NetworkObjectInfo> &info : _objectInfos)
  {
    if (!info)
      continue;
    for (const Ref<NetworkPlayerObjectInfo> &playerObject : info->_playerObjects)
    {
      if (!playerObject)
        continue;
      for (int32_t c = 0; c < ObjectUpdateClassCount; c++)
      {
        const NetworkUpdateSlot &slot = playerObject->_slots[c];
        if (!slot._inFlight || slot._lastDelivered || slot._messageId == 0)
          continue;
        bool found = false;
        for (const NetworkPendingMessage &pending : _pendingMessages)
          found = found || (pending._messageId == slot._messageId && pending._playerObject.GetRef() == playerObject.GetRef() &&
                            pending._updateClass == c);
        if (!found)
        {
          ReportLine("Pending message %x not found", unsigned(slot._messageId));
          ReportLine("  info.lastCreatedMsg: %p", static_cast<const void *>(slot._inFlight.GetRef()));
          ok = false;
        }
      }
    }
  }
  return ok;
}
