// The messages that select and fire weapons, report shots, update the weapons of vehicles,
// add and remove weapons and magazines in vehicle cargo, and exchange weapons and magazines
// between objects and with the weapons pool: for each type its data class and its message
// object. Weapon and magazine types travel as their config class names through the first
// string table; magazines travel whole, as nested messages of type 110.
// Links to full AI entities are checked as EntityAI (every AI entity here carries weapons).
#pragma once

#include "network/NetworkObject.h"
#include "network/formats/MessageItems.h"
#include "network/formats/MessageTransfer.h"
#include "objects/EntityAI.h"
#include "objects/Magazine.h"
#include "soldier/Person.h"
#include "vehicles/Turret.h"

#include <cstdint>

// Installs the data classes of these message types into the registry (before it is built).
bool InstallWeaponMessageTypes();

// Type 29: asks a vehicle or one of its turrets to select the weapon with the index.
class NetworkMessageAskForSelectWeapon : public NetworkMessageItems<NetworkMessageAskForSelectWeapon, 29>
{
public:
  NetworkId _vehicle;
  NetworkId _turret;
  int32_t _weapon = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageAskForSelectWeapon;
    v("vehicle", &C::_vehicle, DataNetworkId, CompNone);
    v("turret", &C::_turret, DataNetworkId, CompNone);
    v("weapon", &C::_weapon, DataInteger, CompSigned);
  }
};
class AskForSelectWeaponMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAskForSelectWeapon::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<EntityAI> _vehicle;     // a full AI entity
  SoftLink<Turret> _turret;
  int32_t _weapon = 0;             // weapon index
};

// Type 30: asks about the ammunition of the weapon with the index of a vehicle or turret.
class NetworkMessageAskForAmmo : public NetworkMessageItems<NetworkMessageAskForAmmo, 30>
{
public:
  NetworkId _vehicle;
  NetworkId _turret;
  int32_t _weapon = 0;
  int32_t _burst = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageAskForAmmo;
    v("vehicle", &C::_vehicle, DataNetworkId, CompNone);
    v("turret", &C::_turret, DataNetworkId, CompNone);
    v("weapon", &C::_weapon, DataInteger, CompSigned);
    v("burst", &C::_burst, DataInteger, CompUnsigned, int32_t(1));
  }
};
class AskForAmmoMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return NetworkMessageAskForAmmo::MessageType; }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<EntityAI> _vehicle;     // a full AI entity
  SoftLink<Turret> _turret;
  int32_t _weapon = 0;             // weapon index
  int32_t _burst = 1;
};

// Type 208: asks a vehicle or turret to fire the weapon with the index at a target.
class NetworkMessageAskForFireWeapon : public NetworkMessageItems<NetworkMessageAskForFireWeapon, 208>
{
public:
  NetworkId _vehicle;
  NetworkId _turret;
  int32_t _weapon = 0;
  NetworkId _target;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageAskForFireWeapon;
    v("vehicle", &C::_vehicle, DataNetworkId, CompNone);
    v("turret", &C::_turret, DataNetworkId, CompNone);
    v("weapon", &C::_weapon, DataInteger, CompSigned);
    v("target", &C::_target, DataNetworkId, CompNone);
  }
};
class AskForFireWeaponMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAskForFireWeapon::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<EntityAI> _vehicle;     // a full AI entity
  SoftLink<Turret> _turret;
  int32_t _weapon = 0;             // weapon index
  SoftLink<EntityAI> _target;
};

// Type 37: a shot was fired: the shooter, gunner and target, where from and which way, the weapon index, the
// magazine's network id and a visibility value.
class NetworkMessageFireWeapon : public NetworkMessageItems<NetworkMessageFireWeapon, 37>
{
public:
  NetworkId _vehicle;
  NetworkId _gunner;
  NetworkId _target;
  Vector3P _pos;
  Vector3P _dir;
  int32_t _weapon = 0;
  int32_t _magazineCreator = 0;
  int32_t _magazineId = 0;
  float _visible = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageFireWeapon;
    v("vehicle", &C::_vehicle, DataNetworkId, CompNone);
    v("gunner", &C::_gunner, DataNetworkId, CompNone);
    v("target", &C::_target, DataNetworkId, CompNone);
    v("pos", &C::_pos, DataVector, CompNone, Vector3P(0, 0, 1));
    v("dir", &C::_dir, DataVector, CompNone, Vector3P(0, 0, 1));
    v("weapon", &C::_weapon, DataInteger, CompSigned);
    v("magazineCreator", &C::_magazineCreator, DataInteger, CompUnsigned);
    v("magazineId", &C::_magazineId, DataInteger, CompUnsigned);
    v("visible", &C::_visible, DataFloat, CompNone);
  }
};
class FireWeaponMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return NetworkMessageFireWeapon::MessageType; }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<EntityAI> _vehicle; // a full AI entity
  SoftLink<Person> _gunner;
  LockedSoftLink<EntityAI> _target;
  Vector3P _pos = Vector3P(0, 0, 1); // metres
  Vector3P _dir = Vector3P(0, 0, 1);
  int32_t _weapon = 0; // weapon index
  int32_t _magazineCreator = 0;
  int32_t _magazineId = 0;
  float _visible = 0;
};

