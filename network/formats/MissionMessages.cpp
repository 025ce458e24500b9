#include "network/formats/MissionMessages.h"

#include "network/NetworkReferenceTransfer.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/MessageTransfer.h"

NetworkMessageFormat &NetworkMessageMissionHeader::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("gameType", DataString, CompNone);
  format.AddItem("island", DataString, CompNone);
  format.AddItem("name", DataLocalizedString, CompNone);
  format.AddItem("description", DataLocalizedString, CompNone);
  format.AddItem("fileName", DataString, CompNone);
  format.AddItem("fileDir", DataString, CompNone);
  format.AddItem("fileSizeL", DataInteger, CompNone);
  format.AddItem("fileSizeH", DataInteger, CompNone);
  format.AddItem("fileCRC", DataInteger, CompNone);
  *format.Specs(format.AddItem("respawn", DataInteger, CompUnsigned)).GetInt() = 1;
  format.AddItem("respawnDelay", DataFloat, CompNone);
  *format.Specs(format.AddItem("respawnVehicleDelay", DataFloat, CompNone)).GetFloat() = -1.0f;
  format.AddItem("teamSwitchEnabled", DataBool, CompNone);
  format.AddItem("diffName", DataString, CompNone);
  format.AddItem("disabledAI", DataBool, CompNone);
  *format.Specs(format.AddItem("enableAIDisable", DataBool, CompNone)).GetBool() = true;
  format.AddItem("aiKills", DataBool, CompNone);
  format.AddItem("updateOnly", DataBool, CompNone);
  format.AddItem("hasMissionParams", DataBool, CompNone);
  format.AddItem("noCopy", DataBool, CompNone);
  format.AddItem("diffArmor", DataBool, CompNone);
  format.AddItem("diffFriendlyTag", DataBool, CompNone);
  format.AddItem("diffEnemyTag", DataBool, CompNone);
  format.AddItem("diffHUD", DataBool, CompNone);
  format.AddItem("diffHUDPerm", DataBool, CompNone);
  format.AddItem("diffHUDWp", DataBool, CompNone);
  format.AddItem("diffHUDWpPerm", DataBool, CompNone);
  format.AddItem("diffHUDGroupInfo", DataBool, CompNone);
  format.AddItem("diffAutoSpot", DataBool, CompNone);
  format.AddItem("diffMap", DataBool, CompNone);
  format.AddItem("diffWeaponCursor", DataBool, CompNone);
  format.AddItem("diffAutoGuideAT", DataBool, CompNone);
  format.AddItem("diffClockIndicator", DataBool, CompNone);
  format.AddItem("diff3rdPersonView", DataBool, CompNone);
  format.AddItem("diffUltraAI", DataBool, CompNone);
  format.AddItem("diffAutoAim", DataBool, CompNone);
  format.AddItem("diffUnlimitedSaves", DataBool, CompNone);
  format.AddItem("diffDeathMessages", DataBool, CompNone);
  format.AddItem("diffNetStats", DataBool, CompNone);
  format.AddItem("diffVonID", DataBool, CompNone);
  format.AddItem("addOns", DataStringArray, CompNone);
  *format.Specs(format.AddItem("estimatedEndTime", DataTime, CompNone)).GetTime() = -2147483647;
  format.AddItem("titleParam1", DataLocalizedString, CompNone);
  format.AddItem("valuesParam1", DataFloatArray, CompNone);
  format.AddItem("textsParam1", DataLocalizedStringArray, CompNone);
  format.AddItem("defValueParam1", DataFloat, CompNone);
  format.AddItem("titleParam2", DataLocalizedString, CompNone);
  format.AddItem("valuesParam2", DataFloatArray, CompNone);
  format.AddItem("textsParam2", DataLocalizedStringArray, CompNone);
  format.AddItem("defValueParam2", DataFloat, CompNone);
  format.AddItem("sizesParamArray", DataFloatArray, CompNone);
  format.AddItem("textsParamArray", DataLocalizedStringArray, CompNone);
  format.AddItem("valuesParamArray", DataFloatArray, CompNone);
  format.AddItem("titleParamArray", DataLocalizedStringArray, CompNone);
  format.AddItem("defaultParamArray", DataFloatArray, CompNone);
  return format;
}

