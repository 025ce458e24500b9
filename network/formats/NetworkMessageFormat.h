// The format of a message type: its named, typed items in wire order with their compression,
// default and the member of the data class each one is bound to; built by the registry at
// start-up, or rebuilt by a client from its server's format messages.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"
#include "network/formats/NetworkDataValue.h"
#include "network/formats/NetworkMessage.h"

#include <cstdint>

// One item of a format.
struct NetworkFormatItem
{
  using RelocatableTag = void; // a string handle, a value holder and a number
  RefString name;          // null when added with an empty name
  NetworkDataValue specs;  // data type, compression and default (embedded type for 14 to 16)
  int32_t offset = -1;     // the bound member's position in the data object, -1 when unbound
};

// A format as a list of items; the form a client keeps for what its server sent.
class NetworkMessageFormatBase : public NetworkSimpleObject
{
public:
  NetworkMessageFormatBase() = default;
  NetworkMessageFormatBase(const NetworkMessageFormatBase &) = delete;
  NetworkMessageFormatBase &operator=(const NetworkMessageFormatBase &) = delete;

  // A format travels as a message of type 1.
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  // Moves the format into a NetworkMessageMsgFormat (sending) or out of one; answers 0.
  int32_t TransferMsg(NetworkMessageContext &context) override;
  // The same for item index and one NetworkMessageMsgFormatItem.
  int32_t TransferItem(int32_t index, NetworkMessageMsgFormatItem &message, bool sending);

  int32_t NItems() const { return _items.Size(); }
  const NetworkFormatItem &GetItem(int32_t index) const { return _items[index]; }
  NetworkFormatItem &GetItem(int32_t index) { return _items[index]; }
  // The first item whose name equals name ignoring the case of ASCII letters; -1 when none.
  int32_t FindItem(const char *name) const;

  // Records offset as the member offset of the first item named name (ASCII case folded);
  // nothing when no item has the name.
  void SetItemOffset(const char *name, int32_t offset);
  // Binds the first item named name to member of data class C. A member whose type cannot
  // hold the item's data type is not bound: in a registered format that is a fault of the
  // program, logged and recorded (BindFailed); in a received one the item stays unbound.
  template <class C, class T> void Bind(const char *name, T C::*member);
  // Whether a binder met a member of the wrong type.
  bool BindFailed() const { return _bindFailed; }
  // Marks a format rebuilt from a peer's format message.
  void SetReceived(bool received) { _received = received; }

  // Removes every item.
  void ClearItems() { _items.Clear(); }

protected:
  // Whether a member that can hold the data types memberTypes may hold item index; logs
  // and records the fault of a registered format.
  bool CheckBinding(int32_t index, uint32_t memberTypes, const char *name);

  AutoArray<NetworkFormatItem> _items; // in wire order
  bool _bindFailed = false;            // a binder met a member of the wrong type
  bool _received = false;              // rebuilt from a peer's format message
};

// A registered format: the items and, parallel to them, the error kind and coefficient
// with which update errors are estimated.
class NetworkMessageFormat : public NetworkMessageFormatBase
{
public:
  struct ItemError
  {
    int32_t kind = 0;
    float coefficient = 0;
  };

  NetworkMessageFormat() = default;

  // Appends an item without storage and returns its index; the caller gives it storage
  // (NetworkDataValue::Alloc) and its default. The description is not kept.
  int32_t Add(const char *name, int32_t type, int32_t compression, const char *description = nullptr,
              int32_t errorKind = 0, float errorCoefficient = 0);
  // Add and allocate a zero default (for 14 to 16 the embedded type 0).
  int32_t AddItem(const char *name, int32_t type, int32_t compression, int32_t errorKind = 0,
                  float errorCoefficient = 0);
  // The default of item index (for an embedded item, its message type), set after AddItem.
  NetworkDataValue &Specs(int32_t index) { return _items[index].specs; }
  // Removes all items and errors, and forgets a binding fault.
  void Clear();

  const ItemError &GetError(int32_t index) const { return _errors[index]; }

private:
  AutoArray<ItemError> _errors; // parallel to the items
};

// The largest nesting of embedded objects that encoding, decoding, sizing and copying walk.
constexpr int32_t MaxMessageNesting = 8;

template <class C, class T> void NetworkMessageFormatBase::Bind(const char *name, T C::*member)
{
  static_assert(MemberDataTypes<T> != 0, "a message member must have a type that a data type is stored in");
  int32_t index = FindItem(name);
  if (index < 0)
    return;
  if (!CheckBinding(index, MemberDataTypes<T>, name))
    return;
  // The member's position from a real object of the class, measured from its message base.
  C probe;
  const char *base = reinterpret_cast<const char *>(static_cast<NetworkMessage *>(&probe));
  _items[index].offset = int32_t(reinterpret_cast<const char *>(&(probe.*member)) - base);
}
