// The messages that ask the owner of an object to damage, move, board, empty or delete it,
// that report damage, destruction and explosions, and that change owners, flags, triggers,
// mines, fireplaces, animations, attachments and airports: for each type its data class
// (items, binder, factory) and its message object (links to the objects named, the plain
// values, and the transfer between the two).
// Links to full AI entities are checked as EntityAI (every AI entity here carries weapons).
#pragma once

#include "ai/AIBrain.h"
#include "network/NetworkObject.h"
#include "network/formats/MessageItems.h"
#include "network/formats/MessageTransfer.h"
#include "objects/Detector.h"
#include "objects/EntityAI.h"
#include "objects/Fireplace.h"
#include "objects/Mine.h"
#include "soldier/Person.h"
#include "vehicles/Transport.h"
#include "vehicles/Turret.h"

#include <cstdint>

// Installs the data classes of these message types into the registry (before it is built).
bool InstallObjectRequestMessageTypes();

// Data classes: one member per item, named after it and zero until set; a NetworkId where
// the message object holds a link.

// Type 19: attaches a person to an AI unit.
class NetworkMessageAttachPerson : public NetworkMessageItems<NetworkMessageAttachPerson, 19>
{
public:
  NetworkId _person, _unit;
  template <class V> static void Items(V &&v)
  {
    v("person", &NetworkMessageAttachPerson::_person, DataNetworkId, CompNone);
    v("unit", &NetworkMessageAttachPerson::_unit, DataNetworkId, CompNone);
  }
};
class AttachPersonMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAttachPerson::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<Person> _person;
  SoftLink<AIBrain> _unit;
};

// Type 24: asks for damage to an object: the object hit, its cause, the hit position in
// model coordinates, the damage and its range, the ammunition type and the direction of
// the hit.
class NetworkMessageAskForDamage : public NetworkMessageItems<NetworkMessageAskForDamage, 24>
{
public:
  NetworkId _who, _owner;
  Vector3P _modelPos;
  float _val = 0, _valRange = 0;
  RefString _ammo;
  Vector3P _originDir;
  template <class V> static void Items(V &&v)
  {
    v("who", &NetworkMessageAskForDamage::_who, DataNetworkId, CompNone);
    v("owner", &NetworkMessageAskForDamage::_owner, DataNetworkId, CompNone);
    v("modelPos", &NetworkMessageAskForDamage::_modelPos, DataVector, CompNone);
    v("val", &NetworkMessageAskForDamage::_val, DataFloat, CompNone);
    v("valRange", &NetworkMessageAskForDamage::_valRange, DataFloat, CompNone);
    v("ammo", &NetworkMessageAskForDamage::_ammo, DataString, CompSigned);
    v("originDir", &NetworkMessageAskForDamage::_originDir, DataVector, CompNone);
  }
};
class AskForDamageMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAskForDamage::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  LockedSoftLink<Object> _who;
  SoftLink<EntityAI> _owner;
  Vector3P _modelPos; // model coordinates, metres
  float _val = 0, _valRange = 0;
  RefString _ammo;     // ammunition type name
  Vector3P _originDir; // direction the hit came from
};

// Type 25: sets the damage of an object (the item is named "dammage").
class NetworkMessageAskForSetDamage : public NetworkMessageItems<NetworkMessageAskForSetDamage, 25>
{
public:
  NetworkId _who;
  float _dammage = 0;
  template <class V> static void Items(V &&v)
  {
    v("who", &NetworkMessageAskForSetDamage::_who, DataNetworkId, CompNone);
    v("dammage", &NetworkMessageAskForSetDamage::_dammage, DataFloat, CompNone);
  }
};
class AskForSetDamageMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAskForSetDamage::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  LockedSoftLink<Object> _who;
  float _dammage = 0;
};