void NetworkMessageMissionHeader::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("gameType", &NetworkMessageMissionHeader::_gameType);
  format.Bind("island", &NetworkMessageMissionHeader::_island);
  format.Bind("name", &NetworkMessageMissionHeader::_name);
  format.Bind("description", &NetworkMessageMissionHeader::_description);
  format.Bind("fileName", &NetworkMessageMissionHeader::_fileName);
  format.Bind("fileDir", &NetworkMessageMissionHeader::_fileDir);
  format.Bind("fileSizeL", &NetworkMessageMissionHeader::_fileSizeL);
  format.Bind("fileSizeH", &NetworkMessageMissionHeader::_fileSizeH);
  format.Bind("fileCRC", &NetworkMessageMissionHeader::_fileCRC);
  format.Bind("respawn", &NetworkMessageMissionHeader::_respawn);
  format.Bind("respawnDelay", &NetworkMessageMissionHeader::_respawnDelay);
  format.Bind("respawnVehicleDelay", &NetworkMessageMissionHeader::_respawnVehicleDelay);
  format.Bind("teamSwitchEnabled", &NetworkMessageMissionHeader::_teamSwitchEnabled);
  format.Bind("diffName", &NetworkMessageMissionHeader::_diffName);
  format.Bind("disabledAI", &NetworkMessageMissionHeader::_disabledAI);
  format.Bind("enableAIDisable", &NetworkMessageMissionHeader::_enableAIDisable);
  format.Bind("aiKills", &NetworkMessageMissionHeader::_aiKills);
  format.Bind("updateOnly", &NetworkMessageMissionHeader::_updateOnly);
  format.Bind("hasMissionParams", &NetworkMessageMissionHeader::_hasMissionParams);
  format.Bind("noCopy", &NetworkMessageMissionHeader::_noCopy);
  format.Bind("diffArmor", &NetworkMessageMissionHeader::_diffArmor);
  format.Bind("diffFriendlyTag", &NetworkMessageMissionHeader::_diffFriendlyTag);
  format.Bind("diffEnemyTag", &NetworkMessageMissionHeader::_diffEnemyTag);
  format.Bind("diffHUD", &NetworkMessageMissionHeader::_diffHUD);
  format.Bind("diffHUDPerm", &NetworkMessageMissionHeader::_diffHUDPerm);
  format.Bind("diffHUDWp", &NetworkMessageMissionHeader::_diffHUDWp);
  format.Bind("diffHUDWpPerm", &NetworkMessageMissionHeader::_diffHUDWpPerm);
  format.Bind("diffHUDGroupInfo", &NetworkMessageMissionHeader::_diffHUDGroupInfo);
  format.Bind("diffAutoSpot", &NetworkMessageMissionHeader::_diffAutoSpot);
  format.Bind("diffMap", &NetworkMessageMissionHeader::_diffMap);
  format.Bind("diffWeaponCursor", &NetworkMessageMissionHeader::_diffWeaponCursor);
  format.Bind("diffAutoGuideAT", &NetworkMessageMissionHeader::_diffAutoGuideAT);
  format.Bind("diffClockIndicator", &NetworkMessageMissionHeader::_diffClockIndicator);
  format.Bind("diff3rdPersonView", &NetworkMessageMissionHeader::_diff3rdPersonView);
  format.Bind("diffUltraAI", &NetworkMessageMissionHeader::_diffUltraAI);
  format.Bind("diffAutoAim", &NetworkMessageMissionHeader::_diffAutoAim);
  format.Bind("diffUnlimitedSaves", &NetworkMessageMissionHeader::_diffUnlimitedSaves);
  format.Bind("diffDeathMessages", &NetworkMessageMissionHeader::_diffDeathMessages);
  format.Bind("diffNetStats", &NetworkMessageMissionHeader::_diffNetStats);
  format.Bind("diffVonID", &NetworkMessageMissionHeader::_diffVonID);
  format.Bind("addOns", &NetworkMessageMissionHeader::_addOns);
  format.Bind("estimatedEndTime", &NetworkMessageMissionHeader::_estimatedEndTime);
  format.Bind("titleParam1", &NetworkMessageMissionHeader::_titleParam1);
  format.Bind("valuesParam1", &NetworkMessageMissionHeader::_valuesParam1);
  format.Bind("textsParam1", &NetworkMessageMissionHeader::_textsParam1);
  format.Bind("defValueParam1", &NetworkMessageMissionHeader::_defValueParam1);
  format.Bind("titleParam2", &NetworkMessageMissionHeader::_titleParam2);
  format.Bind("valuesParam2", &NetworkMessageMissionHeader::_valuesParam2);
  format.Bind("textsParam2", &NetworkMessageMissionHeader::_textsParam2);
  format.Bind("defValueParam2", &NetworkMessageMissionHeader::_defValueParam2);
  format.Bind("sizesParamArray", &NetworkMessageMissionHeader::_sizesParamArray);
  format.Bind("textsParamArray", &NetworkMessageMissionHeader::_textsParamArray);
  format.Bind("valuesParamArray", &NetworkMessageMissionHeader::_valuesParamArray);
  format.Bind("titleParamArray", &NetworkMessageMissionHeader::_titleParamArray);
  format.Bind("defaultParamArray", &NetworkMessageMissionHeader::_defaultParamArray);
}

