#include "network/NetworkComponent.h"

#include "core/AppFrameFunctions.h"
#include "core/GlobalAliveInterface.h"
#include "core/TimeFunctions.h"
#include "network/NetworkLimits.h"
#include "network/formats/ItemValueCodec.h"
#include "network/formats/MessageFormats.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{

std::atomic<int32_t> NetworkComponentTime{0};
NetworkComponent *ComponentInProcessServer = nullptr;
NetworkComponent *ComponentInProcessClient = nullptr;

// Failure reports one sender may cause per second; the rest are counted, not written.
constexpr int32_t MaxFailureReportsPerSecond = 16;
// Embedded objects one message may hold (walked when it is encoded, sized or decoded):
// formats that embed themselves several times would otherwise multiply the work by every
// level of nesting.
constexpr int32_t MaxEmbeddedObjects = 4096;
// The bytes reserved up front for one encoding.
constexpr int32_t ComponentEncodeReserve = 1024;

// Empty values of the embedded-object types, for items without a member.
const Ref<NetworkMessage> ComponentNoEmbeddedObject;
const NetworkMessageArray ComponentNoEmbeddedObjects;

// The member of item in message, or null when the item is unbound.
void *ComponentMemberOf(NetworkMessage *message, const NetworkFormatItem &item)
{
  if (!message || item.offset < 0)
    return nullptr;
  return reinterpret_cast<char *>(message) + item.offset;
}

// The value of item that encoding and sizing use: the member, or what stands in for it.
const void *ComponentValueOf(NetworkMessage *message, const NetworkFormatItem &item)
{
  if (const void *member = ComponentMemberOf(message, item))
    return member;
  switch (item.specs.GetType())
  {
  case DataObject:
  case DataOptionalObject: return &ComponentNoEmbeddedObject;
  case DataObjectArray: return &ComponentNoEmbeddedObjects;
  default: return item.specs.GetStorage();
  }
}

// The embedded message type of an object item; -1 when it has none.
int32_t ComponentEmbeddedType(const NetworkFormatItem &item)
{
  const int32_t *type = IsObjectDataType(item.specs.GetType()) && item.specs.HasStorage()
                            ? static_cast<const int32_t *>(item.specs.GetStorage())
                            : nullptr;
  return type ? *type : -1;
}

} // namespace

int32_t GetGlobalNetworkTime() { return NetworkComponentTime.load(std::memory_order_relaxed); }
void SetGlobalNetworkTime(int32_t time) { NetworkComponentTime.store(time, std::memory_order_relaxed); }

void NetworkMessageQueue::Add(int32_t type, NetworkMessage *message)
{
  Entry &entry = _entries.Append();
  entry.type = type;
  entry.message = message;
}

NetworkMessageFormatBase *NetworkComponent::GetFormat(int32_t type) { return GetMessageFormat(type); }

void NetworkComponent::PresetDefaults(NetworkMessage &, int32_t) {}

void NetworkComponent::EncodeItems(MessageBuffer &buffer, NetworkMessage *message, const NetworkMessageFormatBase &format,
                                   int32_t depth)
{
  if (depth == 0)
    _objectsLeft = MaxEmbeddedObjects;
  for (int32_t i = 0; i < format.NItems(); i++)
  {
    const NetworkFormatItem &item = format.GetItem(i);
    EncodeValue(buffer, message, ComponentValueOf(message, item), item, depth);
  }
}