// Type 177: applies damage to an object: its cause, the ammunition type, the total and the
// damage of each hit point.
class NetworkMessageAskForApplyDoDamage : public NetworkMessageItems<NetworkMessageAskForApplyDoDamage, 177>
{
public:
  NetworkId _who, _owner;
  RefString _ammo;
  float _damage = 0;
  FloatArray _hits;
  template <class V> static void Items(V &&v)
  {
    v("who", &NetworkMessageAskForApplyDoDamage::_who, DataNetworkId, CompNone);
    v("owner", &NetworkMessageAskForApplyDoDamage::_owner, DataNetworkId, CompNone);
    v("ammo", &NetworkMessageAskForApplyDoDamage::_ammo, DataString, CompSigned);
    v("damage", &NetworkMessageAskForApplyDoDamage::_damage, DataFloat, CompNone);
    v("hits", &NetworkMessageAskForApplyDoDamage::_hits, DataFloatArray, CompNone);
  }
};
class AskForApplyDoDamageMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAskForApplyDoDamage::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  LockedSoftLink<Object> _who;
  SoftLink<EntityAI> _owner;
  RefString _ammo;
  float _damage = 0;
  FloatArray _hits; // per hit point
};

// Type 36: the effects of an explosion.
class NetworkMessageExplosionDamageEffects
    : public NetworkMessageItems<NetworkMessageExplosionDamageEffects, 36>
{
public:
  NetworkId _owner, _directHit;
  int32_t _componentIndex = 0;
  RefString _type;
  Vector3P _pos, _surfNormal, _inSpeed, _outSpeed;
  bool _enemyDamage = false;
  float _energyFactor = 0, _explosionFactor = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageExplosionDamageEffects;
    v("owner", &C::_owner, DataNetworkId, CompNone);
    v("directHit", &C::_directHit, DataNetworkId, CompNone);
    v("componentIndex", &C::_componentIndex, DataInteger, CompNone, int32_t(-1));
    v("type", &C::_type, DataString, CompSigned);
    v("pos", &C::_pos, DataVector, CompNone);
    v("surfNormal", &C::_surfNormal, DataVector, CompNone, Vector3P(0, 1, 0));
    v("inSpeed", &C::_inSpeed, DataVector, CompNone);
    v("outSpeed", &C::_outSpeed, DataVector, CompNone);
    v("enemyDamage", &C::_enemyDamage, DataBool, CompNone);
    v("energyFactor", &C::_energyFactor, DataFloat, CompUnitVarint, 1.0f);
    v("explosionFactor", &C::_explosionFactor, DataFloat, CompUnitByte);
  }
};
class ExplosionDamageEffectsMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageExplosionDamageEffects::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<EntityAI> _owner;
  LockedSoftLink<Object> _directHit;
  int32_t _componentIndex = -1; // component hit, -1 for none
  RefString _type;              // ammunition type name
  Vector3P _pos, _surfNormal, _inSpeed, _outSpeed;
  bool _enemyDamage = false;
  float _energyFactor = 1, _explosionFactor = 0;
};

// Type 136: an object was damaged: by whom, how much and with which ammunition.
class NetworkMessageVehicleDamaged : public NetworkMessageItems<NetworkMessageVehicleDamaged, 136>
{
public:
  NetworkId _damaged, _killer;
  float _damage = 0;
  RefString _ammo;
  template <class V> static void Items(V &&v)
  {
    v("damaged", &NetworkMessageVehicleDamaged::_damaged, DataNetworkId, CompNone);
    v("killer", &NetworkMessageVehicleDamaged::_killer, DataNetworkId, CompNone);
    v("damage", &NetworkMessageVehicleDamaged::_damage, DataFloat, CompNone);
    v("ammo", &NetworkMessageVehicleDamaged::_ammo, DataString, CompSigned);
  }
};
class VehicleDamagedMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageVehicleDamaged::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  LockedSoftLink<EntityAI> _damaged;
  SoftLink<EntityAI> _killer;
  float _damage = 0;
  RefString _ammo;
};