NetworkMessage *NetworkMessageMissionHeader::New(int32_t) { return new NetworkMessageMissionHeader(); }

NetworkMessageFormat &NetworkMessagePlayerRole::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("index", DataInteger, CompUnsigned);
  format.AddItem("side", DataInteger, CompUnsigned);
  format.AddItem("group", DataInteger, CompUnsigned);
  format.AddItem("unit", DataInteger, CompUnsigned);
  format.AddItem("vehicle", DataString, CompNone);
  format.AddItem("turret", DataIntegerArray, CompUnsigned);
  format.AddItem("leader", DataBool, CompNone);
  *format.Specs(format.AddItem("player", DataInteger, CompNone)).GetInt() = 1;
  format.AddItem("flags", DataInteger, CompUnsigned);
  format.AddItem("description", DataString, CompNone);
  format.AddItem("unitName", DataString, CompNone);
  format.AddItem("lifeState", DataInteger, CompUnsigned);
  return format;
}

void NetworkMessagePlayerRole::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("index", &NetworkMessagePlayerRole::_index);
  format.Bind("side", &NetworkMessagePlayerRole::_side);
  format.Bind("group", &NetworkMessagePlayerRole::_group);
  format.Bind("unit", &NetworkMessagePlayerRole::_unit);
  format.Bind("vehicle", &NetworkMessagePlayerRole::_vehicle);
  format.Bind("turret", &NetworkMessagePlayerRole::_turret);
  format.Bind("leader", &NetworkMessagePlayerRole::_leader);
  format.Bind("player", &NetworkMessagePlayerRole::_player);
  format.Bind("flags", &NetworkMessagePlayerRole::_flags);
  format.Bind("description", &NetworkMessagePlayerRole::_description);
  format.Bind("unitName", &NetworkMessagePlayerRole::_unitName);
  format.Bind("lifeState", &NetworkMessagePlayerRole::_lifeState);
}

NetworkMessage *NetworkMessagePlayerRole::New(int32_t) { return new NetworkMessagePlayerRole(); }

NetworkMessageFormat &NetworkMessagePlayerRoleUpdate::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("index", DataInteger, CompUnsigned);
  *format.Specs(format.AddItem("player", DataInteger, CompNone)).GetInt() = 1;
  format.AddItem("lifeState", DataInteger, CompUnsigned);
  return format;
}

void NetworkMessagePlayerRoleUpdate::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("index", &NetworkMessagePlayerRoleUpdate::_index);
  format.Bind("player", &NetworkMessagePlayerRoleUpdate::_player);
  format.Bind("lifeState", &NetworkMessagePlayerRoleUpdate::_lifeState);
}

NetworkMessage *NetworkMessagePlayerRoleUpdate::New(int32_t) { return new NetworkMessagePlayerRoleUpdate(); }

NetworkMessageFormat &NetworkMessageSelectPlayer::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  *format.Specs(format.AddItem("player", DataInteger, CompNone)).GetInt() = 1;
  format.AddItem("creator", DataInteger, CompUnsigned);
  format.AddItem("id", DataInteger, CompUnsigned);
  *format.Specs(format.AddItem("position", DataVector, CompNone)).GetVector() = InvalidPosition;
  format.AddItem("respawn", DataBool, CompNone);
  return format;
}

void NetworkMessageSelectPlayer::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("player", &NetworkMessageSelectPlayer::_player);
  format.Bind("creator", &NetworkMessageSelectPlayer::_creator);
  format.Bind("id", &NetworkMessageSelectPlayer::_id);
  format.Bind("position", &NetworkMessageSelectPlayer::_position);
  format.Bind("respawn", &NetworkMessageSelectPlayer::_respawn);
}

NetworkMessage *NetworkMessageSelectPlayer::New(int32_t) { return new NetworkMessageSelectPlayer(); }

NetworkMessageFormat &NetworkMessageJoinIntoUnit::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("dpnid", DataInteger, CompNone);
  *format.Specs(format.AddItem("roleIndex", DataInteger, CompNone)).GetInt() = -1;
  format.AddItem("unit", DataNetworkId, CompNone);
  format.AddItem("group", DataNetworkId, CompNone);
  return format;
}

void NetworkMessageJoinIntoUnit::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("dpnid", &NetworkMessageJoinIntoUnit::_dpnid);
  format.Bind("roleIndex", &NetworkMessageJoinIntoUnit::_roleIndex);
  format.Bind("unit", &NetworkMessageJoinIntoUnit::_unit);
  format.Bind("group", &NetworkMessageJoinIntoUnit::_group);
}

