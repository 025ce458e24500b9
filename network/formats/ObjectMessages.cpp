#include "network/formats/ObjectMessages.h"

#include "network/NetworkReferenceTransfer.h"
#include "network/VehicleInitMessage.h"
#include "network/formats/MessageTransfer.h"

int32_t AttachPersonMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAttachPerson>(context);
  return data ? TransferMembers(context, _person, data->_person, _unit, data->_unit) : -1;
}

int32_t AskForDamageMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForDamage>(context);
  return data ? TransferMembers(context, _who, data->_who, _owner, data->_owner, _modelPos, data->_modelPos,
                                _val, data->_val, _valRange, data->_valRange, _ammo, data->_ammo, _originDir,
                                data->_originDir)
              : -1;
}

int32_t AskForSetDamageMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForSetDamage>(context);
  return data ? TransferMembers(context, _who, data->_who, _dammage, data->_dammage) : -1;
}

int32_t AskForApplyDoDamageMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForApplyDoDamage>(context);
  return data ? TransferMembers(context, _who, data->_who, _owner, data->_owner, _ammo, data->_ammo, _damage,
                                data->_damage, _hits, data->_hits)
              : -1;
}

int32_t ExplosionDamageEffectsMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageExplosionDamageEffects>(context);
  return data ? TransferMembers(context, _owner, data->_owner, _directHit, data->_directHit, _componentIndex,
                                data->_componentIndex, _type, data->_type, _pos, data->_pos, _surfNormal,
                                data->_surfNormal, _inSpeed, data->_inSpeed, _outSpeed, data->_outSpeed,
                                _enemyDamage, data->_enemyDamage, _energyFactor, data->_energyFactor,
                                _explosionFactor, data->_explosionFactor)
              : -1;
}

int32_t VehicleDamagedMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageVehicleDamaged>(context);
  return data ? TransferMembers(context, _damaged, data->_damaged, _killer, data->_killer, _damage,
                                data->_damage, _ammo, data->_ammo)
              : -1;
}

int32_t VehicleDestroyedMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageVehicleDestroyed>(context);
  return data ? TransferMembers(context, _killed, data->_killed, _killer, data->_killer) : -1;
}

int32_t StaticObjectDestructedMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageStaticObjectDestructed>(context);
  return data ? TransferMembers(context, _object, data->_object, _now, data->_now) : -1;
}

int32_t AskForGetInMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForGetIn>(context);
  return data ? TransferMembers(context, _soldier, data->_soldier, _vehicle, data->_vehicle, _position,
                                data->_position, _turret, data->_turret, _cargoIndex, data->_cargoIndex)
              : -1;
}

int32_t AskForGetOutMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForGetOut>(context);
  return data ? TransferMembers(context, _soldier, data->_soldier, _vehicle, data->_vehicle, _turret,
                                data->_turret, _parachute, data->_parachute, _eject, data->_eject)
              : -1;
}

int32_t AskForChangePositionMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForChangePosition>(context);
  return data ? TransferMembers(context, _soldier, data->_soldier, _vehicle, data->_vehicle, _type,
                                data->_type, _turret, data->_turret, _cargoIndex, data->_cargoIndex)
              : -1;
}

int32_t AskForAddImpulseMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForAddImpulse>(context);
  return data ? TransferMembers(context, _vehicle, data->_vehicle, _force, data->_force, _torque,
                                data->_torque)
              : -1;
}

int32_t AskForMoveVectorMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForMoveVector>(context);
  return data ? TransferMembers(context, _vehicle, data->_vehicle, _pos, data->_pos) : -1;
}

int32_t AskForMoveMatrixMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForMoveMatrix>(context);
  return data ? TransferMembers(context, _vehicle, data->_vehicle, _pos, data->_pos, _orient, data->_orient)
              : -1;
}

int32_t AskForHideBodyMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForHideBody>(context);
  return data ? TransferMembers(context, _vehicle, data->_vehicle) : -1;
}