// Type 42: removes from the cargo of a vehicle a magazine of the type with the ammunition count.
class NetworkMessageRemoveMagazineCargo : public NetworkMessageSavedItems<NetworkMessageRemoveMagazineCargo, 42>
{
public:
  NetworkId _vehicle;
  RefString _type;
  int32_t _ammo = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageRemoveMagazineCargo;
    v("vehicle", &C::_vehicle, DataNetworkId, CompNone);
    v("type", &C::_type, DataString, CompSigned);
    v("ammo", &C::_ammo, DataInteger, CompUnsigned);
  }
};
class RemoveMagazineCargoMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageRemoveMagazineCargo::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  LockedSoftLink<EntityAI> _vehicle;
  RefString _type; // magazine type name
  int32_t _ammo = 0;
};

// Type 149: asks for a weapon to pass from one object to another, with a slots value.
class NetworkMessageAskWeapon : public NetworkMessageItems<NetworkMessageAskWeapon, 149>
{
public:
  NetworkId _from;
  NetworkId _to;
  RefString _weapon;
  int32_t _slots = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageAskWeapon;
    v("from", &C::_from, DataNetworkId, CompNone);
    v("to", &C::_to, DataNetworkId, CompNone);
    v("weapon", &C::_weapon, DataString, CompSigned);
    v("slots", &C::_slots, DataInteger, CompUnsigned);
  }
};
class AskWeaponMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return NetworkMessageAskWeapon::MessageType; }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<EntityAI> _from;
  SoftLink<EntityAI> _to; // a full AI entity
  RefString _weapon;      // weapon type name
  int32_t _slots = 0;
};

// Type 150: asks for a magazine of the type to pass from one object to another.
class NetworkMessageAskMagazine : public NetworkMessageItems<NetworkMessageAskMagazine, 150>
{
public:
  NetworkId _from;
  NetworkId _to;
  RefString _type;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageAskMagazine;
    v("from", &C::_from, DataNetworkId, CompNone);
    v("to", &C::_to, DataNetworkId, CompNone);
    v("type", &C::_type, DataString, CompSigned);
  }
};
class AskMagazineMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAskMagazine::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<EntityAI> _from;
  SoftLink<EntityAI> _to; // a full AI entity
  RefString _type;        // magazine type name
};

// Type 151: replaces a weapon between two objects.
class NetworkMessageReplaceWeapon : public NetworkMessageItems<NetworkMessageReplaceWeapon, 151>
{
public:
  NetworkId _from;
  NetworkId _to;
  RefString _weapon;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageReplaceWeapon;
    v("from", &C::_from, DataNetworkId, CompNone);
    v("to", &C::_to, DataNetworkId, CompNone);
    v("weapon", &C::_weapon, DataString, CompSigned);
  }
};
class ReplaceWeaponMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageReplaceWeapon::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<EntityAI> _from;
  SoftLink<EntityAI> _to; // a full AI entity
  RefString _weapon;      // weapon type name
};

// Type 153: returns a weapon from an object.
class NetworkMessageReturnWeapon : public NetworkMessageItems<NetworkMessageReturnWeapon, 153>
{
public:
  NetworkId _from;
  RefString _weapon;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageReturnWeapon;
    v("from", &C::_from, DataNetworkId, CompNone);
    v("weapon", &C::_weapon, DataString, CompSigned);
  }
};
class ReturnWeaponMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageReturnWeapon::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<EntityAI> _from;
  RefString _weapon; // weapon type name
};

// Type 157: the weapons-pool form of type 150.
class NetworkMessagePoolAskMagazine : public NetworkMessageItems<NetworkMessagePoolAskMagazine, 157>
{
public:
  int32_t _creator = 0;
  int32_t _id = 0;
  RefString _type;
  int32_t _slot = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessagePoolAskMagazine;
    v("creator", &C::_creator, DataInteger, CompUnsigned);
    v("id", &C::_id, DataInteger, CompUnsigned);
    v("type", &C::_type, DataString, CompSigned);
    v("slot", &C::_slot, DataInteger, CompUnsigned);
  }
};
class PoolAskMagazineMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessagePoolAskMagazine::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  int32_t _creator = 0; // the object's network id
  int32_t _id = 0;
  RefString _type; // magazine type name
  int32_t _slot = 0;
};