NetworkMessage *NetworkMessageJoinIntoUnit::New(int32_t) { return new NetworkMessageJoinIntoUnit(); }

NetworkMessageFormat &NetworkMessageSetRoleIndex::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("unit", DataNetworkId, CompNone);
  format.AddItem("roleIndex", DataInteger, CompUnsigned);
  return format;
}

void NetworkMessageSetRoleIndex::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("unit", &NetworkMessageSetRoleIndex::_unit);
  format.Bind("roleIndex", &NetworkMessageSetRoleIndex::_roleIndex);
}

NetworkMessage *NetworkMessageSetRoleIndex::New(int32_t) { return new NetworkMessageSetRoleIndex(); }

NetworkMessageFormat &NetworkMessageVoteMission::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("name", DataString, CompNone);
  format.AddItem("diff", DataString, CompNone);
  return format;
}

void NetworkMessageVoteMission::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("name", &NetworkMessageVoteMission::_name);
  format.Bind("diff", &NetworkMessageVoteMission::_diff);
}

NetworkMessage *NetworkMessageVoteMission::New(int32_t) { return new NetworkMessageVoteMission(); }

NetworkMessageFormat &NetworkMessageVotingMissionProgress::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("missions", DataLocalizedStringArray, CompNone);
  format.AddItem("missionVotes", DataIntegerArray, CompUnsigned);
  format.AddItem("diff", DataString, CompNone);
  return format;
}

void NetworkMessageVotingMissionProgress::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("missions", &NetworkMessageVotingMissionProgress::_missions);
  format.Bind("missionVotes", &NetworkMessageVotingMissionProgress::_missionVotes);
  format.Bind("diff", &NetworkMessageVotingMissionProgress::_diff);
}

NetworkMessage *NetworkMessageVotingMissionProgress::New(int32_t) { return new NetworkMessageVotingMissionProgress(); }

NetworkMessageFormat &NetworkMessageMissionStats::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("toCreate", DataInteger, CompUnsigned);
  format.AddItem("toUpdate", DataInteger, CompUnsigned);
  return format;
}

void NetworkMessageMissionStats::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("toCreate", &NetworkMessageMissionStats::_toCreate);
  format.Bind("toUpdate", &NetworkMessageMissionStats::_toUpdate);
}

NetworkMessage *NetworkMessageMissionStats::New(int32_t) { return new NetworkMessageMissionStats(); }

NetworkMessageFormat &NetworkMessageAskForTeamSwitch::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("player", DataInteger, CompNone);
  format.AddItem("from", DataNetworkId, CompNone);
  format.AddItem("to", DataNetworkId, CompNone);
  format.AddItem("killer", DataNetworkId, CompNone);
  format.AddItem("respawn", DataBool, CompNone);
  return format;
}

void NetworkMessageAskForTeamSwitch::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("player", &NetworkMessageAskForTeamSwitch::_player);
  format.Bind("from", &NetworkMessageAskForTeamSwitch::_from);
  format.Bind("to", &NetworkMessageAskForTeamSwitch::_to);
  format.Bind("killer", &NetworkMessageAskForTeamSwitch::_killer);
  format.Bind("respawn", &NetworkMessageAskForTeamSwitch::_respawn);
}

NetworkMessage *NetworkMessageAskForTeamSwitch::New(int32_t) { return new NetworkMessageAskForTeamSwitch(); }

NetworkMessageFormat &NetworkMessageTeamSwitchResult::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("player", DataInteger, CompNone);
  format.AddItem("from", DataNetworkId, CompNone);
  format.AddItem("to", DataNetworkId, CompNone);
  format.AddItem("killer", DataNetworkId, CompNone);
  format.AddItem("respawn", DataBool, CompNone);
  *format.Specs(format.AddItem("result", DataBool, CompNone)).GetBool() = true;
  return format;
}

void NetworkMessageTeamSwitchResult::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("player", &NetworkMessageTeamSwitchResult::_player);
  format.Bind("from", &NetworkMessageTeamSwitchResult::_from);
  format.Bind("to", &NetworkMessageTeamSwitchResult::_to);
  format.Bind("killer", &NetworkMessageTeamSwitchResult::_killer);
  format.Bind("respawn", &NetworkMessageTeamSwitchResult::_respawn);
  format.Bind("result", &NetworkMessageTeamSwitchResult::_result);
}

NetworkMessage *NetworkMessageTeamSwitchResult::New(int32_t) { return new NetworkMessageTeamSwitchResult(); }