void NetworkComponent::EncodeValue(MessageBuffer &buffer, NetworkMessage *message, const void *value,
                                   const NetworkFormatItem &item, int32_t depth)
{
  int32_t type = item.specs.GetType();
  int32_t compression = item.specs.GetCompression();
  if (IsPlainDataType(type))
  {
    if (value)
      PutItemValue(buffer, type, compression, value);
    return;
  }
  if (type == DataGenericValue)
  {
    static const NetworkDataValue noValue(DataGenericValue, CompNone);
    const NetworkDataValue &generic = value ? *static_cast<const NetworkDataValue *>(value) : noValue;
    buffer.PutVarUInt(uint32_t(generic.GetType()));
    buffer.PutVarUInt(uint32_t(generic.GetCompression()));
    if (IsObjectDataType(generic.GetType()))
      buffer.PutInt(generic.HasStorage() ? *static_cast<const int32_t *>(generic.GetStorage()) : 0, CompUnsigned);
    else if (IsPlainDataType(generic.GetType()) && generic.HasStorage())
      PutItemValue(buffer, generic.GetType(), generic.GetCompression(), generic.GetStorage());
    else
      LogLine("%s", "Unsupported");
    return;
  }
  if (!IsObjectDataType(type))
    return;
  NetworkMessageFormatBase *embedded = GetFormat(ComponentEmbeddedType(item));
  if (!embedded || depth >= MaxMessageNesting || _objectsLeft <= 0)
  {
    LogLine("Message item %s: embedded format %d not available", item.name.Text(), int(ComponentEmbeddedType(item)));
    return;
  }
  int32_t time = message ? message->_time : 0;
  auto encodeOne = [&](NetworkMessage *object) {
    _objectsLeft--;
    if (object)
      object->_time = time;
    EncodeItems(buffer, object, *embedded, depth + 1);
  };
  if (type == DataObjectArray)
  {
    const NetworkMessageArray &array = *static_cast<const NetworkMessageArray *>(value);
    buffer.PutVarUInt(uint32_t(array.Size()));
    for (const Ref<NetworkMessage> &element : array)
    {
      buffer.PutBool(element.NotNull(), CompNone);
      if (element)
        encodeOne(element.GetRef());
    }
    return;
  }
  NetworkMessage *object = static_cast<const Ref<NetworkMessage> *>(value)->GetRef();
  if (type == DataOptionalObject)
  {
    buffer.PutBool(object != nullptr, CompNone);
    if (object)
      encodeOne(object);
    return;
  }
  // An always-present object that is missing: its defaults keep the wire readable.
  if (!object && !_loggedMissingObject)
  {
    _loggedMissingObject = true;
    LogLine("Message item %s: no embedded object, its defaults are sent", item.name.Text());
  }
  encodeOne(object);
}

int32_t NetworkComponent::CalculateMessageSize(NetworkMessage *message, int32_t type)
{
  NetworkMessageFormatBase *format = GetFormat(type);
  if (!format)
    return 0;
  return SizeOfVarUInt(uint32_t(type)) + 4 + CalculateItemsSize(message, *format);
}

int32_t NetworkComponent::CalculateItemsSize(NetworkMessage *message, const NetworkMessageFormatBase &format, int32_t depth)
{
  if (depth == 0)
    _objectsLeft = MaxEmbeddedObjects;
  int32_t total = 0;
  for (int32_t i = 0; i < format.NItems(); i++)
  {
    const NetworkFormatItem &item = format.GetItem(i);
    total += CalculateValueSize(ComponentValueOf(message, item), item, depth);
  }
  return total;
}

int32_t NetworkComponent::CalculateValueSize(const void *value, const NetworkFormatItem &item, int32_t depth)
{
  int32_t type = item.specs.GetType();
  int32_t compression = item.specs.GetCompression();
  if (IsPlainDataType(type))
    return value ? SizeOfItemValue(type, compression, value) : 0;
  if (type == DataGenericValue)
  {
    if (!value)
      return SizeOfVarUInt(DataGenericValue) + 1;
    const NetworkDataValue &generic = *static_cast<const NetworkDataValue *>(value);
    int32_t size = SizeOfVarUInt(uint32_t(generic.GetType())) + SizeOfVarUInt(uint32_t(generic.GetCompression()));
    if (IsObjectDataType(generic.GetType()))
      size += SizeOfVarUInt(generic.HasStorage() ? uint32_t(*static_cast<const int32_t *>(generic.GetStorage())) : 0);
    else if (IsPlainDataType(generic.GetType()) && generic.HasStorage())
      size += SizeOfItemValue(generic.GetType(), generic.GetCompression(), generic.GetStorage());
    return size;
  }
  if (!IsObjectDataType(type))
    return 0;
  NetworkMessageFormatBase *embedded = GetFormat(ComponentEmbeddedType(item));
  if (!embedded || depth >= MaxMessageNesting || _objectsLeft <= 0)
    return 0;
  // Walked exactly as EncodeValue walks it, object budget included.
  auto sizeOne = [&](NetworkMessage *object) {
    _objectsLeft--;
    return CalculateItemsSize(object, *embedded, depth + 1);
  };
  if (type == DataObjectArray)
  {
    const NetworkMessageArray &array = *static_cast<const NetworkMessageArray *>(value);
    int32_t size = SizeOfVarUInt(uint32_t(array.Size()));
    for (const Ref<NetworkMessage> &element : array)
      size += 1 + (element ? sizeOne(element.GetRef()) : 0);
    return size;
  }
  NetworkMessage *object = static_cast<const Ref<NetworkMessage> *>(value)->GetRef();
  if (type == DataOptionalObject)
    return 1 + (object ? sizeOne(object) : 0);
  return sizeOne(object);
}