// Type 44: an object was destroyed, and by whom.
class NetworkMessageVehicleDestroyed : public NetworkMessageItems<NetworkMessageVehicleDestroyed, 44>
{
public:
  NetworkId _killed, _killer;
  template <class V> static void Items(V &&v)
  {
    v("killed", &NetworkMessageVehicleDestroyed::_killed, DataNetworkId, CompNone);
    v("killer", &NetworkMessageVehicleDestroyed::_killer, DataNetworkId, CompNone);
  }
};
class VehicleDestroyedMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageVehicleDestroyed::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  LockedSoftLink<EntityAI> _killed;
  SoftLink<EntityAI> _killer;
};

// Type 192: a static object of the landscape was destroyed.
class NetworkMessageStaticObjectDestructed
    : public NetworkMessageSavedItems<NetworkMessageStaticObjectDestructed, 192>
{
public:
  NetworkId _object;
  bool _now = false;
  template <class V> static void Items(V &&v)
  {
    v("object", &NetworkMessageStaticObjectDestructed::_object, DataNetworkId, CompNone);
    v("now", &NetworkMessageStaticObjectDestructed::_now, DataBool, CompNone);
  }
};
class StaticObjectDestructedMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageStaticObjectDestructed::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  LockedSoftLink<Object> _object;
  bool _now = false;
};

// Type 26: a soldier gets into a vehicle at a position, a turret or a cargo index; the
// cargo index travels unsigned, so -1 takes five bytes.
class NetworkMessageAskForGetIn : public NetworkMessageItems<NetworkMessageAskForGetIn, 26>
{
public:
  NetworkId _soldier, _vehicle;
  int32_t _position = 0;
  NetworkId _turret;
  int32_t _cargoIndex = 0;
  template <class V> static void Items(V &&v)
  {
    v("soldier", &NetworkMessageAskForGetIn::_soldier, DataNetworkId, CompNone);
    v("vehicle", &NetworkMessageAskForGetIn::_vehicle, DataNetworkId, CompNone);
    v("position", &NetworkMessageAskForGetIn::_position, DataInteger, CompUnsigned);
    v("turret", &NetworkMessageAskForGetIn::_turret, DataNetworkId, CompNone);
    v("cargoIndex", &NetworkMessageAskForGetIn::_cargoIndex, DataInteger, CompUnsigned, int32_t(-1));
  }
};
class AskForGetInMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAskForGetIn::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<Person> _soldier;
  SoftLink<Transport> _vehicle;
  int32_t _position = 0;
  SoftLink<Turret> _turret;
  int32_t _cargoIndex = -1; // -1 for none
};

// Type 27: a soldier gets out of a vehicle or turret.
class NetworkMessageAskForGetOut : public NetworkMessageItems<NetworkMessageAskForGetOut, 27>
{
public:
  NetworkId _soldier, _vehicle, _turret;
  bool _parachute = false, _eject = false;
  template <class V> static void Items(V &&v)
  {
    v("soldier", &NetworkMessageAskForGetOut::_soldier, DataNetworkId, CompNone);
    v("vehicle", &NetworkMessageAskForGetOut::_vehicle, DataNetworkId, CompNone);
    v("turret", &NetworkMessageAskForGetOut::_turret, DataNetworkId, CompNone);
    v("parachute", &NetworkMessageAskForGetOut::_parachute, DataBool, CompNone);
    v("eject", &NetworkMessageAskForGetOut::_eject, DataBool, CompNone);
  }
};
class AskForGetOutMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAskForGetOut::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<Person> _soldier;
  SoftLink<Transport> _vehicle;
  SoftLink<Turret> _turret;
  bool _parachute = false, _eject = false;
};

