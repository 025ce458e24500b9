// Data classes described once by their item list: a class lists its items (name, member,
// data type, compression and, where it is not zero, the default or embedded message type)
// in one Items function, and the format definition, the binder and the factory of the
// class are made from that list, so the wire order and the binding cannot drift apart.
// The classes whose messages are kept in saved games save the same list in an archive.
#pragma once

#include "config/archive/ParamArchive.h"
#include "network/formats/MessageArchive.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/NetworkMessage.h"
#include "network/formats/NetworkMessageFormat.h"

#include <cstdint>

// Writes the default of a new item through the accessor of its data type; for the
// embedded-object types the number is the embedded message type, for a time item the time.
inline void SetItemDefault(NetworkDataValue &specs, int32_t value)
{
  if (IsObjectDataType(specs.GetType()))
    *specs.GetObjectRef() = value;
  else if (specs.GetType() == DataTime)
    *specs.GetTime() = value;
  else
    *specs.GetInt() = value;
}
inline void SetItemDefault(NetworkDataValue &specs, float value)
{
  *specs.GetFloat() = value;
}
inline void SetItemDefault(NetworkDataValue &specs, bool value)
{
  *specs.GetBool() = value;
}
inline void SetItemDefault(NetworkDataValue &specs, const Vector3P &value)
{
  *specs.GetVector() = value;
}
inline void SetItemDefault(NetworkDataValue &specs, const Matrix3P &value)
{
  *specs.GetMatrix() = value;
}
inline void SetItemDefault(NetworkDataValue &specs, const char *value)
{
  *specs.GetString() = RefString(value);
}

// The visitor of an item list that adds each item, with its default, to a format.
struct MessageItemsAdder
{
  NetworkMessageFormat &format;
  int32_t errorKind = 0;
  float errorCoefficient = 0;

  template <class C, class T> void operator()(const char *name, T C::*, int32_t type, int32_t compression)
  {
    format.AddItem(name, type, compression, errorKind, errorCoefficient);
  }
  template <class C, class T, class D>
  void operator()(const char *name, T C::*, int32_t type, int32_t compression, const D &value)
  {
    SetItemDefault(format.Specs(format.AddItem(name, type, compression, errorKind, errorCoefficient)), value);
  }
};

// The visitor of an item list that binds each item to its member.
struct MessageItemsBinder
{
  NetworkMessageFormatBase &format;

  template <class C, class T, class... Default>
  void operator()(const char *name, T C::*member, int32_t, int32_t, const Default &...)
  {
    format.Bind(name, member);
  }
};

// The base of a data class of message type Type described by C::Items (a static template
// taking the visitor): its type, format definition, binder and factory.
template <class C, int32_t Type> class NetworkMessageItems : public NetworkMessage
{
public:
  static constexpr int32_t MessageType = Type;
  int32_t GetMessageType() const override { return ReportedMessageType(Type); }

  // Adds the items of the list, whatever the message class; returns format.
  static NetworkMessageFormat &CreateFormat(int32_t, NetworkMessageFormat &format)
  {
    C::Items(MessageItemsAdder{format});
    return format;
  }
  // Binds the items of format that the list names to the members of C.
  static void BindFormat(NetworkMessageFormatBase &format) { C::Items(MessageItemsBinder{format}); }
  static NetworkMessage *New(int32_t) { return new C(); }
  // The registry row of the class.
  static MessageTypeRow Row() { return {CreateFormat, NMCCreate, BindFormat, New}; }
};

// The visitor of an item list that saves or loads each member of message in the archive
// body, under its item name, from archive version 1 on; the results of the single entries
// are not used. An embedded data object is accepted only as the item's embedded type.
template <class C> struct MessageItemsArchiver
{
  ParamArchive &body;
  C &message;

  template <class B, class T> void operator()(const char *name, T B::*member, int32_t, int32_t)
  {
    Entry(name, message.*member);
  }
  template <class B, class D>
  void operator()(const char *name, Ref<NetworkMessage> B::*member, int32_t, int32_t, const D &embeddedType)
  {
    SerializeNestedMessage(body, name, message.*member, int32_t(embeddedType), 1);
  }

  void Entry(const char *name, NetworkId &value) { SerializeMessageNetworkId(body, name, value, 1); }
  void Entry(const char *name, RefString &value) { body.SerializeString(name, value, 1); }
  void Entry(const char *name, RawBytes &value) { SerializeMessageBytes(body, name, value, 1); }
  void Entry(const char *name, int32_t &value) { body.SerializeInt(name, value, 1); }
  void Entry(const char *name, float &value) { body.SerializeFloat(name, value, 1); }
  void Entry(const char *name, bool &value) { body.SerializeBool(name, value, 1); }
};

// The base of a data class described by C::Items whose messages can be saved: "type", then
// the class "MsgBody" with the items of the list in list order; always "No error".
template <class C, int32_t Type> class NetworkMessageSavedItems : public NetworkMessageItems<C, Type>
{
public:
  bool CanSerialize() const override { return true; }
  int32_t Serialize(ParamArchive &archive) override
  {
    ParamArchive body;
    if (OpenMessageBody(archive, *this, body))
    {
      C::Items(MessageItemsArchiver<C>{body, static_cast<C &>(*this)});
      archive.CloseSubclass(body);
    }
    return 0;
  }
};
