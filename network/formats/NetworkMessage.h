// Message data objects: the reference-counted object that holds one message's time, encoded
// size and one member per bound item of its type's format; the interface of everything
// that can be sent as a message; and the data classes of the fixed message types 0, 1, 3.
#pragma once

#include "config/archive/SerializeClass.h"
#include "core/RefCount.h"
#include "network/formats/NetworkDataValue.h"

#include <cstdint>

class NetworkComponent;
class NetworkMessage;
class NetworkMessageFormat;
class NetworkMessageFormatBase;

// The message types: 0 to 241.
constexpr int32_t NMTFormatItem = 0;
constexpr int32_t NMTFormat = 1;
constexpr int32_t NMTPlayer = 2;
constexpr int32_t NMTMessages = 3;
constexpr int32_t NMTFirstExchanged = 4; // the first type whose format the server sends
constexpr int32_t NMTLoadedFromSave = 238;
constexpr int32_t NMTCount = 242;

// Message classes of replicated objects' formats.
constexpr int32_t NMCCreate = -1;
constexpr int32_t NMCUpdateGeneric = 0;
constexpr int32_t NMCUpdatePosition = 1;
constexpr int32_t NMCUpdateDamage = 2;

// Whether type is one of the 49 update, position-update and damage-update types whose data
// classes report no type of their own (-1): the object's message class decides it.
constexpr bool IsObjectUpdateMessageType(int32_t type)
{
  if (type >= 90 && type <= 109)
    return true;
  if (type >= 118 && type <= 122)
    return true;
  switch (type)
  {
  case 64: case 66: case 67: case 70: case 72: case 79: case 82: case 84: case 86: case 88:
  case 112: case 113: case 124: case 134: case 137: case 144: case 145: case 167: case 190:
  case 191: case 213: case 232: case 234: case 235:
    return true;
  default:
    return false;
  }
}
// What the data class of type answers as its message type: -1 for the update types,
// otherwise the type itself.
constexpr int32_t ReportedMessageType(int32_t type) { return IsObjectUpdateMessageType(type) ? -1 : type; }

// The name of a message type's data class ("NetworkMessageChat" for 12); "Type_%d" for
// numbers without one. The text lives until the program ends.
const char *MessageTypeName(int32_t type);

// The argument of every transfer between a message object and a data object.
struct NetworkMessageContext
{
  NetworkMessage *_message = nullptr;     // the data object
  NetworkComponent *_component = nullptr; // the component sending or receiving
  int32_t _messageClass = NMCUpdateGeneric;
  bool _sending = true; // set while the data object is filled from the object
  bool _second = false;

  // A link member (SoftLink or LockedSoftLink) and the NetworkId member of the data: the
  // target's id is written when sending; when receiving the component resolves the id and
  // the link points at the object when it has the link's class, else at none. Answers 0.
  template <class Link> int32_t TransferRef(NetworkId &id, Link &link) const;
  // The same for an array of soft links and the NetworkId array of the data.
  template <class LinkArray> int32_t TransferRefArray(NetworkIdArray &ids, LinkArray &links) const;
  // An array of strong references to replicated objects (RefArray<NetworkObject>) and the
  // NetworkId array of the data: sending writes each object's id ((0, 0) for none);
  // receiving takes whatever the component resolves, of any class (none for creator 0 or
  // an unknown id). The array follows the message's length. Answers 0.
  template <class ObjectArray>
  int32_t TransferObjectRefArray(NetworkIdArray &ids, ObjectArray &objects) const;
  // A radio sentence (its words, each a text and a value) and the sentence item of the
  // data: the target takes the source's count and its words, the texts shared. Answers 0.
  int32_t TransferSentence(WeightedStringArray &sentence, WeightedStringArray &item) const
  {
    if (_sending)
      item = sentence;
    else
      sentence = item;
    return 0;
  }
};

// Everything that can be sent as a message.
class NetworkSimpleObject
{
public:
  virtual ~NetworkSimpleObject() = default;
  // The message type of the object for a message class.
  virtual int32_t GetMessageType(int32_t messageClass = NMCCreate) const = 0;
  // Moves the object's members into the context's data object (sending) or out of it; 0 on
  // success.
  virtual int32_t TransferMsg(NetworkMessageContext &context) = 0;
};

// One message's data. Members of the data classes are bound to format items by the classes'
// binders; the encoder and decoder reach them by the bound offsets.
class NetworkMessage : public RefCount, public SerializeClass
{
public:
  NetworkMessage() = default;
  // The message type whose data class this is (-1 for the shared bases).
  virtual int32_t GetMessageType() const { return -1; }
  // How far this update is from other, the last message of the same class that went out:
  // a non-negative number that grows with the difference; 0 for every class but the few
  // updates that weigh their members (and 0 against a message of another class).
  virtual float CalculateError(const NetworkMessage &other) const { return (void)other, 0.0f; }
  // The same with the terms that describe motion multiplied by coefficient (the seconds
  // between the two messages).
  virtual float CalculateErrorScaled(const NetworkMessage &other, float coefficient) const
  {
    return (void)other, (void)coefficient, 0.0f;
  }
  // The bytes an object of the class occupies, what its factory allocates; every data class
  // answers its own size (0 here: a class that states none).
  virtual int32_t GetObjectSize() const { return 0; }
  // Whether the class saves into and loads from archives.
  virtual bool CanSerialize() const { return false; }
  // Saves or loads the message: "type" (saving only), then its members in the class
  // "MsgBody". A class that cannot be saved logs "Only selected NetworkMessages can be
  // serialized!" and touches neither itself nor the archive. 0 in both cases.
  int32_t Serialize(ParamArchive &archive) override;