NetworkMessageFormat &NetworkMessageFinishTeamSwitch::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("player", DataInteger, CompNone);
  format.AddItem("from", DataNetworkId, CompNone);
  format.AddItem("to", DataNetworkId, CompNone);
  format.AddItem("killer", DataNetworkId, CompNone);
  format.AddItem("respawn", DataBool, CompNone);
  format.AddItem("fromGroup", DataNetworkId, CompNone);
  format.AddItem("fromLeader", DataNetworkId, CompNone);
  return format;
}

void NetworkMessageFinishTeamSwitch::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("player", &NetworkMessageFinishTeamSwitch::_player);
  format.Bind("from", &NetworkMessageFinishTeamSwitch::_from);
  format.Bind("to", &NetworkMessageFinishTeamSwitch::_to);
  format.Bind("killer", &NetworkMessageFinishTeamSwitch::_killer);
  format.Bind("respawn", &NetworkMessageFinishTeamSwitch::_respawn);
  format.Bind("fromGroup", &NetworkMessageFinishTeamSwitch::_fromGroup);
  format.Bind("fromLeader", &NetworkMessageFinishTeamSwitch::_fromLeader);
}

NetworkMessage *NetworkMessageFinishTeamSwitch::New(int32_t) { return new NetworkMessageFinishTeamSwitch(); }

NetworkMessageFormat &NetworkMessageAskForStatsWrite::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("board", DataInteger, CompSigned);
  format.AddItem("stats", DataRecord16Array, CompNone);
  format.AddItem("boardTotal", DataInteger, CompSigned);
  format.AddItem("statsTotal", DataRecord16Array, CompNone);
  return format;
}

void NetworkMessageAskForStatsWrite::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("board", &NetworkMessageAskForStatsWrite::_board);
  format.Bind("stats", &NetworkMessageAskForStatsWrite::_stats);
  format.Bind("boardTotal", &NetworkMessageAskForStatsWrite::_boardTotal);
  format.Bind("statsTotal", &NetworkMessageAskForStatsWrite::_statsTotal);
}

NetworkMessage *NetworkMessageAskForStatsWrite::New(int32_t) { return new NetworkMessageAskForStatsWrite(); }

NetworkMessageFormat &NetworkMessageTransferFile::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("path", DataString, CompNone);
  format.AddItem("data", DataRawBytes, CompNone);
  format.AddItem("totSize", DataInteger, CompUnsigned);
  format.AddItem("offset", DataInteger, CompUnsigned);
  *format.Specs(format.AddItem("totSegments", DataInteger, CompUnsigned)).GetInt() = 1;
  format.AddItem("curSegment", DataInteger, CompUnsigned);
  return format;
}

void NetworkMessageTransferFile::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("path", &NetworkMessageTransferFile::_path);
  format.Bind("data", &NetworkMessageTransferFile::_data);
  format.Bind("totSize", &NetworkMessageTransferFile::_totSize);
  format.Bind("offset", &NetworkMessageTransferFile::_offset);
  format.Bind("totSegments", &NetworkMessageTransferFile::_totSegments);
  format.Bind("curSegment", &NetworkMessageTransferFile::_curSegment);
}

NetworkMessage *NetworkMessageTransferFile::New(int32_t type)
{
  if (type == NMTTransferMissionFile)
    return new NetworkMessageTransferMissionFile();
  if (type == NMTTransferFileToServer)
    return new NetworkMessageTransferFileToServer();
  return new NetworkMessageTransferFile();
}

NetworkMessageFormat &NetworkMessageCustomFile::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("dst", DataString, CompNone);
  format.AddItem("crc", DataInteger, CompNone);
  format.AddItem("len", DataInteger, CompNone);
  return format;
}

void NetworkMessageCustomFile::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("dst", &NetworkMessageCustomFile::_dst);
  format.Bind("crc", &NetworkMessageCustomFile::_crc);
  format.Bind("len", &NetworkMessageCustomFile::_len);
}

NetworkMessage *NetworkMessageCustomFile::New(int32_t) { return new NetworkMessageCustomFile(); }

NetworkMessageFormat &NetworkMessageCustomFileList::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("player", DataInteger, CompNone);
  format.AddItem("name", DataString, CompNone);
  *format.Specs(format.AddItem("fileList", DataObjectArray, CompNone)).GetObjectRef() = 224;
  return format;
}

void NetworkMessageCustomFileList::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("player", &NetworkMessageCustomFileList::_player);
  format.Bind("name", &NetworkMessageCustomFileList::_name);
  format.Bind("fileList", &NetworkMessageCustomFileList::_fileList);
}

NetworkMessage *NetworkMessageCustomFileList::New(int32_t) { return new NetworkMessageCustomFileList(); }