int32_t NetworkComponent::SendMsg(int32_t to, NetworkSimpleObject *object, int32_t flags)
{
  if (!object)
    return -1;
  int32_t type = object->GetMessageType(NMCCreate);
  Ref<NetworkMessage> message = CreateNetworkMessage(type);
  if (!message)
    return -1;
  message->_time = GetGlobalNetworkTime();
  NetworkMessageContext context;
  context._message = message.GetRef();
  context._component = this;
  context._messageClass = NMCUpdateGeneric;
  context._sending = true;
  context._second = false;
  if (object->TransferMsg(context) != 0)
    return -1;
  return SendMessageData(to, message.GetRef(), type, flags);
}

int32_t NetworkComponent::ReceiveMsg(NetworkSimpleObject &object, NetworkMessage &message, int32_t messageClass)
{
  NetworkMessageContext context;
  context._message = &message;
  context._component = this;
  context._messageClass = messageClass;
  context._sending = false;
  return object.TransferMsg(context);
}

int32_t NetworkComponent::SendMessageData(int32_t to, NetworkMessage *message, int32_t type, int32_t flags)
{
  if (!message || !GetFormat(type))
    return -1;
  if (to == PlayerServerId && ComponentInProcessServer && ComponentInProcessServer != this)
  {
    message->_size = 0;
    ComponentInProcessServer->_localQueue.Append() = {PlayerLocalClientId, type, Ref<NetworkMessage>(message)};
    return 0;
  }
  if (IsLocalPlayer(to) && ComponentInProcessClient && ComponentInProcessClient != this)
  {
    message->_size = 0;
    ComponentInProcessClient->_localQueue.Append() = {PlayerServerId, type, Ref<NetworkMessage>(message)};
    return 0;
  }
  message->_size = CalculateMessageSize(message, type);
  if (!(flags & SendGuaranteed))
  {
    EnqueueNonGuaranteed(to, message, type);
    return 1;
  }
  if (flags & SendUrgent)
    return EncodeAndSend(to, message, type, flags | SendAlone) == -1 ? -1 : 0;
  EnqueueGuaranteed(to, message, type);
  return 0;
}

int32_t NetworkComponent::EncodeAndSend(int32_t to, NetworkMessage *message, int32_t type, int32_t flags)
{
  NetworkMessageFormatBase *format = GetFormat(type);
  if (!format || !message)
    return -1;
  // The component's buffer serves every send but one made while it is in use (a send from
  // the keep-alive step that a send runs).
  MessageBuffer nested;
  bool outer = !_encoding;
  MessageBuffer &buffer = outer ? _sendBuffer : nested;
  _encoding = true;
  buffer.ResetForWriting(ComponentEncodeReserve);
  buffer.PutVarUInt(uint32_t(type));
  buffer.PutU32(uint32_t(message->_time));
  EncodeItems(buffer, message, *format);
  message->_size = buffer.Size();
  // A message too large for a non-guaranteed datagram goes guaranteed.
  if (message->_size > _guaranteedThreshold && !(flags & SendGuaranteed))
    flags |= SendGuaranteed | SendTrackCompletion;
  int32_t result = SendAndReport(to, buffer, flags);
  if (outer)
    _encoding = false;
  return result;
}

int32_t NetworkComponent::SendAggregate(int32_t to, const NetworkMessageQueue &queue, int32_t start, int32_t end,
                                        int32_t flags)
{
  if (start < 0 || end > queue.Size() || start >= end)
    return -1;
  if (end - start == 1)
    return EncodeAndSend(to, queue[start].message.GetRef(), queue[start].type, flags | SendAlone);
  MessageBuffer nested;
  bool outer = !_encoding;
  MessageBuffer &buffer = outer ? _sendBuffer : nested;
  _encoding = true;
  buffer.ResetForWriting(ComponentEncodeReserve);
  buffer.PutVarUInt(uint32_t(NMTMessages));
  buffer.PutU32(uint32_t(GetGlobalNetworkTime()));
  buffer.PutVarUInt(uint32_t(end - start));
  for (int32_t i = start; i < end; i++)
  {
    const NetworkMessageQueue::Entry &entry = queue[i];
    buffer.PutVarUInt(uint32_t(entry.type));
    if (NetworkMessageFormatBase *format = GetFormat(entry.type))
      EncodeItems(buffer, entry.message.GetRef(), *format);
  }
  int32_t result = SendAndReport(to, buffer, flags);
  if (outer)
    _encoding = false;
  return result;
}

