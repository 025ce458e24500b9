#include "network/formats/WeaponMessages.h"

#include "network/NetworkReferenceTransfer.h"
#include "network/formats/MessageTransfer.h"

int32_t AskForSelectWeaponMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForSelectWeapon>(context);
  return data ? TransferMembers(context, _vehicle, data->_vehicle, _turret, data->_turret, _weapon,
                                data->_weapon)
              : -1;
}

int32_t AskForAmmoMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForAmmo>(context);
  return data ? TransferMembers(context, _vehicle, data->_vehicle, _turret, data->_turret, _weapon,
                                data->_weapon, _burst, data->_burst)
              : -1;
}

int32_t AskForFireWeaponMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForFireWeapon>(context);
  return data ? TransferMembers(context, _vehicle, data->_vehicle, _turret, data->_turret, _weapon,
                                data->_weapon, _target, data->_target)
              : -1;
}

int32_t FireWeaponMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageFireWeapon>(context);
  return data ? TransferMembers(context, _vehicle, data->_vehicle, _gunner, data->_gunner, _target,
                                data->_target, _pos, data->_pos, _dir, data->_dir, _weapon, data->_weapon,
                                _magazineCreator, data->_magazineCreator, _magazineId, data->_magazineId,
                                _visible, data->_visible)
              : -1;
}

int32_t RemoveMagazineCargoMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageRemoveMagazineCargo>(context);
  return data ? TransferMembers(context, _vehicle, data->_vehicle, _type, data->_type, _ammo, data->_ammo)
              : -1;
}

int32_t AskWeaponMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskWeapon>(context);
  return data ? TransferMembers(context, _from, data->_from, _to, data->_to, _weapon, data->_weapon, _slots,
                                data->_slots)
              : -1;
}

int32_t AskMagazineMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskMagazine>(context);
  return data ? TransferMembers(context, _from, data->_from, _to, data->_to, _type, data->_type) : -1;
}

int32_t ReplaceWeaponMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageReplaceWeapon>(context);
  return data ? TransferMembers(context, _from, data->_from, _to, data->_to, _weapon, data->_weapon) : -1;
}

int32_t ReturnWeaponMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageReturnWeapon>(context);
  return data ? TransferMembers(context, _from, data->_from, _weapon, data->_weapon) : -1;
}

int32_t PoolAskMagazineMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessagePoolAskMagazine>(context);
  return data ? TransferMembers(context, _creator, data->_creator, _id, data->_id, _type, data->_type, _slot,
                                data->_slot)
              : -1;
}

int32_t PoolReturnWeaponMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessagePoolReturnWeapon>(context);
  return data ? TransferMembers(context, _weapon, data->_weapon) : -1;
}

int32_t UpdateWeaponsMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageUpdateWeapons>(context);
  if (!data)
    return -1;
  int32_t result =
      TransferMembers(context, _vehicle, data->_vehicle, _turret, data->_turret, _gunner, data->_gunner);
  if (!TransferGoesOn(result))
    return result;
  EntityAI *vehicle = _vehicle.GetLink();
  if (!vehicle)
    return 0;
  // A turret's own weapons move when the message names one, else the vehicle's.
  Turret *turret = _turret.GetLink();
  WeaponsState &state = turret ? turret->GetWeaponsState() : vehicle->GetWeaponsState();
  return TransferWeaponsState(context, data->_weapons, state);
}

int32_t AddMagazineCargoMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAddMagazineCargo>(context);
  if (!data)
    return -1;
  int32_t result = TransferMembers(context, _vehicle, data->_vehicle);
  if (!TransferGoesOn(result))
    return result;
  return TransferMagazine(context, _magazine, data->_magazine, true);
}

int32_t ReplaceMagazineMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageReplaceMagazine>(context);
  if (!data)
    return -1;
  int32_t result = TransferMembers(context, _from, data->_from, _to, data->_to);
  if (TransferGoesOn(result))
    result = TransferMagazine(context, _magazine, data->_magazine);
  return TransferGoesOn(result) ? TransferMembers(context, _reload, data->_reload) : result;
}

