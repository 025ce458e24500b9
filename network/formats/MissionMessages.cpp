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
  return data ? TransferMembers(context, _dst, data->_dst, _crc, data->_crc, _len, data->_len) : -1;
}

int32_t MissionHeaderMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageMissionHeader>(context);
  return data ? TransferMembers(
                    context, _gameType, data->_gameType, _island, data->_island, _name, data->_name,
                    _description, data->_description, _fileName, data->_fileName, _fileDir, data->_fileDir,
                    _fileSizeL, data->_fileSizeL, _fileSizeH, data->_fileSizeH, _fileCRC, data->_fileCRC,
                    _respawn, data->_respawn, _respawnDelay, data->_respawnDelay, _respawnVehicleDelay,
                    data->_respawnVehicleDelay, _teamSwitchEnabled, data->_teamSwitchEnabled, _diffName,
                    data->_diffName, _disabledAI, data->_disabledAI, _enableAIDisable, data->_enableAIDisable,
                    _aiKills, data->_aiKills, _updateOnly, data->_updateOnly, _hasMissionParams,
                    data->_hasMissionParams, _noCopy, data->_noCopy, _diffArmor, data->_diffArmor,
                    _diffFriendlyTag, data->_diffFriendlyTag, _diffEnemyTag, data->_diffEnemyTag, _diffHUD,
                    data->_diffHUD, _diffHUDPerm, data->_diffHUDPerm, _diffHUDWp, data->_diffHUDWp,
                    _diffHUDWpPerm, data->_diffHUDWpPerm, _diffHUDGroupInfo, data->_diffHUDGroupInfo,
                    _diffAutoSpot, data->_diffAutoSpot, _diffMap, data->_diffMap, _diffWeaponCursor,
                    data->_diffWeaponCursor, _diffAutoGuideAT, data->_diffAutoGuideAT, _diffClockIndicator,
                    data->_diffClockIndicator, _diff3rdPersonView, data->_diff3rdPersonView, _diffUltraAI,
                    data->_diffUltraAI, _diffAutoAim, data->_diffAutoAim, _diffUnlimitedSaves,
                    data->_diffUnlimitedSaves, _diffDeathMessages, data->_diffDeathMessages, _diffNetStats,
                    data->_diffNetStats, _diffVonID, data->_diffVonID, _addOns, data->_addOns,
                    _estimatedEndTime, data->_estimatedEndTime, _titleParam1, data->_titleParam1,
                    _valuesParam1, data->_valuesParam1, _textsParam1, data->_textsParam1, _defValueParam1,
                    data->_defValueParam1, _titleParam2, data->_titleParam2, _valuesParam2,
                    data->_valuesParam2, _textsParam2, data->_textsParam2, _defValueParam2,
                    data->_defValueParam2, _sizesParamArray, data->_sizesParamArray, _textsParamArray,
                    data->_textsParamArray, _valuesParamArray, data->_valuesParamArray, _titleParamArray,
                    data->_titleParamArray, _defaultParamArray, data->_defaultParamArray)
              : -1;
}

int32_t PlayerRoleUpdateMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessagePlayerRoleUpdate>(context);
  return data ? TransferMembers(context, _index, data->_index, _player, data->_player, _lifeState,
                                data->_lifeState)
              : -1;
}

int32_t SelectPlayerMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageSelectPlayer>(context);
  return data ? TransferMembers(context, _player, data->_player, _creator, data->_creator, _id, data->_id,
                                _position, data->_position, _respawn, data->_respawn)
              : -1;
}

int32_t JoinIntoUnitMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageJoinIntoUnit>(context);
  return data ? TransferMembers(context, _dpnid, data->_dpnid, _roleIndex, data->_roleIndex, _unit,
                                data->_unit, _group, data->_group)
              : -1;
}

int32_t SetRoleIndexMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageSetRoleIndex>(context);
  return data ? TransferMembers(context, _unit, data->_unit, _roleIndex, data->_roleIndex) : -1;
}

int32_t VoteMissionMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageVoteMission>(context);
  return data ? TransferMembers(context, _name, data->_name, _diff, data->_diff) : -1;
}

int32_t VotingMissionProgressMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageVotingMissionProgress>(context);
  return data ? TransferMembers(context, _missions, data->_missions, _missionVotes, data->_missionVotes,
                                _diff, data->_diff)
              : -1;
}

int32_t MissionStatsMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageMissionStats>(context);
  return data ? TransferMembers(context, _toCreate, data->_toCreate, _toUpdate, data->_toUpdate) : -1;
}

int32_t AskForTeamSwitchMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForTeamSwitch>(context);
  return data ? TransferMembers(context, _player, data->_player, _from, data->_from, _to, data->_to, _killer,
                                data->_killer, _respawn, data->_respawn)
              : -1;
}

int32_t TeamSwitchResultMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageTeamSwitchResult>(context);
  return data ? TransferMembers(context, _player, data->_player, _from, data->_from, _to, data->_to, _killer,
                                data->_killer, _respawn, data->_respawn, _result, data->_result)
              : -1;
}

int32_t FinishTeamSwitchMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageFinishTeamSwitch>(context);
  return data ? TransferMembers(context, _player, data->_player, _from, data->_from, _to, data->_to, _killer,
                                data->_killer, _respawn, data->_respawn, _fromGroup, data->_fromGroup,
                                _fromLeader, data->_fromLeader)
              : -1;
}

int32_t AskForStatsWriteMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageAskForStatsWrite>(context);
  return data ? TransferMembers(context, _board, data->_board, _stats, data->_stats, _boardTotal,
                                data->_boardTotal, _statsTotal, data->_statsTotal)
              : -1;
}

int32_t TransferFileMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageTransferFile>(context);
  return data ? TransferMembers(context, _path, data->_path, _data, data->_data, _totSize, data->_totSize,
                                _offset, data->_offset, _totSegments, data->_totSegments, _curSegment,
                                data->_curSegment)
              : -1;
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
  return data ? TransferMembers(context, _player, data->_player, _filesWanted, data->_filesWanted) : -1;
}

int32_t DeleteCustomFilesMessage::TransferMsg(NetworkMessageContext &context)
{
  auto *data = TransferData<NetworkMessageDeleteCustomFiles>(context);
  return data ? TransferMembers(context, _list, data->_list) : -1;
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
  ok &= InstallMessageType(NMTTransferFile,
                           {NetworkMessageTransferFile::CreateFormat, NMCCreate,
                            NetworkMessageTransferFile::BindFormat, NetworkMessageTransferFile::New});
  ok &= InstallMessageType(NMTCustomFile, NetworkMessageCustomFile::Row());
  ok &= InstallMessageType(NMTCustomFileList, NetworkMessageCustomFileList::Row());
  ok &= InstallMessageType(NMTCustomFilesWanted, NetworkMessageCustomFilesWanted::Row());
  ok &= InstallMessageType(NMTDeleteCustomFiles, NetworkMessageDeleteCustomFiles::Row());
  ok &= InstallMessageType(NMTTransferMissionFile,
                           {NetworkMessageTransferFile::CreateFormat, NMCCreate,
                            NetworkMessageTransferFile::BindFormat, NetworkMessageTransferFile::New});
  ok &= InstallMessageType(NMTTransferFileToServer,
                           {NetworkMessageTransferFile::CreateFormat, NMCCreate,
                            NetworkMessageTransferFile::BindFormat, NetworkMessageTransferFile::New});
  return ok;
}