int32_t NetworkComponent::SendAndReport(int32_t to, const MessageBuffer &buffer, int32_t flags)
{
  AddSentTraffic(to, buffer.Size());
  int32_t messageId = -1;
  bool sent = SendRawData(to, buffer.Data(), buffer.Size(), messageId, flags);
  GlobalAlive();
  if (sent)
    return messageId;
  const char *name = FindIdentityName(to);
  LogLine("Message not sent - error %x, message ID = %x, to %d (%s)", 0u, unsigned(messageId), int(to), name ? name : "<no>");
  return -1;
}

bool NetworkComponent::SendRawData(int32_t, const uint8_t *, int32_t, int32_t &, int32_t) { return false; }

void NetworkComponent::SendQueues(int32_t to)
{
  NetworkLimits &limits = GetNetworkLimits();
  PeerRecord &peer = Peer(to);
  SendQueue(to, peer._guaranteed, limits._maxSizeGuaranteed > 0 ? limits._maxSizeGuaranteed : 1, SendGuaranteed);
  SendQueue(to, Peer(to)._nonGuaranteed, limits._maxSizeNonguaranteed > 0 ? limits._maxSizeNonguaranteed : 1, 0);
}

void NetworkComponent::SendQueue(int32_t to, NetworkMessageQueue &queue, int32_t limit, int32_t flags)
{
  // The queue is taken as it is now: a send that runs the keep-alive step may add to it, and
  // those messages wait for the next frame.
  NetworkMessageQueue sending;
  for (int32_t i = 0; i < queue.Size(); i++)
    sending.Add(queue[i].type, queue[i].message.GetRef());
  queue.RemoveFront(sending.Size());
  int32_t at = 0;
  while (at < sending.Size())
  {
    int32_t size = sending[at].message ? sending[at].message->_size : 0;
    if (size >= limit)
    {
      EncodeAndSend(to, sending[at].message.GetRef(), sending[at].type, flags | SendAlone);
      at++;
      continue;
    }
    int32_t end = at + 1;
    int32_t total = size;
    while (end < sending.Size())
    {
      int32_t next = sending[end].message ? sending[end].message->_size : 0;
      if (next >= limit || total + next > limit)
        break;
      total += next;
      end++;
    }
    SendAggregate(to, sending, at, end, flags);
    at = end;
  }
}

void NetworkComponent::DecodeReceivedMessages(int32_t from, MessageBuffer &payload)
{
  AddReceivedTraffic(from, payload.Size());
  CountReceived(payload.Size());
  _decodingFrom = from;
  uint32_t type;
  uint32_t time;
  if (!payload.GetVarUInt(type) || !payload.GetU32(time))
    return;
  if (type != uint32_t(NMTMessages))
  {
    DecodeReceivedMessage(from, payload, type, int32_t(time));
    return;
  }
  uint32_t count;
  if (!payload.GetVarUInt(count))
    return;
  // Every round reads at least the type byte, so the payload's size bounds the loop.
  for (uint32_t i = 0; i < count; i++)
  {
    uint32_t inner;
    if (!payload.GetVarUInt(inner))
      return;
    if (DecodeReceivedMessage(from, payload, inner, int32_t(time)) == ReceivedMessage::EndPayload)
      return;
  }
}

