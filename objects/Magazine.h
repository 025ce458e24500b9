// Magazines: magazine types by their config class name, the bank that shares them, a
// magazine with its ammunition, reload state and network identity, and the magazine's
// message (type 110), which carries one whole magazine inside weapon and cargo messages.
// Stand-in: a magazine type knows only its class name; a new magazine takes creator 0 and
// the next value of a counter of this file as its identity.
#pragma once

#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "network/formats/MessageItems.h"

#include <cstdint>

constexpr int32_t NMTMagazine = 110;

// The type of a magazine, named by its "CfgMagazines" class.
class MagazineType : public RefCount
{
public:
  explicit MagazineType(const RefString &name) : _name(name) {}
  // The config class name.
  const RefString &GetName() const { return _name; }

private:
  RefString _name;
};

// The magazine types created so far, each once.
class MagazineTypeBank
{
public:
  // The type of the class name (compared without regard to ASCII case), created and
  // registered on first use. None for an empty name and for a name without a
  // "CfgMagazines" class: names come from peers too, and a peer naming anything must not
  // grow the bank. The first such name is logged ("No magazine class %s").
  MagazineType *New(const char *name);
  // Forgets every type.
  void Clear();
  // Number of types registered.
  int32_t Size() const { return _types.Size(); }

private:
  RefArray<MagazineType> _types; // registration order
  bool _loggedUnknown = false;   // an unknown name was logged
};

// The one magazine type bank.
extern MagazineTypeBank MagazineTypes;

class NetworkMessageMagazine;

// One magazine: its type, the rounds left, the reload state and its network identity.
class Magazine : public RefCount, public NetworkSimpleObject
{
public:
  // A magazine of type (may be none) with a new identity; rounds 0, reload duration 1.
  explicit Magazine(MagazineType *type);

  MagazineType *GetType() const { return _type.GetRef(); }

  // A magazine travels as a message of type 110 for every message class.
  int32_t GetMessageType(int32_t messageClass = NMCCreate) const override;
  // The items of type 110 to or from a NetworkMessageMagazine (the type name only while
  // sending: a received name chooses the type when the magazine is made).
  int32_t TransferMsg(NetworkMessageContext &context) override;
  // A new magazine of the type that received data names; none when the name is empty or
  // names no magazine class.
  static Ref<Magazine> CreateFromMessage(const NetworkMessageMagazine &data);

  Ref<MagazineType> _type;
  int32_t _ammo = 0;              // rounds left
  int32_t _burstLeft = 0;         // shots of the running burst still to fire
  float _reload = 0;              // part of the interval between two shots still to run
  float _reloadDuration = 1;      // factor on the fire mode's interval
  float _reloadMagazine = 0;      // seconds of a magazine change still to run
  float _reloadMagazineTotal = 0; // seconds the change takes
  int32_t _creator = 0, _id = 0;  // the network identity
};

// Type 110: one magazine.
class NetworkMessageMagazine : public NetworkMessageItems<NetworkMessageMagazine, NMTMagazine>
{
public:
  bool CanSerialize() const override { return true; }
  // "type", then the members in "MsgBody".
  int32_t Serialize(ParamArchive &archive) override;

  RefString _type; // the magazine type's class name
  int32_t _ammo = 0, _burstLeft = 0;
  float _reload = 0, _reloadDuration = 0, _reloadMagazine = 0, _reloadMagazineTotal = 0;
  int32_t _creator = 0, _id = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageMagazine;
    v("type", &C::_type, DataString, CompSigned);
    v("ammo", &C::_ammo, DataInteger, CompUnsigned);
    v("burstLeft", &C::_burstLeft, DataInteger, CompUnsigned);
    v("reload", &C::_reload, DataFloat, CompNone);
    v("reloadDuration", &C::_reloadDuration, DataFloat, CompNone);
    v("reloadMagazine", &C::_reloadMagazine, DataFloat, CompNone);
    v("reloadMagazineTotal", &C::_reloadMagazineTotal, DataFloat, CompNone);
    v("creator", &C::_creator, DataInteger, CompUnsigned);
    v("id", &C::_id, DataInteger, CompUnsigned);
  }
};

// A magazine member and its nested data (step of a message object's transfer). Sending:
// the magazine's data is created and filled; without a magazine the item is cleared and the
// transfer goes on. Receiving: a new magazine
// is made from the nested data (keepHeld: a magazine the member already holds takes the
// data instead); absent data, an empty or unknown type name leave the member none.
int32_t TransferMagazine(const NetworkMessageContext &context, Ref<Magazine> &member,
                         Ref<NetworkMessage> &dataMember, bool keepHeld = false);

// Installs the data class of type 110 into the registry (before it is built).
bool InstallMagazineMessageType();