// Type 160: the weapons-pool form of type 153: only the weapon's name.
class NetworkMessagePoolReturnWeapon : public NetworkMessageItems<NetworkMessagePoolReturnWeapon, 160>
{
public:
  RefString _weapon;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessagePoolReturnWeapon;
    v("weapon", &C::_weapon, DataString, CompSigned);
  }
};
class PoolReturnWeaponMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessagePoolReturnWeapon::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  RefString _weapon; // weapon type name
};

// Type 38: the weapons of a vehicle, turret and gunner, as a nested message of type 167.
class NetworkMessageUpdateWeapons : public NetworkMessageItems<NetworkMessageUpdateWeapons, 38>
{
public:
  NetworkId _vehicle, _turret, _gunner;
  Ref<NetworkMessage> _weapons; // type-167 data
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageUpdateWeapons;
    v("vehicle", &C::_vehicle, DataNetworkId, CompNone);
    v("turret", &C::_turret, DataNetworkId, CompNone);
    v("gunner", &C::_gunner, DataNetworkId, CompNone);
    v("weapons", &C::_weapons, DataObject, CompNone, NMTUpdateEntityAIWeapons);
  }
};
// The weapons themselves are no member: when `vehicle` names an entity, the weapons state
// of `turret` (else of the vehicle) moves through the nested data; without a vehicle the
// item is left as it is.
class UpdateWeaponsMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageUpdateWeapons::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<EntityAI> _vehicle;     // a full AI entity
  SoftLink<Turret> _turret;
  SoftLink<Person> _gunner;
};

// Type 41: adds a magazine to the cargo of a vehicle; the magazine item may be absent.
class NetworkMessageAddMagazineCargo : public NetworkMessageSavedItems<NetworkMessageAddMagazineCargo, 41>
{
public:
  NetworkId _vehicle;
  Ref<NetworkMessage> _magazine; // type-110 data or none
  template <class V> static void Items(V &&v)
  {
    v("vehicle", &NetworkMessageAddMagazineCargo::_vehicle, DataNetworkId, CompNone);
    v("magazine", &NetworkMessageAddMagazineCargo::_magazine, DataOptionalObject, CompNone, NMTMagazine);
  }
};
class AddMagazineCargoMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAddMagazineCargo::MessageType;
  }
  // A magazine the member holds already takes the received data.
  int32_t TransferMsg(NetworkMessageContext &context) override;
  LockedSoftLink<EntityAI> _vehicle;
  Ref<Magazine> _magazine; // none: the item travels absent
};

// Type 152: replaces a magazine between two objects, with a reload flag.
class NetworkMessageReplaceMagazine : public NetworkMessageItems<NetworkMessageReplaceMagazine, 152>
{
public:
  NetworkId _from, _to;
  Ref<NetworkMessage> _magazine; // type-110 data
  bool _reload = false;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageReplaceMagazine;
    v("from", &C::_from, DataNetworkId, CompNone);
    v("to", &C::_to, DataNetworkId, CompNone);
    v("magazine", &C::_magazine, DataObject, CompNone, NMTMagazine);
    v("reload", &C::_reload, DataBool, CompNone);
  }
};
// The magazine messages below sent without a magazine arrive with an empty magazine; the
// members after it still travel.
class ReplaceMagazineMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageReplaceMagazine::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<EntityAI> _from;
  SoftLink<EntityAI> _to; // a full AI entity
  Ref<Magazine> _magazine;
  bool _reload = false;
};

// Type 154: returns a magazine from an object.
class NetworkMessageReturnMagazine : public NetworkMessageItems<NetworkMessageReturnMagazine, 154>
{
public:
  NetworkId _from;
  Ref<NetworkMessage> _magazine; // type-110 data
  template <class V> static void Items(V &&v)
  {
    v("from", &NetworkMessageReturnMagazine::_from, DataNetworkId, CompNone);
    v("magazine", &NetworkMessageReturnMagazine::_magazine, DataObject, CompNone, NMTMagazine);
  }
};
class ReturnMagazineMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageReturnMagazine::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<EntityAI> _from;
  Ref<Magazine> _magazine;
};