NetworkMessageFormat &NetworkMessageCustomFilesWanted::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("player", DataInteger, CompNone);
  format.AddItem("filesWanted", DataIntegerArray, CompUnsigned);
  return format;
}

void NetworkMessageCustomFilesWanted::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("player", &NetworkMessageCustomFilesWanted::_player);
  format.Bind("filesWanted", &NetworkMessageCustomFilesWanted::_filesWanted);
}

NetworkMessage *NetworkMessageCustomFilesWanted::New(int32_t) { return new NetworkMessageCustomFilesWanted(); }

int32_t CustomFileInfo::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageCustomFile>(context);
  if (!data)
    return -1;
  TransferValue(context, _dst, data->_dst);
  TransferValue(context, _crc, data->_crc);
  TransferValue(context, _len, data->_len);
  return 0;
}

int32_t MissionHeaderMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageMissionHeader>(context);
  if (!data)
    return -1;
  TransferValue(context, _gameType, data->_gameType);
  TransferValue(context, _island, data->_island);
  TransferValue(context, _name, data->_name);
  TransferValue(context, _description, data->_description);
  TransferValue(context, _fileName, data->_fileName);
  TransferValue(context, _fileDir, data->_fileDir);
  TransferValue(context, _fileSizeL, data->_fileSizeL);
  TransferValue(context, _fileSizeH, data->_fileSizeH);
  TransferValue(context, _fileCRC, data->_fileCRC);
  TransferValue(context, _respawn, data->_respawn);
  TransferValue(context, _respawnDelay, data->_respawnDelay);
  TransferValue(context, _respawnVehicleDelay, data->_respawnVehicleDelay);
  TransferValue(context, _teamSwitchEnabled, data->_teamSwitchEnabled);
  TransferValue(context, _diffName, data->_diffName);
  TransferValue(context, _disabledAI, data->_disabledAI);
  TransferValue(context, _enableAIDisable, data->_enableAIDisable);
  TransferValue(context, _aiKills, data->_aiKills);
  TransferValue(context, _updateOnly, data->_updateOnly);
  TransferValue(context, _hasMissionParams, data->_hasMissionParams);
  TransferValue(context, _noCopy, data->_noCopy);
  TransferValue(context, _diffArmor, data->_diffArmor);
  TransferValue(context, _diffFriendlyTag, data->_diffFriendlyTag);
  TransferValue(context, _diffEnemyTag, data->_diffEnemyTag);
  TransferValue(context, _diffHUD, data->_diffHUD);
  TransferValue(context, _diffHUDPerm, data->_diffHUDPerm);
  TransferValue(context, _diffHUDWp, data->_diffHUDWp);
  TransferValue(context, _diffHUDWpPerm, data->_diffHUDWpPerm);
  TransferValue(context, _diffHUDGroupInfo, data->_diffHUDGroupInfo);
  TransferValue(context, _diffAutoSpot, data->_diffAutoSpot);
  TransferValue(context, _diffMap, data->_diffMap);
  TransferValue(context, _diffWeaponCursor, data->_diffWeaponCursor);
  TransferValue(context, _diffAutoGuideAT, data->_diffAutoGuideAT);
  TransferValue(context, _diffClockIndicator, data->_diffClockIndicator);
  TransferValue(context, _diff3rdPersonView, data->_diff3rdPersonView);
  TransferValue(context, _diffUltraAI, data->_diffUltraAI);
  TransferValue(context, _diffAutoAim, data->_diffAutoAim);
  TransferValue(context, _diffUnlimitedSaves, data->_diffUnlimitedSaves);
  TransferValue(context, _diffDeathMessages, data->_diffDeathMessages);
  TransferValue(context, _diffNetStats, data->_diffNetStats);
  TransferValue(context, _diffVonID, data->_diffVonID);
  TransferValue(context, _addOns, data->_addOns);
  TransferValue(context, _estimatedEndTime, data->_estimatedEndTime);
  TransferValue(context, _titleParam1, data->_titleParam1);
  TransferValue(context, _valuesParam1, data->_valuesParam1);
  TransferValue(context, _textsParam1, data->_textsParam1);
  TransferValue(context, _defValueParam1, data->_defValueParam1);
  TransferValue(context, _titleParam2, data->_titleParam2);
  TransferValue(context, _valuesParam2, data->_valuesParam2);
  TransferValue(context, _textsParam2, data->_textsParam2);
  TransferValue(context, _defValueParam2, data->_defValueParam2);
  TransferValue(context, _sizesParamArray, data->_sizesParamArray);
  TransferValue(context, _textsParamArray, data->_textsParamArray);
  TransferValue(context, _valuesParamArray, data->_valuesParamArray);
  TransferValue(context, _titleParamArray, data->_titleParamArray);
  TransferValue(context, _defaultParamArray, data->_defaultParamArray);
  return 0;
}