int32_t ReturnMagazineMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageReturnMagazine>(context);
  if (!data)
    return -1;
  int32_t result = TransferMembers(context, _from, data->_from);
  return TransferGoesOn(result)
             ? TransferMagazine(context, _magazine, data->_magazine)
             : result;
}

int32_t PoolReplaceMagazineMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessagePoolReplaceMagazine>(context);
  if (!data)
    return -1;
  int32_t result = TransferMembers(context, _creator, data->_creator, _id, data->_id);
  if (TransferGoesOn(result))
    result = TransferMagazine(context, _magazine, data->_magazine);
  return TransferGoesOn(result) ? TransferMembers(context, _slot, data->_slot) : result;
}

int32_t PoolReturnMagazineMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessagePoolReturnMagazine>(context);
  return data ? TransferMagazine(context, _magazine, data->_magazine) : -1;
}

bool InstallWeaponMessageTypes()
{
  bool ok = true;
  ok &= InstallMessageType(NetworkMessageAskForSelectWeapon::MessageType,
                           NetworkMessageAskForSelectWeapon::Row());
  ok &= InstallMessageType(NetworkMessageAskForAmmo::MessageType, NetworkMessageAskForAmmo::Row());
  ok &=
      InstallMessageType(NetworkMessageAskForFireWeapon::MessageType, NetworkMessageAskForFireWeapon::Row());
  ok &= InstallMessageType(NetworkMessageFireWeapon::MessageType, NetworkMessageFireWeapon::Row());
  ok &= InstallMessageType(NetworkMessageUpdateWeapons::MessageType, NetworkMessageUpdateWeapons::Row());
  ok &= InstallMessageType(NetworkMessageAddWeaponCargo::MessageType, NetworkMessageAddWeaponCargo::Row());
  ok &= InstallMessageType(NetworkMessageRemoveWeaponCargo::MessageType,
                           NetworkMessageRemoveWeaponCargo::Row());
  ok &=
      InstallMessageType(NetworkMessageAddMagazineCargo::MessageType, NetworkMessageAddMagazineCargo::Row());
  ok &= InstallMessageType(NetworkMessageRemoveMagazineCargo::MessageType,
                           NetworkMessageRemoveMagazineCargo::Row());
  ok &= InstallMessageType(NetworkMessageAskWeapon::MessageType, NetworkMessageAskWeapon::Row());
  ok &= InstallMessageType(NetworkMessageAskMagazine::MessageType, NetworkMessageAskMagazine::Row());
  ok &= InstallMessageType(NetworkMessageReplaceWeapon::MessageType, NetworkMessageReplaceWeapon::Row());
  ok &= InstallMessageType(NetworkMessageReplaceMagazine::MessageType, NetworkMessageReplaceMagazine::Row());
  ok &= InstallMessageType(NetworkMessageReturnWeapon::MessageType, NetworkMessageReturnWeapon::Row());
  ok &= InstallMessageType(NetworkMessageReturnMagazine::MessageType, NetworkMessageReturnMagazine::Row());
  ok &= InstallMessageType(NetworkMessagePoolAskWeapon::MessageType, NetworkMessagePoolAskWeapon::Row());
  ok &= InstallMessageType(NetworkMessagePoolAskMagazine::MessageType, NetworkMessagePoolAskMagazine::Row());
  ok &= InstallMessageType(NetworkMessagePoolReplaceWeapon::MessageType,
                           NetworkMessagePoolReplaceWeapon::Row());
  ok &= InstallMessageType(NetworkMessagePoolReplaceMagazine::MessageType,
                           NetworkMessagePoolReplaceMagazine::Row());
  ok &=
      InstallMessageType(NetworkMessagePoolReturnWeapon::MessageType, NetworkMessagePoolReturnWeapon::Row());
  ok &= InstallMessageType(NetworkMessagePoolReturnMagazine::MessageType,
                           NetworkMessagePoolReturnMagazine::Row());
  return ok;
}