  int32_t _time = 0; // milliseconds of network time
  int32_t _size = 0; // encoded size in bytes, set by the send path
};

// Type 0: one item of a format message.
class NetworkMessageMsgFormatItem : public NetworkMessage
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return NMTFormatItem; }
  // The format ("name", "specs") and its binding.
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  RefString _name;         // the item's name
  NetworkDataValue _specs; // type, compression and default of the item
};

// Type 1: the format of one message type, as the server sends it.
class NetworkMessageMsgFormat : public NetworkMessage
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return NMTFormat; }
  // The format ("index", "items") and its binding.
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  int32_t _index = -1;         // the message type whose format this is
  NetworkMessageArray _items;  // NetworkMessageMsgFormatItem objects
};

// Type 3: the aggregate of several messages; its format has no items.
class NetworkMessageMessages : public NetworkMessage
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return NMTMessages; }
};

// The data class of a message type whose own class does not exist yet: it holds no member,
// so every item of its format travels with its default and is read and discarded.
class NetworkMessageUnbound : public NetworkMessage
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  explicit NetworkMessageUnbound(int32_t type) : _type(type) {}
  int32_t GetMessageType() const override { return ReportedMessageType(_type); }

private:
  int32_t _type;
};

// The data type numbers a member of C++ type T may be bound to (0 when none), as a bit set.
template <class T> constexpr uint32_t MemberDataTypes = 0;
template <> inline constexpr uint32_t MemberDataTypes<bool> = 1u << DataBool;
template <> inline constexpr uint32_t MemberDataTypes<int32_t> = (1u << DataInteger) | (1u << DataTime);
template <> inline constexpr uint32_t MemberDataTypes<int64_t> = 1u << DataInt64;
template <> inline constexpr uint32_t MemberDataTypes<float> = 1u << DataFloat;
template <> inline constexpr uint32_t MemberDataTypes<RefString> = 1u << DataString;
template <> inline constexpr uint32_t MemberDataTypes<RawBytes> = 1u << DataRawBytes;
template <> inline constexpr uint32_t MemberDataTypes<Vector3P> = 1u << DataVector;
template <> inline constexpr uint32_t MemberDataTypes<Matrix3P> = 1u << DataMatrix;
template <> inline constexpr uint32_t MemberDataTypes<BoolArray> = 1u << DataBoolArray;
template <> inline constexpr uint32_t MemberDataTypes<IntArray> = 1u << DataIntegerArray;
template <> inline constexpr uint32_t MemberDataTypes<FloatArray> = 1u << DataFloatArray;
template <> inline constexpr uint32_t MemberDataTypes<StringArray> = 1u << DataStringArray;
template <> inline constexpr uint32_t MemberDataTypes<WeightedStringArray> = 1u << DataWeightedStringArray;
template <> inline constexpr uint32_t MemberDataTypes<NetworkMessageRef> = (1u << DataObject) | (1u << DataOptionalObject);
template <> inline constexpr uint32_t MemberDataTypes<NetworkMessageArray> = 1u << DataObjectArray;
template <> inline constexpr uint32_t MemberDataTypes<NetworkId> = 1u << DataNetworkId;
template <> inline constexpr uint32_t MemberDataTypes<NetworkIdArray> = 1u << DataNetworkIdArray;
template <> inline constexpr uint32_t MemberDataTypes<NetworkDataValue> = 1u << DataGenericValue;
template <> inline constexpr uint32_t MemberDataTypes<Int64Array> = 1u << DataInt64Array;
template <> inline constexpr uint32_t MemberDataTypes<Block36> = 1u << DataBlock36;
template <> inline constexpr uint32_t MemberDataTypes<Record16Array> = 1u << DataRecord16Array;
template <> inline constexpr uint32_t MemberDataTypes<LocalizedString> = 1u << DataLocalizedString;
template <> inline constexpr uint32_t MemberDataTypes<LocalizedStringArray> = 1u << DataLocalizedStringArray;

// The head of every message that creates or updates a replicated object; the data class of
// object messages whose own class does not exist yet.
class NetworkMessageNetworkObject : public NetworkMessage
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  // Binds the four head items of an object format.
  static void BindFormat(NetworkMessageFormatBase &format);
  // A new data object of the head alone that reports type as its data class would (the
  // factory of object messages whose own class does not exist yet).
  static NetworkMessage *New(int32_t type);

  int32_t _objectCreator = 0;  // the object's NetworkId
  int32_t _objectId = 0;
  Vector3P _objectPosition;    // metres, where the object was when the message was filled
  bool _guaranteed = false;    // sent with guaranteed delivery
};

// The data object of an object message whose own class does not exist yet: the head alone,
// answering the type of the message it stands for.
class NetworkMessageObjectHead : public NetworkMessageNetworkObject
{
public:
  explicit NetworkMessageObjectHead(int32_t type) : _type(type) {}
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  int32_t GetMessageType() const override { return ReportedMessageType(_type); }

private:
  int32_t _type;
};