int32_t AskForDeleteVehicleMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForDeleteVehicle>(context);
  return data ? TransferMembers(context, _vehicle, data->_vehicle) : -1;
}

int32_t ChangeOwnerMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageChangeOwner>(context);
  return data ? TransferMembers(context, _creator, data->_creator, _id, data->_id, _owner, data->_owner,
                                _disconnected, data->_disconnected)
              : -1;
}

int32_t DeleteObjectMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageDeleteObject>(context);
  return data ? TransferMembers(context, _creator, data->_creator, _id, data->_id) : -1;
}

int32_t ForceDeleteObjectMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageForceDeleteObject>(context);
  return data ? TransferMembers(context, _object, data->_object) : -1;
}

int32_t SetFlagOwnerMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageSetFlagOwner>(context);
  return data ? TransferMembers(context, _owner, data->_owner, _carrier, data->_carrier) : -1;
}

int32_t CancelTakeFlagMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageCancelTakeFlag>(context);
  return data ? TransferMembers(context, _flag, data->_flag) : -1;
}

int32_t ShowTargetMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageShowTarget>(context);
  return data ? TransferMembers(context, _vehicle, data->_vehicle, _target, data->_target) : -1;
}

int32_t AskForAnimationPhaseMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForAnimationPhase>(context);
  return data ? TransferMembers(context, _vehicle, data->_vehicle, _animation, data->_animation, _phase,
                                data->_phase)
              : -1;
}

int32_t IncomingMissileMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageIncomingMissile>(context);
  return data ? TransferMembers(context, _target, data->_target, _ammo, data->_ammo, _owner, data->_owner)
              : -1;
}

int32_t AskForAirportSetSideMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForAirportSetSide>(context);
  return data ? TransferMembers(context, _airportId, data->_airportId, _side, data->_side) : -1;
}

int32_t AttachObjectMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAttachObject>(context);
  return data ? TransferMembers(context, _obj, data->_obj, _attachTo, data->_attachTo, _memIndex,
                                data->_memIndex, _pos, data->_pos, _flags, data->_flags)
              : -1;
}

int32_t DetachObjectMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageDetachObject>(context);
  return data ? TransferMembers(context, _obj, data->_obj) : -1;
}

int32_t DetectorActivationMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageDetectorActivation>(context);
  return data ? TransferMembers(context, _detector, data->_detector, _active, data->_active) : -1;
}

int32_t AskForActivateMineMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForActivateMine>(context);
  return data ? TransferMembers(context, _mine, data->_mine, _activate, data->_activate) : -1;
}

int32_t AskForInflameFireMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForInflameFire>(context);
  return data ? TransferMembers(context, _fireplace, data->_fireplace, _fire, data->_fire) : -1;
}

int32_t VehicleInitMessage::GetMessageType(int32_t) const
{
  return NetworkMessageVehicleInit::MessageType;
}

int32_t VehicleInitMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageVehicleInit>(context);
  return data ? TransferMembers(context, _vehicle, data->_vehicle, _init, data->_init) : -1;
}

