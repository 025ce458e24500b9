#include "network/formats/MissionMessages.h"

#include "network/NetworkReferenceTransfer.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/MessageTransfer.h"

NetworkMessage *NetworkMessageTransferFile::New(int32_t type)
{
  if (type == NMTTransferMissionFile)
    return new NetworkMessageTransferMissionFile();
  if (type == NMTTransferFileToServer)
    return new NetworkMessageTransferFileToServer();
  return new NetworkMessageTransferFile();
}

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
  ok &= InstallMessageType(NMTMissionHeader, NetworkMessageMissionHeader::Row());
  ok &= InstallMessageType(NMTPlayerRole, NetworkMessagePlayerRole::Row());
  ok &= InstallMessageType(NMTPlayerRoleUpdate, NetworkMessagePlayerRoleUpdate::Row());
  ok &= InstallMessageType(NMTSelectPlayer, NetworkMessageSelectPlayer::Row());
  ok &= InstallMessageType(NMTJoinIntoUnit, NetworkMessageJoinIntoUnit::Row());
  ok &= InstallMessageType(NMTSetRoleIndex, NetworkMessageSetRoleIndex::Row());
  ok &= InstallMessageType(NMTVoteMission, NetworkMessageVoteMission::Row());
  ok &= InstallMessageType(NMTVotingMissionProgress, NetworkMessageVotingMissionProgress::Row());
  ok &= InstallMessageType(NMTMissionStats, NetworkMessageMissionStats::Row());
  ok &= InstallMessageType(NMTAskForTeamSwitch, NetworkMessageAskForTeamSwitch::Row());
  ok &= InstallMessageType(NMTTeamSwitchResult, NetworkMessageTeamSwitchResult::Row());
  ok &= InstallMessageType(NMTFinishTeamSwitch, NetworkMessageFinishTeamSwitch::Row());
  ok &= InstallMessageType(NMTAskForStatsWrite, NetworkMessageAskForStatsWrite::Row());
  ok &= InstallMessageType(NMTTransferFile, {NetworkMessageTransferFile::CreateFormat, NMCCreate, NetworkMessageTransferFile::BindFormat, NetworkMessageTransferFile::New});
  ok &= InstallMessageType(NMTCustomFile, NetworkMessageCustomFile::Row());
  ok &= InstallMessageType(NMTCustomFileList, NetworkMessageCustomFileList::Row());
  ok &= InstallMessageType(NMTCustomFilesWanted, NetworkMessageCustomFilesWanted::Row());
  ok &= InstallMessageType(NMTTransferMissionFile, {NetworkMessageTransferFile::CreateFormat, NMCCreate, NetworkMessageTransferFile::BindFormat, NetworkMessageTransferFile::New});
  ok &= InstallMessageType(NMTTransferFileToServer, {NetworkMessageTransferFile::CreateFormat, NMCCreate, NetworkMessageTransferFile::BindFormat, NetworkMessageTransferFile::New});
  return ok;
}