int32_t PlayerRoleUpdateMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessagePlayerRoleUpdate>(context);
  if (!data)
    return -1;
  TransferValue(context, _index, data->_index);
  TransferValue(context, _player, data->_player);
  TransferValue(context, _lifeState, data->_lifeState);
  return 0;
}

int32_t SelectPlayerMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageSelectPlayer>(context);
  if (!data)
    return -1;
  TransferValue(context, _player, data->_player);
  TransferValue(context, _creator, data->_creator);
  TransferValue(context, _id, data->_id);
  TransferValue(context, _position, data->_position);
  TransferValue(context, _respawn, data->_respawn);
  return 0;
}

int32_t JoinIntoUnitMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageJoinIntoUnit>(context);
  if (!data)
    return -1;
  TransferValue(context, _dpnid, data->_dpnid);
  TransferValue(context, _roleIndex, data->_roleIndex);
  context.TransferRef(data->_unit, _unit);
  context.TransferRef(data->_group, _group);
  return 0;
}

int32_t SetRoleIndexMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageSetRoleIndex>(context);
  if (!data)
    return -1;
  context.TransferRef(data->_unit, _unit);
  TransferValue(context, _roleIndex, data->_roleIndex);
  return 0;
}

int32_t VoteMissionMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageVoteMission>(context);
  if (!data)
    return -1;
  TransferValue(context, _name, data->_name);
  TransferValue(context, _diff, data->_diff);
  return 0;
}

int32_t VotingMissionProgressMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageVotingMissionProgress>(context);
  if (!data)
    return -1;
  TransferValue(context, _missions, data->_missions);
  TransferValue(context, _missionVotes, data->_missionVotes);
  TransferValue(context, _diff, data->_diff);
  return 0;
}

int32_t MissionStatsMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageMissionStats>(context);
  if (!data)
    return -1;
  TransferValue(context, _toCreate, data->_toCreate);
  TransferValue(context, _toUpdate, data->_toUpdate);
  return 0;
}

int32_t AskForTeamSwitchMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForTeamSwitch>(context);
  if (!data)
    return -1;
  TransferValue(context, _player, data->_player);
  context.TransferRef(data->_from, _from);
  context.TransferRef(data->_to, _to);
  context.TransferRef(data->_killer, _killer);
  TransferValue(context, _respawn, data->_respawn);
  return 0;
}

int32_t TeamSwitchResultMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageTeamSwitchResult>(context);
  if (!data)
    return -1;
  TransferValue(context, _player, data->_player);
  context.TransferRef(data->_from, _from);
  context.TransferRef(data->_to, _to);
  context.TransferRef(data->_killer, _killer);
  TransferValue(context, _respawn, data->_respawn);
  TransferValue(context, _result, data->_result);
  return 0;
}

int32_t FinishTeamSwitchMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageFinishTeamSwitch>(context);
  if (!data)
    return -1;
  TransferValue(context, _player, data->_player);
  context.TransferRef(data->_from, _from);
  context.TransferRef(data->_to, _to);
  context.TransferRef(data->_killer, _killer);
  TransferValue(context, _respawn, data->_respawn);
  context.TransferRef(data->_fromGroup, _fromGroup);
  context.TransferRef(data->_fromLeader, _fromLeader);
  return 0;
}

int32_t AskForStatsWriteMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForStatsWrite>(context);
  if (!data)
    return -1;
  TransferValue(context, _board, data->_board);
  TransferValue(context, _stats, data->_stats);
  TransferValue(context, _boardTotal, data->_boardTotal);
  TransferValue(context, _statsTotal, data->_statsTotal);
  return 0;
}

int32_t TransferFileMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageTransferFile>(context);
  if (!data)
    return -1;
  TransferValue(context, _path, data->_path);
  TransferValue(context, _data, data->_data);
  TransferValue(context, _totSize, data->_totSize);
  TransferValue(context, _offset, data->_offset);
  TransferValue(context, _totSegments, data->_totSegments);
  TransferValue(context, _curSegment, data->_curSegment);
  return 0;
}

int32_t CustomFileListMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageCustomFileList>(context);
  if (!data)
    return -1;
  TransferValue(context, _player, data->_player);
  TransferValue(context, _name, data->_name);
  if (int32_t result = TransferEmbeddedArray(context, _fileList, data->_fileList); !TransferGoesOn(result))
    return result;
  return 0;
}

int32_t CustomFilesWantedMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageCustomFilesWanted>(context);
  if (!data)
    return -1;
  TransferValue(context, _player, data->_player);
  TransferValue(context, _filesWanted, data->_filesWanted);
  return 0;
}