// Type 28: a soldier changes his position in a vehicle; the cargo index travels signed.
class NetworkMessageAskForChangePosition : public NetworkMessageItems<NetworkMessageAskForChangePosition, 28>
{
public:
  NetworkId _soldier, _vehicle;
  int32_t _type = 0;
  NetworkId _turret;
  int32_t _cargoIndex = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageAskForChangePosition;
    v("soldier", &C::_soldier, DataNetworkId, CompNone);
    v("vehicle", &C::_vehicle, DataNetworkId, CompNone);
    v("type", &C::_type, DataInteger, CompUnsigned, int32_t(37));
    v("turret", &C::_turret, DataNetworkId, CompNone);
    v("cargoIndex", &C::_cargoIndex, DataInteger, CompSigned, int32_t(-1));
  }
};
class AskForChangePositionMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAskForChangePosition::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<Person> _soldier;
  SoftLink<Transport> _vehicle;
  int32_t _type = 37; // the kind of change
  SoftLink<Turret> _turret;
  int32_t _cargoIndex = -1; // -1 for none
};

// Types 209 and 210: the order-to-get-in and allowed-to-get-in flags of a unit.
template <class C, int32_t Type> class NetworkMessageUnitFlag : public NetworkMessageItems<C, Type>
{
public:
  NetworkId _unit;
  bool _flag = false;
  template <class V> static void Items(V &&v)
  {
    v("unit", &C::_unit, DataNetworkId, CompNone);
    v("flag", &C::_flag, DataBool, CompNone);
  }
};
class NetworkMessageAskForOrderGetIn : public NetworkMessageUnitFlag<NetworkMessageAskForOrderGetIn, 209>
{
};
class NetworkMessageAskForAllowGetIn : public NetworkMessageUnitFlag<NetworkMessageAskForAllowGetIn, 210>
{
};
template <class D> class UnitFlagMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return D::MessageType; }
  int32_t TransferMsg(NetworkMessageContext &context) override
  {
    D *data = TransferData<D>(context);
    return data ? TransferMembers(context, _unit, data->_unit, _flag, data->_flag) : -1;
  }
  SoftLink<AIBrain> _unit;
  bool _flag = false;
};
class AskForOrderGetInMessage : public UnitFlagMessage<NetworkMessageAskForOrderGetIn>
{
};
class AskForAllowGetInMessage : public UnitFlagMessage<NetworkMessageAskForAllowGetIn>
{
};

// Type 31: adds an impulse (force and torque) to a vehicle.
class NetworkMessageAskForAddImpulse : public NetworkMessageItems<NetworkMessageAskForAddImpulse, 31>
{
public:
  NetworkId _vehicle;
  Vector3P _force, _torque;
  template <class V> static void Items(V &&v)
  {
    v("vehicle", &NetworkMessageAskForAddImpulse::_vehicle, DataNetworkId, CompNone);
    v("force", &NetworkMessageAskForAddImpulse::_force, DataVector, CompNone);
    v("torque", &NetworkMessageAskForAddImpulse::_torque, DataVector, CompNone);
  }
};
class AskForAddImpulseMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAskForAddImpulse::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<Entity> _vehicle;
  Vector3P _force, _torque;
};

// Type 32: moves a vehicle to a position.
class NetworkMessageAskForMoveVector : public NetworkMessageItems<NetworkMessageAskForMoveVector, 32>
{
public:
  NetworkId _vehicle;
  Vector3P _pos;
  template <class V> static void Items(V &&v)
  {
    v("vehicle", &NetworkMessageAskForMoveVector::_vehicle, DataNetworkId, CompNone);
    v("pos", &NetworkMessageAskForMoveVector::_pos, DataVector, CompNone);
  }
};
class AskForMoveVectorMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAskForMoveVector::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<Object> _vehicle;
  Vector3P _pos; // metres
};