NetworkComponent::ReceivedMessage NetworkComponent::DecodeReceivedMessage(int32_t from, MessageBuffer &payload,
                                                                          uint32_t type, int32_t time)
{
  // Checked before anything is made: a peer's unknown or reserved type costs no log line.
  if (type >= uint32_t(NMTCount) || !HasMessageDataClass(int32_t(type)))
    return ReceivedMessage::EndPayload;
  NetworkMessageFormatBase *format = GetFormat(int32_t(type));
  if (!format)
    return ReceivedMessage::EndPayload;
  Ref<NetworkMessage> message = CreateNetworkMessage(int32_t(type));
  if (!message)
    return ReceivedMessage::EndPayload;
  message->_time = time;
  _objectsLeft = MaxEmbeddedObjects;
  if (!DecodeItems(message.GetRef(), payload, *format, int32_t(type)))
    return ReceivedMessage::Dropped;
  OnMessage(from, message.GetRef(), int32_t(type));
  return ReceivedMessage::Delivered;
}

bool NetworkComponent::DecodeItems(NetworkMessage *message, MessageBuffer &buffer, const NetworkMessageFormatBase &format,
                                   int32_t type, int32_t depth)
{
  if (depth > MaxMessageNesting)
    return false;
  if (type > NMTMessages && message)
    PresetDefaults(*message, type);
  int32_t outerType = _decodingType;
  _decodingType = type;
  bool ok = DecodeItemsOf(message, buffer, format, type, depth);
  _decodingType = outerType;
  return ok;
}

bool NetworkComponent::DecodeItemsOf(NetworkMessage *message, MessageBuffer &buffer,
                                     const NetworkMessageFormatBase &format, int32_t type, int32_t depth)
{
  for (int32_t i = 0; i < format.NItems(); i++)
  {
    const NetworkFormatItem &item = format.GetItem(i);
    if (void *member = ComponentMemberOf(message, item))
    {
      if (!DecodeValue(buffer, message, member, item, depth))
        return false;
      continue;
    }
    int32_t itemType = item.specs.GetType();
    if (!IsKnownDataType(itemType) || itemType == DataGenericValue)
    {
      ReportLine("Bad data type %d in message %s, item %s", int(itemType), MessageTypeName(type), item.name.Text());
      return false;
    }
    // An item without a member is read into a temporary of its type and dropped.
    alignas(16) unsigned char temporary[sizeof(Matrix3P) > sizeof(Block36) ? sizeof(Matrix3P) : sizeof(Block36)];
    static_assert(sizeof(temporary) >= sizeof(NetworkMessageArray) && sizeof(temporary) >= sizeof(LocalizedString));
    void *value = temporary;
    if (IsObjectDataType(itemType))
      itemType == DataObjectArray ? (void)new (value) NetworkMessageArray() : (void)new (value) Ref<NetworkMessage>();
    else
      ConstructDataValue(itemType, value);
    bool ok = DecodeValue(buffer, message, value, item, depth);
    if (itemType == DataObjectArray)
      static_cast<NetworkMessageArray *>(value)->~NetworkMessageArray();
    else if (IsObjectDataType(itemType))
      static_cast<Ref<NetworkMessage> *>(value)->~Ref<NetworkMessage>();
    else
      DestroyDataValue(itemType, value);
    if (!ok)
      return false;
  }
  return true;
}

bool NetworkComponent::DecodeValue(MessageBuffer &buffer, NetworkMessage *message, void *destination,
                                   const NetworkFormatItem &item, int32_t depth)
{
  int32_t type = item.specs.GetType();
  int32_t compression = item.specs.GetCompression();
  if (IsPlainDataType(type))
  {
    int32_t start = buffer.GetPos();
    if (!GetItemValue(buffer, type, compression, destination))
      ReportFailedValue(buffer, start, item);
    return true; // a value that cannot be read is reported; decoding goes on
  }
  if (type == DataGenericValue)
    return DecodeGeneric(buffer, *static_cast<NetworkDataValue *>(destination));
  if (!IsObjectDataType(type))
    return false;
  int32_t embeddedType = ComponentEmbeddedType(item);
  if (type == DataObjectArray)
  {
    auto &array = *static_cast<NetworkMessageArray *>(destination);
    uint32_t count;
    // Each element takes at least its presence byte.
    if (!buffer.GetVarUInt(count) || int64_t(count) > buffer.Remaining())
      return false;
    array.Resize(int32_t(count));
    for (Ref<NetworkMessage> &element : array)
    {
      bool present;
      if (!buffer.GetBool(present, CompNone))
        return false;
      if (present && !DecodeObject(buffer, message, element, embeddedType, depth))
        return false;
    }
    return true;
  }
  auto &object = *static_cast<Ref<NetworkMessage> *>(destination);
  if (type == DataOptionalObject)
  {
    bool present;
    if (!buffer.GetBool(present, CompNone))
      return false;
    return !present || DecodeObject(buffer, message, object, embeddedType, depth);
  }
  return DecodeObject(buffer, message, object, embeddedType, depth);
}

