#include "network/formats/MessageArchive.h"

#include "config/archive/ParamArchive.h"
#include "core/AppFrameFunctions.h"
#include "network/formats/MessageFormats.h"

int32_t NetworkMessage::Serialize(ParamArchive &)
{
  LogLine("%s", "Only selected NetworkMessages can be serialized!");
  return 0;
}

bool OpenMessageBody(ParamArchive &archive, NetworkMessage &message, ParamArchive &body)
{
  if (archive.IsSaving())
  {
    int32_t type = message.GetMessageType();
    archive.SerializeInt("type", type, 1);
  }
  return archive.OpenSubclass("MsgBody", body);
}

namespace
{

// Numbers of type T as an array entry of integers (as Saved: each number cast to int32_t),
// written only when not empty; loading reads the array (empty when absent).
template <class T, class Saved>
int32_t MessageArchiveNumbers(ParamArchive &archive, const char *name, AutoArray<T> &numbers, int32_t minVersion)
{
  if (archive.GetArVersion() < minVersion)
    return 0;
  if (archive.IsSaving())
  {
    if (numbers.Size() == 0)
      return 0;
    ClassEntry *array = archive.OpenArray(name);
    if (!array)
      return 0;
    array->Reserve(numbers.Size());
    for (T number : numbers)
      array->AddIntValue(Saved(number));
    archive.CloseArray(array);
    delete array;
    return 0;
  }
  if (archive.GetPass() != 1)
    return 0;
  numbers.Resize(0);
  ClassEntry *array = archive.OpenArray(name);
  if (!array)
    return 0;
  int32_t size = array->GetSize();
  numbers.Reserve(size, size);
  for (int32_t i = 0; i < size; i++)
  {
    ClassArrayItem *item = array->GetItem(i);
    numbers.Add(T(item ? item->GetInt() : 0));
    delete item;
  }
  delete array;
  return 0;
}

} // namespace

int32_t SerializeMessageBytes(ParamArchive &archive, const char *name, RawBytes &bytes, int32_t minVersion)
{
  return MessageArchiveNumbers<uint8_t, int8_t>(archive, name, bytes, minVersion);
}

int32_t SerializeMessageInts(ParamArchive &archive, const char *name, IntArray &numbers, int32_t minVersion)
{
  return MessageArchiveNumbers<int32_t, int32_t>(archive, name, numbers, minVersion);
}

int32_t SerializeMessageNetworkId(ParamArchive &archive, const char *name, NetworkId &id, int32_t minVersion)
{
  if ((archive.GetArVersion() >> 16) == 1)
    return 0;
  if (archive.IsSaving() && (id.creator == 0 || id.creator == 1))
    return 0;
  ParamArchive sub;
  if (!archive.OpenSubclass(name, sub))
    return 0;
  int32_t result = sub.SerializeIntDefVal("creator", id.creator, minVersion, 0);
  if (result == 0)
    result = sub.SerializeIntDefVal("id", id.id, minVersion, 0);
  archive.CloseSubclass(sub);
  return result;
}

int32_t SerializeNestedMessage(ParamArchive &archive, const char *name, Ref<NetworkMessage> &member,
                               int32_t embeddedType, int32_t minVersion)
{
  if (archive.GetArVersion() < minVersion)
    return 0;
  ParamArchive sub;
  if (archive.IsSaving())
  {
    if (!member)
      return 0;
    if (archive.OpenSubclass(name, sub))
    {
      member->Serialize(sub);
      archive.CloseSubclass(sub);
    }
    return 0;
  }
  member = Ref<NetworkMessage>();
  if (!archive.OpenSubclass(name, sub))
    return 0;
  int32_t type = -1;
  if (sub.SerializeInt("type", type, 1) == 0 && type != embeddedType)
    LogLine("Embedded message %s of type %d dropped: the item holds type %d", name, int(type), int(embeddedType));
  else if (type == embeddedType)
  {
    member = CreateNetworkMessage(type);
    if (member)
      member->Serialize(sub);
  }
  archive.CloseSubclass(sub);
  return 0;
}

Ref<NetworkMessage> LoadSavedNetworkMessage(ParamArchive &archive)
{
  int32_t type = -1;
  if (archive.SerializeInt("type", type, 1) != 0)
    return Ref<NetworkMessage>();
  Ref<NetworkMessage> message = CreateNetworkMessage(type);
  if (message)
    message->Serialize(archive);
  return message;
}