// Type 33: moves a vehicle to a position with an orientation.
class NetworkMessageAskForMoveMatrix : public NetworkMessageItems<NetworkMessageAskForMoveMatrix, 33>
{
public:
  NetworkId _vehicle;
  Vector3P _pos;
  Matrix3P _orient;
  template <class V> static void Items(V &&v)
  {
    v("vehicle", &NetworkMessageAskForMoveMatrix::_vehicle, DataNetworkId, CompNone);
    v("pos", &NetworkMessageAskForMoveMatrix::_pos, DataVector, CompNone);
    v("orient", &NetworkMessageAskForMoveMatrix::_orient, DataMatrix, CompNone, M3Identity);
  }
};
class AskForMoveMatrixMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAskForMoveMatrix::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<Object> _vehicle;
  Vector3P _pos; // metres
  Matrix3P _orient = M3Identity;
};

// Type 43: the initialisation statement of a vehicle (script text, travels plain).
class NetworkMessageVehicleInit : public NetworkMessageSavedItems<NetworkMessageVehicleInit, 43>
{
public:
  NetworkId _vehicle;
  RefString _init;
  template <class V> static void Items(V &&v)
  {
    v("vehicle", &NetworkMessageVehicleInit::_vehicle, DataNetworkId, CompNone);
    v("init", &NetworkMessageVehicleInit::_init, DataString, CompNone);
  }
};

// Types 114 and 129: asks to hide a dead soldier's body, to delete a vehicle.
class NetworkMessageAskForHideBody : public NetworkMessageItems<NetworkMessageAskForHideBody, 114>
{
public:
  NetworkId _vehicle;
  template <class V> static void Items(V &&v)
  {
    v("vehicle", &NetworkMessageAskForHideBody::_vehicle, DataNetworkId, CompNone);
  }
};
class AskForHideBodyMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAskForHideBody::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<Person> _vehicle;
};
class NetworkMessageAskForDeleteVehicle : public NetworkMessageItems<NetworkMessageAskForDeleteVehicle, 129>
{
public:
  NetworkId _vehicle;
  template <class V> static void Items(V &&v)
  {
    v("vehicle", &NetworkMessageAskForDeleteVehicle::_vehicle, DataNetworkId, CompNone);
  }
};
class AskForDeleteVehicleMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAskForDeleteVehicle::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<Entity> _vehicle;
};

// Type 58: gives the object (creator, id) a new owner, a player id (1 is the AI).
class NetworkMessageChangeOwner : public NetworkMessageItems<NetworkMessageChangeOwner, 58>
{
public:
  int32_t _creator = 0, _id = 0, _owner = 0;
  bool _disconnected = false;
  template <class V> static void Items(V &&v)
  {
    v("creator", &NetworkMessageChangeOwner::_creator, DataInteger, CompUnsigned);
    v("id", &NetworkMessageChangeOwner::_id, DataInteger, CompUnsigned);
    v("owner", &NetworkMessageChangeOwner::_owner, DataInteger, CompNone, int32_t(1));
    v("disconnected", &NetworkMessageChangeOwner::_disconnected, DataBool, CompNone);
  }
};
class ChangeOwnerMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageChangeOwner::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  int32_t _creator = 0, _id = 0; // the object's network id
  int32_t _owner = 1;            // player id
  bool _disconnected = false;
};

// Type 61: deletes the object (creator, id).
class NetworkMessageDeleteObject : public NetworkMessageItems<NetworkMessageDeleteObject, 61>
{
public:
  int32_t _creator = 0, _id = 0;
  template <class V> static void Items(V &&v)
  {
    v("creator", &NetworkMessageDeleteObject::_creator, DataInteger, CompUnsigned);
    v("id", &NetworkMessageDeleteObject::_id, DataInteger, CompUnsigned);
  }
};
class DeleteObjectMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageDeleteObject::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  int32_t _creator = 0, _id = 0; // the object's network id
};

// Type 141: forces the deletion of any replicated object.
class NetworkMessageForceDeleteObject : public NetworkMessageItems<NetworkMessageForceDeleteObject, 141>
{
public:
  NetworkId _object;
  template <class V> static void Items(V &&v)
  {
    v("object", &NetworkMessageForceDeleteObject::_object, DataNetworkId, CompNone);
  }
};
class ForceDeleteObjectMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageForceDeleteObject::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  LockedSoftLink<NetworkObject> _object;
};

