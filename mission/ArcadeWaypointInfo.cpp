#include "mission/ArcadeWaypointInfo.h"

#include "config/archive/ParamArchive.h"
#include "network/formats/MessageArchive.h"
#include "network/formats/MessageTransfer.h"

int32_t NetworkMessageEffects::Serialize(ParamArchive &archive)
{
  ParamArchive body;
  if (OpenMessageBody(archive, *this, body))
  {
    body.SerializeString("condition", _condition, 1);
    body.SerializeString("sound", _sound, 1);
    body.SerializeString("voice", _voice, 1);
    body.SerializeString("soundEnv", _soundEnv, 1);
    body.SerializeString("soundDet", _soundDet, 1);
    body.SerializeString("track", _track, 1);
    body.SerializeInt("titleType", _titleType, 1);
    body.SerializeInt("titleEffect", _titleEffect, 1);
    body.SerializeString("title", _title, 1);
    archive.CloseSubclass(body);
  }
  return 0;
}

int32_t NetworkMessageWaypoint::Serialize(ParamArchive &archive)
{
  ParamArchive body;
  if (OpenMessageBody(archive, *this, body))
  {
    body.SerializeVector3("position", _position, 1);
    body.SerializeFloat("placement", _placement, 1);
    body.SerializeFloat("completitionRadius", _completitionRadius, 1);
    body.SerializeInt("id", _id, 1);
    body.SerializeInt("idObject", _idObject, 1);
    body.SerializeInt("housePos", _housePos, 1);
    body.SerializeInt("type", _type, 1);
    body.SerializeInt("combatMode", _combatMode, 1);
    body.SerializeInt("formation", _formation, 1);
    body.SerializeInt("speed", _speed, 1);
    body.SerializeInt("combat", _combat, 1);
    body.SerializeFloat("timeoutMin", _timeoutMin, 1);
    body.SerializeFloat("timeoutMid", _timeoutMid, 1);
    body.SerializeFloat("timeoutMax", _timeoutMax, 1);
    body.SerializeString("description", _description, 1);
    body.SerializeString("expCond", _expCond, 1);
    body.SerializeString("expActiv", _expActiv, 1);
    body.SerializeString("script", _script, 1);
    body.SerializeInt("showWP", _showWP, 1);
    SerializeMessageInts(body, "synchronizations", _synchronizations, 1);
    SerializeNestedMessage(body, "effects", _effects, NMTEffects, 1);
    archive.CloseSubclass(body);
  }
  return 0;
}

int32_t ArcadeEffects::GetMessageType(int32_t) const
{
  return NMTEffects;
}

int32_t ArcadeEffects::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageEffects>(context);
  if (!data)
    return -1;
  return TransferMembers(context, _condition, data->_condition, _sound, data->_sound, _voice, data->_voice,
                         _soundEnv, data->_soundEnv, _soundDet, data->_soundDet, _track, data->_track,
                         _titleType, data->_titleType, _titleEffect, data->_titleEffect, _title,
                         data->_title);
}

int32_t ArcadeWaypointInfo::GetMessageType(int32_t) const
{
  return NMTWaypoint;
}

int32_t ArcadeWaypointInfo::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageWaypoint>(context);
  if (!data)
    return -1;
  return TransferMembers(context, _position, data->_position, _placement, data->_placement,
                         _completitionRadius, data->_completitionRadius, _id, data->_id, _idObject,
                         data->_idObject, _housePos, data->_housePos, _type, data->_type, _combatMode,
                         data->_combatMode, _formation, data->_formation, _speed, data->_speed, _combat,
                         data->_combat, _timeoutMin, data->_timeoutMin, _timeoutMid, data->_timeoutMid,
                         _timeoutMax, data->_timeoutMax, _description, data->_description, _expCond,
                         data->_expCond, _expActiv, data->_expActiv, _script, data->_script, _showWP,
                         data->_showWP, _synchronizations, data->_synchronizations, _effects, data->_effects);
}

bool InstallWaypointMessageTypes()
{
  bool ok = InstallMessageType(NMTWaypoint, NetworkMessageWaypoint::Row());
  ok &= InstallMessageType(NMTEffects, NetworkMessageEffects::Row());
  return ok;
}