// Type 159: the weapons-pool form of type 152.
class NetworkMessagePoolReplaceMagazine : public NetworkMessageItems<NetworkMessagePoolReplaceMagazine, 159>
{
public:
  int32_t _creator = 0, _id = 0;
  Ref<NetworkMessage> _magazine; // type-110 data
  int32_t _slot = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessagePoolReplaceMagazine;
    v("creator", &C::_creator, DataInteger, CompUnsigned);
    v("id", &C::_id, DataInteger, CompUnsigned);
    v("magazine", &C::_magazine, DataObject, CompNone, NMTMagazine);
    v("slot", &C::_slot, DataInteger, CompUnsigned);
  }
};
class PoolReplaceMagazineMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessagePoolReplaceMagazine::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  int32_t _creator = 0, _id = 0; // the object's network id
  Ref<Magazine> _magazine;
  int32_t _slot = 0;
};

// Type 161: returns a magazine to the weapons pool.
class NetworkMessagePoolReturnMagazine : public NetworkMessageItems<NetworkMessagePoolReturnMagazine, 161>
{
public:
  Ref<NetworkMessage> _magazine; // type-110 data
  template <class V> static void Items(V &&v)
  {
    v("magazine", &NetworkMessagePoolReturnMagazine::_magazine, DataObject, CompNone, NMTMagazine);
  }
};
class PoolReturnMagazineMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessagePoolReturnMagazine::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  Ref<Magazine> _magazine;
};

// Types 39 and 40: adds a weapon, named by its type, to the cargo of a vehicle, or removes
// one from it.
template <class C, int32_t Type> class NetworkMessageWeaponCargo : public NetworkMessageSavedItems<C, Type>
{
public:
  NetworkId _vehicle;
  RefString _weapon;
  template <class V> static void Items(V &&v)
  {
    v("vehicle", &C::_vehicle, DataNetworkId, CompNone);
    v("weapon", &C::_weapon, DataString, CompSigned);
  }
};
class NetworkMessageAddWeaponCargo : public NetworkMessageWeaponCargo<NetworkMessageAddWeaponCargo, 39>
{
};
class NetworkMessageRemoveWeaponCargo : public NetworkMessageWeaponCargo<NetworkMessageRemoveWeaponCargo, 40>
{
};
template <class D> class WeaponCargoMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return D::MessageType; }
  int32_t TransferMsg(NetworkMessageContext &context) override
  {
    D *data = TransferData<D>(context);
    return data ? TransferMembers(context, _vehicle, data->_vehicle, _weapon, data->_weapon) : -1;
  }
  LockedSoftLink<EntityAI> _vehicle;
  RefString _weapon; // weapon type name
};
// `vehicle` and the `weapon` to add.
class AddWeaponCargoMessage : public WeaponCargoMessage<NetworkMessageAddWeaponCargo>
{
};
// `vehicle` and the `weapon` to remove.
class RemoveWeaponCargoMessage : public WeaponCargoMessage<NetworkMessageRemoveWeaponCargo>
{
};

// Types 156 and 158: the weapons-pool forms of types 149 and 151: the object as two
// integers, the weapon and a slot.
template <class C, int32_t Type> class NetworkMessagePoolWeapon : public NetworkMessageItems<C, Type>
{
public:
  int32_t _creator = 0, _id = 0;
  RefString _weapon;
  int32_t _slot = 0;
  template <class V> static void Items(V &&v)
  {
    v("creator", &C::_creator, DataInteger, CompUnsigned);
    v("id", &C::_id, DataInteger, CompUnsigned);
    v("weapon", &C::_weapon, DataString, CompSigned);
    v("slot", &C::_slot, DataInteger, CompUnsigned);
  }
};
class NetworkMessagePoolAskWeapon : public NetworkMessagePoolWeapon<NetworkMessagePoolAskWeapon, 156>
{
};
class NetworkMessagePoolReplaceWeapon : public NetworkMessagePoolWeapon<NetworkMessagePoolReplaceWeapon, 158>
{
};
template <class D> class PoolWeaponMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return D::MessageType; }
  int32_t TransferMsg(NetworkMessageContext &context) override
  {
    D *data = TransferData<D>(context);
    return data ? TransferMembers(context, _creator, data->_creator, _id, data->_id, _weapon, data->_weapon,
                                  _slot, data->_slot)
                : -1;
  }
  int32_t _creator = 0, _id = 0; // the object's network id
  RefString _weapon;             // weapon type name
  int32_t _slot = 0;
};
// The object, the `weapon` asked for and a slot.
class PoolAskWeaponMessage : public PoolWeaponMessage<NetworkMessagePoolAskWeapon>
{
};
// The object, the `weapon` replaced and a slot.
class PoolReplaceWeaponMessage : public PoolWeaponMessage<NetworkMessagePoolReplaceWeapon>
{
};