// Types 47 and 48: the owner and the carrier of a flag (one format definition serves both).
class NetworkMessageSetFlagOwner : public NetworkMessageItems<NetworkMessageSetFlagOwner, 47>
{
public:
  NetworkId _owner, _carrier;
  template <class V> static void Items(V &&v)
  {
    v("owner", &NetworkMessageSetFlagOwner::_owner, DataNetworkId, CompNone);
    v("carrier", &NetworkMessageSetFlagOwner::_carrier, DataNetworkId, CompNone);
  }
};
class NetworkMessageSetFlagCarrier : public NetworkMessageSetFlagOwner
{
public:
  static constexpr int32_t MessageType = 48;
  int32_t GetMessageType() const override { return MessageType; }
  static NetworkMessage *New(int32_t) { return new NetworkMessageSetFlagCarrier(); }
};
class SetFlagOwnerMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageSetFlagOwner::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<Person> _owner;
  SoftLink<EntityAI> _carrier;
};
class SetFlagCarrierMessage : public SetFlagOwnerMessage
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageSetFlagCarrier::MessageType;
  }
};

// Type 155: cancels the taking of a flag.
class NetworkMessageCancelTakeFlag : public NetworkMessageItems<NetworkMessageCancelTakeFlag, 155>
{
public:
  NetworkId _flag;
  template <class V> static void Items(V &&v)
  {
    v("flag", &NetworkMessageCancelTakeFlag::_flag, DataNetworkId, CompNone);
  }
};
class CancelTakeFlagMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageCancelTakeFlag::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<EntityAI> _flag;
};

// Type 125: shows a target to a vehicle.
class NetworkMessageShowTarget : public NetworkMessageItems<NetworkMessageShowTarget, 125>
{
public:
  NetworkId _vehicle, _target;
  template <class V> static void Items(V &&v)
  {
    v("vehicle", &NetworkMessageShowTarget::_vehicle, DataNetworkId, CompNone);
    v("target", &NetworkMessageShowTarget::_target, DataNetworkId, CompNone);
  }
};
class ShowTargetMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override { return NetworkMessageShowTarget::MessageType; }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<Person> _vehicle;
  LockedSoftLink<EntityAI> _target;
};

// Type 127: switches a trigger on or off.
class NetworkMessageDetectorActivation : public NetworkMessageItems<NetworkMessageDetectorActivation, 127>
{
public:
  NetworkId _detector;
  bool _active = false;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageDetectorActivation;
    v("detector", &C::_detector, DataNetworkId, CompNone);
    v("active", &C::_active, DataBool, CompNone, true);
  }
};
class DetectorActivationMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageDetectorActivation::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<Detector> _detector; // a trigger
  bool _active = true;
};

// Type 135: asks to arm or disarm a mine.
class NetworkMessageAskForActivateMine : public NetworkMessageItems<NetworkMessageAskForActivateMine, 135>
{
public:
  NetworkId _mine;
  bool _activate = false;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageAskForActivateMine;
    v("mine", &C::_mine, DataNetworkId, CompNone);
    v("activate", &C::_activate, DataBool, CompNone, true);
  }
};
class AskForActivateMineMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAskForActivateMine::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<Mine> _mine;
  bool _activate = true;
};

// Type 138: asks to light or put out a fireplace.
class NetworkMessageAskForInflameFire : public NetworkMessageItems<NetworkMessageAskForInflameFire, 138>
{
public:
  NetworkId _fireplace;
  bool _fire = false;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageAskForInflameFire;
    v("fireplace", &C::_fireplace, DataNetworkId, CompNone);
    v("fire", &C::_fire, DataBool, CompNone);
  }
};
class AskForInflameFireMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAskForInflameFire::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<Fireplace> _fireplace;
  bool _fire = false;
};