bool NetworkComponent::DecodeObject(MessageBuffer &buffer, NetworkMessage *container, Ref<NetworkMessage> &target,
                                    int32_t type, int32_t depth)
{
  if (depth >= MaxMessageNesting || type < 0 || type >= NMTCount || --_objectsLeft < 0)
    return false;
  NetworkMessageFormatBase *format = GetFormat(type);
  if (!format)
    return false;
  Ref<NetworkMessage> object = CreateNetworkMessage(type);
  if (!object)
    return false;
  target = object;
  object->_time = container ? container->_time : 0;
  return DecodeItems(object.GetRef(), buffer, *format, type, depth + 1);
}

bool NetworkComponent::DecodeGeneric(MessageBuffer &buffer, NetworkDataValue &value)
{
  uint32_t type, compression;
  if (!buffer.GetVarUInt(type) || !buffer.GetVarUInt(compression))
    return false;
  value.Free();
  if (type >= uint32_t(NDataTypes) || type == uint32_t(DataGenericValue))
  {
    if (type == uint32_t(DataGenericValue))
      LogLine("%s", "Unsupported");
    value.SetType(DataNone, CompNone);
    return false;
  }
  value.SetType(int32_t(type), int32_t(compression));
  value.Alloc();
  if (IsObjectDataType(int32_t(type)))
  {
    int32_t embedded;
    if (!buffer.GetInt(embedded, CompUnsigned) || embedded < 0 || embedded >= NMTCount)
      return false;
    *value.GetObjectRef() = embedded;
    return true;
  }
  return GetItemValue(buffer, int32_t(type), int32_t(compression), value.GetStorage());
}

void NetworkComponent::ReportFailedValue(MessageBuffer &buffer, int32_t start, const NetworkFormatItem &item)
{
  PeerRecord &peer = Peer(_decodingFrom);
  uint32_t now = GetTickCountMs();
  if (peer._reports == 0 || TickDifference(now, peer._reportWindow) >= 1000)
  {
    peer._reportWindow = now;
    peer._reports = 0;
  }
  if (++peer._reports > MaxFailureReportsPerSecond)
    return;
  ReportLine("Unexpected message data (message %s, item %s)",
             MessageTypeName(_decodingType), item.name.Text());
  char line[2 * 32 * 3 + 64];
  int32_t before = start > 32 ? start - 32 : 0;
  int32_t length = std::snprintf(line, sizeof line, "Before (0x%08x):", unsigned(before));
  for (int32_t i = before; i < start && length < int32_t(sizeof line) - 4; i++)
    length += std::snprintf(line + length, sizeof line - size_t(length), " %02x", buffer.Data()[i]);
  ReportLine("%s", line);
  length = std::snprintf(line, sizeof line, "Current (0x%08x):", unsigned(start));
  int32_t end = buffer.GetPos();
  for (int32_t i = start; i < end && i < start + 32 && length < int32_t(sizeof line) - 4; i++)
    length += std::snprintf(line + length, sizeof line - size_t(length), " %02x", buffer.Data()[i]);
  ReportLine("%s", line);
}

void NetworkComponent::OnMessage(int32_t, NetworkMessage *, int32_t) {}

void NetworkComponent::DeliverLocalMessages()
{
  if (_deliveringLocal)
    return;
  _deliveringLocal = true;
  int32_t delivered = 0;
  int32_t roundEnd = _localQueue.Size(); // the end of the entries of the running round
  int32_t round = 1;
  while (delivered < _localQueue.Size())
  {
    if (delivered == roundEnd)
    {
      if (++round > MaxLocalDeliveryRounds)
      {
        if (!_loggedLocalRounds)
          LogLine("%s: local messages still queued after %d rounds of delivery, the rest waits", GetDebugName(),
                  int(MaxLocalDeliveryRounds));
        _loggedLocalRounds = true;
        break;
      }
      roundEnd = _localQueue.Size();
    }
    // A copy: a handler that queues a message may move the queue's storage.
    LocalEntry entry = _localQueue[delivered++];
    OnMessage(entry.from, entry.message.GetRef(), entry.type);
  }
  // The delivered messages are released; the storage stays for the next frame.
  if (delivered >= _localQueue.Size())
    _localQueue.Resize(0);
  else if (delivered > 0)
    _localQueue.Delete(0, delivered);
  _deliveringLocal = false;
}