bool InstallMissionAndFileMessageTypes()
{
  bool ok = true;
  ok &= InstallMessageType(NMTMissionHeader, {NetworkMessageMissionHeader::CreateFormat, NMCCreate, NetworkMessageMissionHeader::BindFormat, NetworkMessageMissionHeader::New});
  ok &= InstallMessageType(NMTPlayerRole, {NetworkMessagePlayerRole::CreateFormat, NMCCreate, NetworkMessagePlayerRole::BindFormat, NetworkMessagePlayerRole::New});
  ok &= InstallMessageType(NMTPlayerRoleUpdate, {NetworkMessagePlayerRoleUpdate::CreateFormat, NMCCreate, NetworkMessagePlayerRoleUpdate::BindFormat, NetworkMessagePlayerRoleUpdate::New});
  ok &= InstallMessageType(NMTSelectPlayer, {NetworkMessageSelectPlayer::CreateFormat, NMCCreate, NetworkMessageSelectPlayer::BindFormat, NetworkMessageSelectPlayer::New});
  ok &= InstallMessageType(NMTJoinIntoUnit, {NetworkMessageJoinIntoUnit::CreateFormat, NMCCreate, NetworkMessageJoinIntoUnit::BindFormat, NetworkMessageJoinIntoUnit::New});
  ok &= InstallMessageType(NMTSetRoleIndex, {NetworkMessageSetRoleIndex::CreateFormat, NMCCreate, NetworkMessageSetRoleIndex::BindFormat, NetworkMessageSetRoleIndex::New});
  ok &= InstallMessageType(NMTVoteMission, {NetworkMessageVoteMission::CreateFormat, NMCCreate, NetworkMessageVoteMission::BindFormat, NetworkMessageVoteMission::New});
  ok &= InstallMessageType(NMTVotingMissionProgress, {NetworkMessageVotingMissionProgress::CreateFormat, NMCCreate, NetworkMessageVotingMissionProgress::BindFormat, NetworkMessageVotingMissionProgress::New});
  ok &= InstallMessageType(NMTMissionStats, {NetworkMessageMissionStats::CreateFormat, NMCCreate, NetworkMessageMissionStats::BindFormat, NetworkMessageMissionStats::New});
  ok &= InstallMessageType(NMTAskForTeamSwitch, {NetworkMessageAskForTeamSwitch::CreateFormat, NMCCreate, NetworkMessageAskForTeamSwitch::BindFormat, NetworkMessageAskForTeamSwitch::New});
  ok &= InstallMessageType(NMTTeamSwitchResult, {NetworkMessageTeamSwitchResult::CreateFormat, NMCCreate, NetworkMessageTeamSwitchResult::BindFormat, NetworkMessageTeamSwitchResult::New});
  ok &= InstallMessageType(NMTFinishTeamSwitch, {NetworkMessageFinishTeamSwitch::CreateFormat, NMCCreate, NetworkMessageFinishTeamSwitch::BindFormat, NetworkMessageFinishTeamSwitch::New});
  ok &= InstallMessageType(NMTAskForStatsWrite, {NetworkMessageAskForStatsWrite::CreateFormat, NMCCreate, NetworkMessageAskForStatsWrite::BindFormat, NetworkMessageAskForStatsWrite::New});
  ok &= InstallMessageType(NMTTransferFile, {NetworkMessageTransferFile::CreateFormat, NMCCreate, NetworkMessageTransferFile::BindFormat, NetworkMessageTransferFile::New});
  ok &= InstallMessageType(NMTCustomFile, {NetworkMessageCustomFile::CreateFormat, NMCCreate, NetworkMessageCustomFile::BindFormat, NetworkMessageCustomFile::New});
  ok &= InstallMessageType(NMTCustomFileList, {NetworkMessageCustomFileList::CreateFormat, NMCCreate, NetworkMessageCustomFileList::BindFormat, NetworkMessageCustomFileList::New});
  ok &= InstallMessageType(NMTCustomFilesWanted, {NetworkMessageCustomFilesWanted::CreateFormat, NMCCreate, NetworkMessageCustomFilesWanted::BindFormat, NetworkMessageCustomFilesWanted::New});
  ok &= InstallMessageType(NMTTransferMissionFile, {NetworkMessageTransferFile::CreateFormat, NMCCreate, NetworkMessageTransferFile::BindFormat, NetworkMessageTransferFile::New});
  ok &= InstallMessageType(NMTTransferFileToServer, {NetworkMessageTransferFile::CreateFormat, NMCCreate, NetworkMessageTransferFile::BindFormat, NetworkMessageTransferFile::New});
  return ok;
}