// Type 139: sets the phase of a named animation of a vehicle (the name travels plain).
class NetworkMessageAskForAnimationPhase : public NetworkMessageSavedItems<NetworkMessageAskForAnimationPhase, 139>
{
public:
  NetworkId _vehicle;
  RefString _animation;
  float _phase = 0;
  template <class V> static void Items(V &&v)
  {
    v("vehicle", &NetworkMessageAskForAnimationPhase::_vehicle, DataNetworkId, CompNone);
    v("animation", &NetworkMessageAskForAnimationPhase::_animation, DataString, CompNone);
    v("phase", &NetworkMessageAskForAnimationPhase::_phase, DataFloat, CompNone);
  }
};
class AskForAnimationPhaseMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAskForAnimationPhase::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  LockedSoftLink<Entity> _vehicle;
  RefString _animation;
  float _phase = 0;
};

// Type 140: a missile comes at a target.
class NetworkMessageIncomingMissile : public NetworkMessageItems<NetworkMessageIncomingMissile, 140>
{
public:
  NetworkId _target;
  RefString _ammo;
  NetworkId _owner;
  template <class V> static void Items(V &&v)
  {
    v("target", &NetworkMessageIncomingMissile::_target, DataNetworkId, CompNone);
    v("ammo", &NetworkMessageIncomingMissile::_ammo, DataString, CompSigned);
    v("owner", &NetworkMessageIncomingMissile::_owner, DataNetworkId, CompNone);
  }
};
class IncomingMissileMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageIncomingMissile::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  LockedSoftLink<EntityAI> _target;
  RefString _ammo;
  SoftLink<EntityAI> _owner;
};

// Type 211: gives an airport to a side.
class NetworkMessageAskForAirportSetSide : public NetworkMessageSavedItems<NetworkMessageAskForAirportSetSide, 211>
{
public:
  int32_t _airportId = 0, _side = 0;
  template <class V> static void Items(V &&v)
  {
    v("airportId", &NetworkMessageAskForAirportSetSide::_airportId, DataInteger, CompSigned);
    v("side", &NetworkMessageAskForAirportSetSide::_side, DataInteger, CompSigned);
  }
};
class AskForAirportSetSideMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAskForAirportSetSide::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  int32_t _airportId = 0, _side = 0;
};

// Type 221: attaches an object to another at a memory point (-1 for none) and a position.
class NetworkMessageAttachObject : public NetworkMessageItems<NetworkMessageAttachObject, 221>
{
public:
  NetworkId _obj, _attachTo;
  int32_t _memIndex = 0;
  Vector3P _pos;
  int32_t _flags = 0;
  template <class V> static void Items(V &&v)
  {
    v("obj", &NetworkMessageAttachObject::_obj, DataNetworkId, CompNone);
    v("attachTo", &NetworkMessageAttachObject::_attachTo, DataNetworkId, CompNone);
    v("memIndex", &NetworkMessageAttachObject::_memIndex, DataInteger, CompNone, int32_t(-1));
    v("pos", &NetworkMessageAttachObject::_pos, DataVector, CompNone);
    v("flags", &NetworkMessageAttachObject::_flags, DataInteger, CompNone);
  }
};
class AttachObjectMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageAttachObject::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<Object> _obj, _attachTo;
  int32_t _memIndex = -1; // memory point, -1 for none
  Vector3P _pos;
  int32_t _flags = 0;
};

// Type 222: detaches an object.
class NetworkMessageDetachObject : public NetworkMessageItems<NetworkMessageDetachObject, 222>
{
public:
  NetworkId _obj;
  template <class V> static void Items(V &&v)
  {
    v("obj", &NetworkMessageDetachObject::_obj, DataNetworkId, CompNone);
  }
};
class DetachObjectMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t = NMCCreate) const override
  {
    return NetworkMessageDetachObject::MessageType;
  }
  int32_t TransferMsg(NetworkMessageContext &context) override;
  SoftLink<Object> _obj;
};