void NetworkComponent::CopyMessage(NetworkMessage &target, const NetworkMessage &source,
                                   const NetworkMessageFormatBase &format, int32_t depth)
{
  target._time = source._time;
  target._size = source._size;
  if (depth >= MaxMessageNesting)
    return;
  for (int32_t i = 0; i < format.NItems(); i++)
  {
    const NetworkFormatItem &item = format.GetItem(i);
    void *to = ComponentMemberOf(&target, item);
    const void *from = ComponentMemberOf(const_cast<NetworkMessage *>(&source), item);
    if (!to || !from)
      continue;
    int32_t type = item.specs.GetType();
    if (IsPlainDataType(type) || type == DataGenericValue)
    {
      if (type == DataGenericValue)
        static_cast<NetworkDataValue *>(to)->Copy(*static_cast<const NetworkDataValue *>(from));
      else
        CopyDataValue(type, to, from);
      continue;
    }
    if (!IsObjectDataType(type))
      continue;
    int32_t embeddedType = ComponentEmbeddedType(item);
    NetworkMessageFormatBase *embedded = GetFormat(embeddedType);
    auto copyOne = [&](Ref<NetworkMessage> &into, const Ref<NetworkMessage> &object) {
      if (!object || !embedded)
      {
        into.Free();
        return;
      }
      Ref<NetworkMessage> created = CreateNetworkMessage(embeddedType);
      into = created;
      if (created)
        CopyMessage(*created, *object, *embedded, depth + 1);
    };
    if (type == DataObjectArray)
    {
      auto &into = *static_cast<NetworkMessageArray *>(to);
      const auto &source_ = *static_cast<const NetworkMessageArray *>(from);
      into.Resize(source_.Size());
      for (int32_t e = 0; e < source_.Size(); e++)
        copyOne(into[e], source_[e]);
      continue;
    }
    copyOne(*static_cast<Ref<NetworkMessage> *>(to), *static_cast<const Ref<NetworkMessage> *>(from));
  }
}

bool NetworkComponent::IsLocalPlayer(int32_t) const { return false; }
NetworkObject *NetworkComponent::GetObject(const NetworkId &) { return nullptr; }
const char *NetworkComponent::FindIdentityName(int32_t) const { return nullptr; }

void NetworkComponent::SetInProcessComponents(NetworkComponent *server, NetworkComponent *client)
{
  ComponentInProcessServer = server;
  ComponentInProcessClient = client;
}

void NetworkComponent::AddSentTraffic(int32_t peer, int32_t size)
{
  PeerStats &stats = Peer(peer)._stats;
  stats.sentMessages++;
  stats.sentBytes += size;
}

void NetworkComponent::AddReceivedTraffic(int32_t peer, int32_t size)
{
  PeerStats &stats = Peer(peer)._stats;
  stats.receivedMessages++;
  stats.receivedBytes += size;
}

void NetworkComponent::EnqueueNonGuaranteed(int32_t to, NetworkMessage *message, int32_t type)
{
  Peer(to)._nonGuaranteed.Add(type, message);
}

void NetworkComponent::EnqueueGuaranteed(int32_t to, NetworkMessage *message, int32_t type)
{
  Peer(to)._guaranteed.Add(type, message);
}

NetworkComponent::PeerRecord &NetworkComponent::Peer(int32_t id)
{
  for (PeerRecord &peer : _peers)
    if (peer._id == id)
      return peer;
  PeerRecord &peer = _peers.Append();
  peer._id = id;
  return peer;
}

PlayerIdentity *NetworkComponent::FindIdentity(int32_t player)
{
  for (PlayerIdentity &identity : _identities)
    if (identity._dpnid == player)
      return &identity;
  return nullptr;
}

SquadIdentity *NetworkComponent::FindSquad(const RefString &id) const
{
  for (const Ref<SquadIdentity> &squad : _squads)
    if (squad && squad->_id == id)
      return squad.GetRef();
  return nullptr;
}

int32_t NetworkComponent::GetNetworkTime() const
{
  return TickDifference(GetTickCountMs(), _playingStartTick);
}
