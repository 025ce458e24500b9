#include "network/formats/PlayerRole.h"

#include "config/archive/ParamArchive.h"
#include "network/formats/MessageArchive.h"
#include "network/formats/MessageTransfer.h"

int32_t PlayerRole::GetMessageType(int32_t) const
{
  return NMTPlayerRole;
}

int32_t PlayerRole::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessagePlayerRole>(context);
  if (!data)
    return -1;
  return TransferMembers(context, _side, data->_side, _group, data->_group, _unit, data->_unit, _vehicle,
                         data->_vehicle, _turret, data->_turret, _leader, data->_leader, _player, data->_player,
                         _flags, data->_flags, _description, data->_description, _unitName, data->_unitName,
                         _lifeState, data->_lifeState);
}

int32_t PlayerRole::Serialize(ParamArchive &archive)
{
  if (int32_t result = archive.SerializeIntDefVal("side", _side, 1, 0))
    return result;
  if (int32_t result = archive.SerializeInt("group", _group, 1))
    return result;
  if (int32_t result = archive.SerializeInt("unit", _unit, 1))
    return result;
  if (int32_t result = archive.SerializeString("vehicle", _vehicle, 1))
    return result;
  SerializeMessageInts(archive, "turret", _turret, 1);
  if (int32_t result = archive.SerializeBoolWithDefault("leader", _leader, 1, false))
    return result;
  // A saved role comes back free: whoever held it has to take it again.
  if (archive.IsLoading())
    _player = PlayerRoleNoPlayer;
  if (int32_t result = archive.SerializeInt("flags", _flags, 1))
    return result;
  if (int32_t result = archive.SerializeStringDefCStr("description", _description, 1, ""))
    return result;
  if (int32_t result = archive.SerializeStringDefCStr("unitName", _unitName, 1, ""))
    return result;
  return archive.SerializeIntDefVal("lifeState", _lifeState, 1, 0);
}

int32_t SerializePlayerRoles(ParamArchive &archive, PlayerRoles &roles, int32_t minVersion)
{
  return archive.SerializeArray("PlayerRoles", roles, minVersion);
}
