#include "network/formats/NetworkMessageFormat.h"

#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"
#include "network/formats/MessageFormats.h"

int32_t NetworkMessageFormatBase::GetMessageType(int32_t) const { return NMTFormat; }

int32_t NetworkMessageFormatBase::TransferMsg(NetworkMessageContext &context)
{
  auto *message = static_cast<NetworkMessageMsgFormat *>(context._message);
  if (!message)
    return 0;
  if (context._sending)
  {
    message->_items.Resize(_items.Size());
    for (int32_t i = 0; i < _items.Size(); i++)
    {
      Ref<NetworkMessage> created = CreateNetworkMessage(NMTFormatItem);
      message->_items[i] = created;
      if (created)
        TransferItem(i, static_cast<NetworkMessageMsgFormatItem &>(*created), true);
    }
    return 0;
  }
  int32_t count = message->_items.Size();
  _items.Resize(count);
  for (int32_t i = 0; i < count; i++)
  {
    NetworkMessage *item = message->_items[i].GetRef();
    if (item && item->GetMessageType() == NMTFormatItem)
      TransferItem(i, static_cast<NetworkMessageMsgFormatItem &>(*item), false);
    else
    {
      // An absent element leaves an item that nothing is read into: no type, no name.
      _items[i].name = RefString();
      _items[i].specs.Free();
      _items[i].specs.SetType(DataNone, CompNone);
      _items[i].offset = -1;
    }
  }
  return 0;
}

int32_t NetworkMessageFormatBase::TransferItem(int32_t index, NetworkMessageMsgFormatItem &message, bool sending)
{
  NetworkFormatItem &item = _items[index];
  if (sending)
  {
    message._name = item.name;
    message._specs.Copy(item.specs);
    return 0;
  }
  item.name = message._name;
  item.offset = -1;
  if (message._specs.GetType() == DataNone)
  {
    item.specs.Free();
    item.specs.SetType(DataNone, CompNone);
    return 0;
  }
  item.specs.Copy(message._specs);
  return 0;
}

int32_t NetworkMessageFormatBase::FindItem(const char *name) const
{
  const char *wanted = name ? name : "";
  for (int32_t i = 0; i < _items.Size(); i++)
    if (StrICmp(_items[i].name.Text(), wanted) == 0)
      return i;
  return -1;
}

void NetworkMessageFormatBase::SetItemOffset(const char *name, int32_t offset)
{
  int32_t index = FindItem(name);
  if (index >= 0)
    _items[index].offset = offset;
}

bool NetworkMessageFormatBase::CheckBinding(int32_t index, uint32_t memberTypes, const char *name)
{
  int32_t type = _items[index].specs.GetType();
  if (IsKnownDataType(type) && (memberTypes & (1u << type)) != 0)
    return true;
  _items[index].offset = -1;
  if (_received)
    return false;
  LogLine("Message format: member for item %s cannot hold data type %d", name, int(type));
  _bindFailed = true;
  return false;
}

int32_t NetworkMessageFormat::Add(const char *name, int32_t type, int32_t compression, const char *,
                                  int32_t errorKind, float errorCoefficient)
{
  int32_t index = _items.Size();
  NetworkFormatItem &item = _items.Append();
  item.name = RefString(name);
  item.specs.SetType(type, compression);
  item.offset = -1;
  ItemError &error = _errors.Append();
  error.kind = errorKind;
  error.coefficient = errorCoefficient;
  return index;
}

int32_t NetworkMessageFormat::AddItem(const char *name, int32_t type, int32_t compression, int32_t errorKind,
                                      float errorCoefficient)
{
  int32_t index = Add(name, type, compression, nullptr, errorKind, errorCoefficient);
  if (type != DataGenericValue)
    _items[index].specs.Alloc();
  return index;
}

void NetworkMessageFormat::Clear()
{
  _items.Clear();
  _errors.Clear();
  _bindFailed = false;
}