bool InstallObjectRequestMessageTypes()
{
  bool ok = true;
  ok &= InstallMessageType(NetworkMessageAttachPerson::MessageType, NetworkMessageAttachPerson::Row());
  ok &= InstallMessageType(NetworkMessageAskForDamage::MessageType, NetworkMessageAskForDamage::Row());
  ok &= InstallMessageType(NetworkMessageAskForSetDamage::MessageType, NetworkMessageAskForSetDamage::Row());
  ok &= InstallMessageType(NetworkMessageAskForApplyDoDamage::MessageType,
                           NetworkMessageAskForApplyDoDamage::Row());
  ok &= InstallMessageType(NetworkMessageExplosionDamageEffects::MessageType,
                           NetworkMessageExplosionDamageEffects::Row());
  ok &= InstallMessageType(NetworkMessageVehicleDamaged::MessageType, NetworkMessageVehicleDamaged::Row());
  ok &=
      InstallMessageType(NetworkMessageVehicleDestroyed::MessageType, NetworkMessageVehicleDestroyed::Row());
  ok &= InstallMessageType(NetworkMessageStaticObjectDestructed::MessageType,
                           NetworkMessageStaticObjectDestructed::Row());
  ok &= InstallMessageType(NetworkMessageAskForGetIn::MessageType, NetworkMessageAskForGetIn::Row());
  ok &= InstallMessageType(NetworkMessageAskForGetOut::MessageType, NetworkMessageAskForGetOut::Row());
  ok &= InstallMessageType(NetworkMessageAskForChangePosition::MessageType,
                           NetworkMessageAskForChangePosition::Row());
  ok &=
      InstallMessageType(NetworkMessageAskForOrderGetIn::MessageType, NetworkMessageAskForOrderGetIn::Row());
  ok &=
      InstallMessageType(NetworkMessageAskForAllowGetIn::MessageType, NetworkMessageAskForAllowGetIn::Row());
  ok &=
      InstallMessageType(NetworkMessageAskForAddImpulse::MessageType, NetworkMessageAskForAddImpulse::Row());
  ok &=
      InstallMessageType(NetworkMessageAskForMoveVector::MessageType, NetworkMessageAskForMoveVector::Row());
  ok &=
      InstallMessageType(NetworkMessageAskForMoveMatrix::MessageType, NetworkMessageAskForMoveMatrix::Row());
  ok &= InstallMessageType(NetworkMessageVehicleInit::MessageType, NetworkMessageVehicleInit::Row());
  ok &= InstallMessageType(NetworkMessageAskForHideBody::MessageType, NetworkMessageAskForHideBody::Row());
  ok &= InstallMessageType(NetworkMessageAskForDeleteVehicle::MessageType,
                           NetworkMessageAskForDeleteVehicle::Row());
  ok &= InstallMessageType(NetworkMessageChangeOwner::MessageType, NetworkMessageChangeOwner::Row());
  ok &= InstallMessageType(NetworkMessageDeleteObject::MessageType, NetworkMessageDeleteObject::Row());
  ok &= InstallMessageType(NetworkMessageForceDeleteObject::MessageType,
                           NetworkMessageForceDeleteObject::Row());
  ok &= InstallMessageType(NetworkMessageSetFlagOwner::MessageType, NetworkMessageSetFlagOwner::Row());
  ok &= InstallMessageType(NetworkMessageCancelTakeFlag::MessageType, NetworkMessageCancelTakeFlag::Row());
  ok &= InstallMessageType(NetworkMessageShowTarget::MessageType, NetworkMessageShowTarget::Row());
  ok &= InstallMessageType(NetworkMessageDetectorActivation::MessageType,
                           NetworkMessageDetectorActivation::Row());
  ok &= InstallMessageType(NetworkMessageAskForActivateMine::MessageType,
                           NetworkMessageAskForActivateMine::Row());
  ok &= InstallMessageType(NetworkMessageAskForInflameFire::MessageType,
                           NetworkMessageAskForInflameFire::Row());
  ok &= InstallMessageType(NetworkMessageAskForAnimationPhase::MessageType,
                           NetworkMessageAskForAnimationPhase::Row());
  ok &= InstallMessageType(NetworkMessageIncomingMissile::MessageType, NetworkMessageIncomingMissile::Row());
  ok &= InstallMessageType(NetworkMessageAskForAirportSetSide::MessageType,
                           NetworkMessageAskForAirportSetSide::Row());
  ok &= InstallMessageType(NetworkMessageAttachObject::MessageType, NetworkMessageAttachObject::Row());
  ok &= InstallMessageType(NetworkMessageDetachObject::MessageType, NetworkMessageDetachObject::Row());
  // The carrier of a flag has the owner's format definition and binder.
  ok &= InstallMessageType(NetworkMessageSetFlagCarrier::MessageType,
                           {NetworkMessageSetFlagOwner::CreateFormat, NMCCreate,
                            NetworkMessageSetFlagOwner::BindFormat, NetworkMessageSetFlagCarrier::New});
  return ok;
}
