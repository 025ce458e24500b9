// The message data classes and message objects of the mission and its roles, of role
// choice, mission votes, team switches, statistics requests and file transfer: files in
// numbered segments and the lists of the players' custom files. Links name the class the
// message means: a received id of another class arrives as an empty link.
#pragma once

#include "ai/AIBrain.h"
#include "ai/AIGroup.h"
#include "ai/AIUnit.h"
#include "core/RefCount.h"
#include "objects/EntityAI.h"
#include "soldier/Person.h"
#include "network/NetworkObject.h"
#include "network/formats/MessageBuffer.h"
#include "network/formats/MessageItems.h"
#include "network/formats/NetworkMessage.h"
#include "network/formats/NetworkMessageFormat.h"

#include <cstdint>

// The message types of these classes.
constexpr int32_t NMTMissionHeader = 16;
constexpr int32_t NMTPlayerRole = 17;
constexpr int32_t NMTSelectPlayer = 18;
constexpr int32_t NMTTransferFile = 20;
constexpr int32_t NMTTransferMissionFile = 22;
constexpr int32_t NMTTransferFileToServer = 23;
constexpr int32_t NMTJoinIntoUnit = 142;
constexpr int32_t NMTSetRoleIndex = 168;
constexpr int32_t NMTAskForStatsWrite = 178;
constexpr int32_t NMTVoteMission = 181;
constexpr int32_t NMTVotingMissionProgress = 182;
constexpr int32_t NMTMissionStats = 207;
constexpr int32_t NMTAskForTeamSwitch = 215;
constexpr int32_t NMTTeamSwitchResult = 216;
constexpr int32_t NMTFinishTeamSwitch = 217;
constexpr int32_t NMTCustomFile = 224;
constexpr int32_t NMTCustomFileList = 225;
constexpr int32_t NMTCustomFilesWanted = 226;
constexpr int32_t NMTDeleteCustomFiles = 227;
constexpr int32_t NMTPlayerRoleUpdate = 228;

// Type 16: the header of a mission: what it is, where its file lies, its respawn, AI and difficulty settings, the addons it needs, its estimated end and its parameters.
class NetworkMessageMissionHeader : public NetworkMessageItems<NetworkMessageMissionHeader, NMTMissionHeader>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  RefString _gameType;
  RefString _island;
  LocalizedString _name;
  LocalizedString _description;
  RefString _fileName;
  RefString _fileDir;
  int32_t _fileSizeL = 0;
  int32_t _fileSizeH = 0;
  int32_t _fileCRC = 0;
  int32_t _respawn = 0;
  float _respawnDelay = 0;
  float _respawnVehicleDelay = 0;
  bool _teamSwitchEnabled = false;
  RefString _diffName;
  bool _disabledAI = false;
  bool _enableAIDisable = false;
  bool _aiKills = false;
  bool _updateOnly = false;
  bool _hasMissionParams = false;
  bool _noCopy = false;
  bool _diffArmor = false;
  bool _diffFriendlyTag = false;
  bool _diffEnemyTag = false;
  bool _diffHUD = false;
  bool _diffHUDPerm = false;
  bool _diffHUDWp = false;
  bool _diffHUDWpPerm = false;
  bool _diffHUDGroupInfo = false;
  bool _diffAutoSpot = false;
  bool _diffMap = false;
  bool _diffWeaponCursor = false;
  bool _diffAutoGuideAT = false;
  bool _diffClockIndicator = false;
  bool _diff3rdPersonView = false;
  bool _diffUltraAI = false;
  bool _diffAutoAim = false;
  bool _diffUnlimitedSaves = false;
  bool _diffDeathMessages = false;
  bool _diffNetStats = false;
  bool _diffVonID = false;
  StringArray _addOns;
  int32_t _estimatedEndTime = 0;
  LocalizedString _titleParam1;
  FloatArray _valuesParam1;
  LocalizedStringArray _textsParam1;
  float _defValueParam1 = 0;
  LocalizedString _titleParam2;
  FloatArray _valuesParam2;
  LocalizedStringArray _textsParam2;
  float _defValueParam2 = 0;
  FloatArray _sizesParamArray;
  LocalizedStringArray _textsParamArray;
  FloatArray _valuesParamArray;
  LocalizedStringArray _titleParamArray;
  FloatArray _defaultParamArray;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageMissionHeader;
    v("gameType", &C::_gameType, DataString, CompNone);
    v("island", &C::_island, DataString, CompNone);
    v("name", &C::_name, DataLocalizedString, CompNone);
    v("description", &C::_description, DataLocalizedString, CompNone);
    v("fileName", &C::_fileName, DataString, CompNone);
    v("fileDir", &C::_fileDir, DataString, CompNone);
    v("fileSizeL", &C::_fileSizeL, DataInteger, CompNone);
    v("fileSizeH", &C::_fileSizeH, DataInteger, CompNone);
    v("fileCRC", &C::_fileCRC, DataInteger, CompNone);
    v("respawn", &C::_respawn, DataInteger, CompUnsigned, 1);
    v("respawnDelay", &C::_respawnDelay, DataFloat, CompNone);
    v("respawnVehicleDelay", &C::_respawnVehicleDelay, DataFloat, CompNone, -1.0f);
    v("teamSwitchEnabled", &C::_teamSwitchEnabled, DataBool, CompNone);
    v("diffName", &C::_diffName, DataString, CompNone);
    v("disabledAI", &C::_disabledAI, DataBool, CompNone);
    v("enableAIDisable", &C::_enableAIDisable, DataBool, CompNone, true);
    v("aiKills", &C::_aiKills, DataBool, CompNone);
    v("updateOnly", &C::_updateOnly, DataBool, CompNone);
    v("hasMissionParams", &C::_hasMissionParams, DataBool, CompNone);
    v("noCopy", &C::_noCopy, DataBool, CompNone);
    v("diffArmor", &C::_diffArmor, DataBool, CompNone);
    v("diffFriendlyTag", &C::_diffFriendlyTag, DataBool, CompNone);
    v("diffEnemyTag", &C::_diffEnemyTag, DataBool, CompNone);
    v("diffHUD", &C::_diffHUD, DataBool, CompNone);
    v("diffHUDPerm", &C::_diffHUDPerm, DataBool, CompNone);
    v("diffHUDWp", &C::_diffHUDWp, DataBool, CompNone);
    v("diffHUDWpPerm", &C::_diffHUDWpPerm, DataBool, CompNone);
    v("diffHUDGroupInfo", &C::_diffHUDGroupInfo, DataBool, CompNone);
    v("diffAutoSpot", &C::_diffAutoSpot, DataBool, CompNone);
    v("diffMap", &C::_diffMap, DataBool, CompNone);
    v("diffWeaponCursor", &C::_diffWeaponCursor, DataBool, CompNone);
    v("diffAutoGuideAT", &C::_diffAutoGuideAT, DataBool, CompNone);
    v("diffClockIndicator", &C::_diffClockIndicator, DataBool, CompNone);
    v("diff3rdPersonView", &C::_diff3rdPersonView, DataBool, CompNone);
    v("diffUltraAI", &C::_diffUltraAI, DataBool, CompNone);
    v("diffAutoAim", &C::_diffAutoAim, DataBool, CompNone);
    v("diffUnlimitedSaves", &C::_diffUnlimitedSaves, DataBool, CompNone);
    v("diffDeathMessages", &C::_diffDeathMessages, DataBool, CompNone);
    v("diffNetStats", &C::_diffNetStats, DataBool, CompNone);
    v("diffVonID", &C::_diffVonID, DataBool, CompNone);
    v("addOns", &C::_addOns, DataStringArray, CompNone);
    v("estimatedEndTime", &C::_estimatedEndTime, DataTime, CompNone, -2147483647);
    v("titleParam1", &C::_titleParam1, DataLocalizedString, CompNone);
    v("valuesParam1", &C::_valuesParam1, DataFloatArray, CompNone);
    v("textsParam1", &C::_textsParam1, DataLocalizedStringArray, CompNone);
    v("defValueParam1", &C::_defValueParam1, DataFloat, CompNone);
    v("titleParam2", &C::_titleParam2, DataLocalizedString, CompNone);
    v("valuesParam2", &C::_valuesParam2, DataFloatArray, CompNone);
    v("textsParam2", &C::_textsParam2, DataLocalizedStringArray, CompNone);
    v("defValueParam2", &C::_defValueParam2, DataFloat, CompNone);
    v("sizesParamArray", &C::_sizesParamArray, DataFloatArray, CompNone);
    v("textsParamArray", &C::_textsParamArray, DataLocalizedStringArray, CompNone);
    v("valuesParamArray", &C::_valuesParamArray, DataFloatArray, CompNone);
    v("titleParamArray", &C::_titleParamArray, DataLocalizedStringArray, CompNone);
    v("defaultParamArray", &C::_defaultParamArray, DataFloatArray, CompNone);
  }
};

// Type 17: one role of the mission that a player can take ("player" 1: the AI).
class NetworkMessagePlayerRole : public NetworkMessageItems<NetworkMessagePlayerRole, NMTPlayerRole>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  int32_t _index = 0;
  int32_t _side = 0;
  int32_t _group = 0;
  int32_t _unit = 0;
  RefString _vehicle;
  IntArray _turret;
  bool _leader = false;
  int32_t _player = 0;
  int32_t _flags = 0;
  RefString _description;
  RefString _unitName;
  int32_t _lifeState = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessagePlayerRole;
    v("index", &C::_index, DataInteger, CompUnsigned);
    v("side", &C::_side, DataInteger, CompUnsigned);
    v("group", &C::_group, DataInteger, CompUnsigned);
    v("unit", &C::_unit, DataInteger, CompUnsigned);
    v("vehicle", &C::_vehicle, DataString, CompNone);
    v("turret", &C::_turret, DataIntegerArray, CompUnsigned);
    v("leader", &C::_leader, DataBool, CompNone);
    v("player", &C::_player, DataInteger, CompNone, 1);
    v("flags", &C::_flags, DataInteger, CompUnsigned);
    v("description", &C::_description, DataString, CompNone);
    v("unitName", &C::_unitName, DataString, CompNone);
    v("lifeState", &C::_lifeState, DataInteger, CompUnsigned);
  }
};

// Type 228: a new player and life state of the role with the given index.
class NetworkMessagePlayerRoleUpdate
    : public NetworkMessageItems<NetworkMessagePlayerRoleUpdate, NMTPlayerRoleUpdate>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  int32_t _index = 0;
  int32_t _player = 0;
  int32_t _lifeState = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessagePlayerRoleUpdate;
    v("index", &C::_index, DataInteger, CompUnsigned);
    v("player", &C::_player, DataInteger, CompNone, 1);
    v("lifeState", &C::_lifeState, DataInteger, CompUnsigned);
  }
};

// Type 18: selects for a player the person with the given network id, with a position and a respawn flag.
class NetworkMessageSelectPlayer : public NetworkMessageItems<NetworkMessageSelectPlayer, NMTSelectPlayer>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  int32_t _player = 0;
  int32_t _creator = 0;
  int32_t _id = 0;
  Vector3P _position;
  bool _respawn = false;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageSelectPlayer;
    v("player", &C::_player, DataInteger, CompNone, 1);
    v("creator", &C::_creator, DataInteger, CompUnsigned);
    v("id", &C::_id, DataInteger, CompUnsigned);
    v("position", &C::_position, DataVector, CompNone, InvalidPosition);
    v("respawn", &C::_respawn, DataBool, CompNone);
  }
};

// Type 142: a player joins a unit as the role with the given index.
class NetworkMessageJoinIntoUnit : public NetworkMessageItems<NetworkMessageJoinIntoUnit, NMTJoinIntoUnit>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  int32_t _dpnid = 0;
  int32_t _roleIndex = 0;
  NetworkId _unit;
  NetworkId _group;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageJoinIntoUnit;
    v("dpnid", &C::_dpnid, DataInteger, CompNone);
    v("roleIndex", &C::_roleIndex, DataInteger, CompNone, -1);
    v("unit", &C::_unit, DataNetworkId, CompNone);
    v("group", &C::_group, DataNetworkId, CompNone);
  }
};

// Type 168: the role index of a unit.
class NetworkMessageSetRoleIndex : public NetworkMessageItems<NetworkMessageSetRoleIndex, NMTSetRoleIndex>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  NetworkId _unit;
  int32_t _roleIndex = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageSetRoleIndex;
    v("unit", &C::_unit, DataNetworkId, CompNone);
    v("roleIndex", &C::_roleIndex, DataInteger, CompUnsigned);
  }
};

// Type 181: a vote for a mission and a difficulty.
class NetworkMessageVoteMission : public NetworkMessageItems<NetworkMessageVoteMission, NMTVoteMission>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  RefString _name;
  RefString _diff;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageVoteMission;
    v("name", &C::_name, DataString, CompNone);
    v("diff", &C::_diff, DataString, CompNone);
  }
};

// Type 182: the progress of a mission vote: the missions, their votes and the difficulty.
class NetworkMessageVotingMissionProgress
    : public NetworkMessageItems<NetworkMessageVotingMissionProgress, NMTVotingMissionProgress>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  LocalizedStringArray _missions;
  IntArray _missionVotes;
  RefString _diff;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageVotingMissionProgress;
    v("missions", &C::_missions, DataLocalizedStringArray, CompNone);
    v("missionVotes", &C::_missionVotes, DataIntegerArray, CompUnsigned);
    v("diff", &C::_diff, DataString, CompNone);
  }
};

// Type 207: two counts of the mission statistics.
class NetworkMessageMissionStats : public NetworkMessageItems<NetworkMessageMissionStats, NMTMissionStats>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  int32_t _toCreate = 0;
  int32_t _toUpdate = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageMissionStats;
    v("toCreate", &C::_toCreate, DataInteger, CompUnsigned);
    v("toUpdate", &C::_toUpdate, DataInteger, CompUnsigned);
  }
};

// Type 215: a player asks to switch from one unit to another.
class NetworkMessageAskForTeamSwitch
    : public NetworkMessageItems<NetworkMessageAskForTeamSwitch, NMTAskForTeamSwitch>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  int32_t _player = 0;
  NetworkId _from;
  NetworkId _to;
  NetworkId _killer;
  bool _respawn = false;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageAskForTeamSwitch;
    v("player", &C::_player, DataInteger, CompNone);
    v("from", &C::_from, DataNetworkId, CompNone);
    v("to", &C::_to, DataNetworkId, CompNone);
    v("killer", &C::_killer, DataNetworkId, CompNone);
    v("respawn", &C::_respawn, DataBool, CompNone);
  }
};

// Type 216: the answer to a team switch.
class NetworkMessageTeamSwitchResult
    : public NetworkMessageItems<NetworkMessageTeamSwitchResult, NMTTeamSwitchResult>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  int32_t _player = 0;
  NetworkId _from;
  NetworkId _to;
  NetworkId _killer;
  bool _respawn = false;
  bool _result = false;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageTeamSwitchResult;
    v("player", &C::_player, DataInteger, CompNone);
    v("from", &C::_from, DataNetworkId, CompNone);
    v("to", &C::_to, DataNetworkId, CompNone);
    v("killer", &C::_killer, DataNetworkId, CompNone);
    v("respawn", &C::_respawn, DataBool, CompNone);
    v("result", &C::_result, DataBool, CompNone, true);
  }
};

// Type 217: the end of a team switch, with the group and leader that the player leaves.
class NetworkMessageFinishTeamSwitch
    : public NetworkMessageItems<NetworkMessageFinishTeamSwitch, NMTFinishTeamSwitch>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  int32_t _player = 0;
  NetworkId _from;
  NetworkId _to;
  NetworkId _killer;
  bool _respawn = false;
  NetworkId _fromGroup;
  NetworkId _fromLeader;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageFinishTeamSwitch;
    v("player", &C::_player, DataInteger, CompNone);
    v("from", &C::_from, DataNetworkId, CompNone);
    v("to", &C::_to, DataNetworkId, CompNone);
    v("killer", &C::_killer, DataNetworkId, CompNone);
    v("respawn", &C::_respawn, DataBool, CompNone);
    v("fromGroup", &C::_fromGroup, DataNetworkId, CompNone);
    v("fromLeader", &C::_fromLeader, DataNetworkId, CompNone);
  }
};

// Type 178: asks for statistics to be written: a board with its records and a total board with its records.
class NetworkMessageAskForStatsWrite
    : public NetworkMessageItems<NetworkMessageAskForStatsWrite, NMTAskForStatsWrite>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  int32_t _board = 0;
  Record16Array _stats;
  int32_t _boardTotal = 0;
  Record16Array _statsTotal;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageAskForStatsWrite;
    v("board", &C::_board, DataInteger, CompSigned);
    v("stats", &C::_stats, DataRecord16Array, CompNone);
    v("boardTotal", &C::_boardTotal, DataInteger, CompSigned);
    v("statsTotal", &C::_statsTotal, DataRecord16Array, CompNone);
  }
};

// Type 20: one segment of a file: the path, the bytes, the total size, the offset, the number of segments and the segment's number.
class NetworkMessageTransferFile : public NetworkMessageItems<NetworkMessageTransferFile, NMTTransferFile>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  // Makes the data class of type, which shares these items: 20, 22 or 23.
  static NetworkMessage *New(int32_t type);

  RefString _path;
  RawBytes _data;
  int32_t _totSize = 0;
  int32_t _offset = 0;
  int32_t _totSegments = 0;
  int32_t _curSegment = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageTransferFile;
    v("path", &C::_path, DataString, CompNone);
    v("data", &C::_data, DataRawBytes, CompNone);
    v("totSize", &C::_totSize, DataInteger, CompUnsigned);
    v("offset", &C::_offset, DataInteger, CompUnsigned);
    v("totSegments", &C::_totSegments, DataInteger, CompUnsigned, 1);
    v("curSegment", &C::_curSegment, DataInteger, CompUnsigned);
  }
};

// Type 22: one segment of the mission file; the items of type 20.
class NetworkMessageTransferMissionFile : public NetworkMessageTransferFile
{
public:
  int32_t GetMessageType() const override { return NMTTransferMissionFile; }
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
};

// Type 23: one segment of a file sent to the server; the items of type 20.
class NetworkMessageTransferFileToServer : public NetworkMessageTransferFile
{
public:
  int32_t GetMessageType() const override { return NMTTransferFileToServer; }
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
};

// Type 224: one custom file of a player: where the receiver stores it, its CRC and length (embedded in type 225).
class NetworkMessageCustomFile : public NetworkMessageItems<NetworkMessageCustomFile, NMTCustomFile>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  RefString _dst;
  int32_t _crc = 0;
  int32_t _len = 0;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageCustomFile;
    v("dst", &C::_dst, DataString, CompNone);
    v("crc", &C::_crc, DataInteger, CompNone);
    v("len", &C::_len, DataInteger, CompNone);
  }
};

// Type 225: the custom files of a player.
class NetworkMessageCustomFileList
    : public NetworkMessageItems<NetworkMessageCustomFileList, NMTCustomFileList>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  int32_t _player = 0;
  RefString _name;
  NetworkMessageArray _fileList;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageCustomFileList;
    v("player", &C::_player, DataInteger, CompNone);
    v("name", &C::_name, DataString, CompNone);
    v("fileList", &C::_fileList, DataObjectArray, CompNone, 224);
  }
};

// Type 226: the indices of the custom files of a player that are wanted.
class NetworkMessageCustomFilesWanted
    : public NetworkMessageItems<NetworkMessageCustomFilesWanted, NMTCustomFilesWanted>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  int32_t _player = 0;
  IntArray _filesWanted;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageCustomFilesWanted;
    v("player", &C::_player, DataInteger, CompNone);
    v("filesWanted", &C::_filesWanted, DataIntegerArray, CompUnsigned);
  }
};

// Type 227: the names of the players whose custom files the receiver deletes.
class NetworkMessageDeleteCustomFiles
    : public NetworkMessageItems<NetworkMessageDeleteCustomFiles, NMTDeleteCustomFiles>
{
public:
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }

  StringArray _list;
  template <class V> static void Items(V &&v)
  {
    using C = NetworkMessageDeleteCustomFiles;
    v("list", &C::_list, DataStringArray, CompNone);
  }
};

// One custom file of a player: where the owner's server keeps it (never sent), the name
// under which a receiver stores it, its CRC-32 and its length in bytes. It travels as the
// nested message of type 224 of a custom-file list.
class CustomFileInfo : public NetworkSimpleObject
{
public:
  using RelocatableTag = void; // string handles and numbers; nothing points at an entry

  int32_t GetMessageType(int32_t) const override { return NMTCustomFile; }
  // Moves dst, crc and len; the source path stays where it is.
  int32_t TransferMsg(NetworkMessageContext &context) override;

  RefString _src; // the local file, never part of a message
  RefString _dst;
  int32_t _crc = 0;
  int32_t _len = 0;
};

// Type 16: the header of a mission: what it is, where its file lies, its respawn, AI and difficulty settings, the addons it needs, its estimated end and its parameters.
class MissionHeaderMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTMissionHeader; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  RefString _gameType;
  RefString _island;
  LocalizedString _name;
  LocalizedString _description;
  RefString _fileName;
  RefString _fileDir;
  int32_t _fileSizeL = 0;
  int32_t _fileSizeH = 0;
  int32_t _fileCRC = 0;
  int32_t _respawn = 0;
  float _respawnDelay = 0;
  float _respawnVehicleDelay = 0;
  bool _teamSwitchEnabled = false;
  RefString _diffName;
  bool _disabledAI = false;
  bool _enableAIDisable = false;
  bool _aiKills = false;
  bool _updateOnly = false;
  bool _hasMissionParams = false;
  bool _noCopy = false;
  bool _diffArmor = false;
  bool _diffFriendlyTag = false;
  bool _diffEnemyTag = false;
  bool _diffHUD = false;
  bool _diffHUDPerm = false;
  bool _diffHUDWp = false;
  bool _diffHUDWpPerm = false;
  bool _diffHUDGroupInfo = false;
  bool _diffAutoSpot = false;
  bool _diffMap = false;
  bool _diffWeaponCursor = false;
  bool _diffAutoGuideAT = false;
  bool _diffClockIndicator = false;
  bool _diff3rdPersonView = false;
  bool _diffUltraAI = false;
  bool _diffAutoAim = false;
  bool _diffUnlimitedSaves = false;
  bool _diffDeathMessages = false;
  bool _diffNetStats = false;
  bool _diffVonID = false;
  StringArray _addOns;
  int32_t _estimatedEndTime = 0;
  LocalizedString _titleParam1;
  FloatArray _valuesParam1;
  LocalizedStringArray _textsParam1;
  float _defValueParam1 = 0;
  LocalizedString _titleParam2;
  FloatArray _valuesParam2;
  LocalizedStringArray _textsParam2;
  float _defValueParam2 = 0;
  FloatArray _sizesParamArray;
  LocalizedStringArray _textsParamArray;
  FloatArray _valuesParamArray;
  LocalizedStringArray _titleParamArray;
  FloatArray _defaultParamArray;
};

// Type 228: a new player and life state of the role with the given index.
class PlayerRoleUpdateMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTPlayerRoleUpdate; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _index = 0;
  int32_t _player = 0;
  int32_t _lifeState = 0;
};

// Type 18: selects for a player the person with the given network id, with a position and a respawn flag.
class SelectPlayerMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTSelectPlayer; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _player = 0;
  int32_t _creator = 0;
  int32_t _id = 0;
  Vector3P _position;
  bool _respawn = false;
};

// Type 142: a player joins a unit as the role with the given index.
class JoinIntoUnitMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTJoinIntoUnit; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _dpnid = 0;
  int32_t _roleIndex = 0;
  SoftLink<AIBrain> _unit;
  SoftLink<AIGroup> _group;
};

// Type 168: the role index of a unit.
class SetRoleIndexMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTSetRoleIndex; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  SoftLink<AIUnit> _unit;
  int32_t _roleIndex = 0;
};

// Type 181: a vote for a mission and a difficulty.
class VoteMissionMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTVoteMission; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  RefString _name;
  RefString _diff;
};

// Type 182: the progress of a mission vote: the missions, their votes and the difficulty.
class VotingMissionProgressMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTVotingMissionProgress; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  LocalizedStringArray _missions;
  IntArray _missionVotes;
  RefString _diff;
};

// Type 207: two counts of the mission statistics.
class MissionStatsMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTMissionStats; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _toCreate = 0;
  int32_t _toUpdate = 0;
};

// Type 215: a player asks to switch from one unit to another.
class AskForTeamSwitchMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTAskForTeamSwitch; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _player = 0;
  SoftLink<Person> _from;
  SoftLink<Person> _to;
  SoftLink<EntityAI> _killer; // the killer when the switch follows the player's death
  bool _respawn = false;
};

// Type 216: the answer to a team switch.
class TeamSwitchResultMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTTeamSwitchResult; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _player = 0;
  SoftLink<Person> _from;
  SoftLink<Person> _to;
  SoftLink<EntityAI> _killer; // the killer when the switch follows the player's death
  bool _respawn = false;
  bool _result = false;
};

// Type 217: the end of a team switch, with the group and leader that the player leaves.
class FinishTeamSwitchMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTFinishTeamSwitch; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _player = 0;
  SoftLink<Person> _from;
  SoftLink<Person> _to;
  SoftLink<EntityAI> _killer; // the killer when the switch follows the player's death
  bool _respawn = false;
  SoftLink<AIGroup> _fromGroup;
  SoftLink<AIBrain> _fromLeader;
};

// Type 178: asks for statistics to be written: a board with its records and a total board with its records.
class AskForStatsWriteMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTAskForStatsWrite; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _board = 0;
  Record16Array _stats;
  int32_t _boardTotal = 0;
  Record16Array _statsTotal;
};

// Type 20: one segment of a file: the path, the bytes, the total size, the offset, the number of segments and the segment's number.
class TransferFileMessage : public NetworkSimpleObject
{
public:
  // A string handle, a byte array and numbers; nothing points at a segment, so the arrays
  // of segments move them by copying their bytes.
  using RelocatableTag = void;

  int32_t GetMessageType(int32_t) const override { return NMTTransferFile; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  RefString _path;         // name under which the receiver keeps the file; ".": kept in memory
  RawBytes _data;          // the bytes of this segment
  int32_t _totSize = 0;    // bytes of the whole file
  int32_t _offset = 0;     // position of this segment's first byte in the file
  int32_t _totSegments = 1; // segments of the file
  int32_t _curSegment = 0; // number of this segment, from 0
};

// Every segment of one file, in segment order, prepared before sending.
using FileSegments = AutoArray<TransferFileMessage>;
// Bytes of one segment at most; the last segment of a file holds the rest.
constexpr int32_t FileSegmentSize = 462;
// The segments a file of size bytes is cut into: (size + 461) / 462, in 64 bits so that the
// largest 32-bit size (a size that could not be read) does not overflow; none for 0 or less.
constexpr int64_t GetFileSegmentCount(int64_t size)
{
  return size > 0 ? (size + FileSegmentSize - 1) / FileSegmentSize : 0;
}

// Type 225: the custom files of a player.
class CustomFileListMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTCustomFileList; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _player = 0;
  RefString _name;
  AutoArray<CustomFileInfo> _fileList;
};

// Type 226: the indices of the custom files of a player that are wanted.
class CustomFilesWantedMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTCustomFilesWanted; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _player = 0;
  IntArray _filesWanted;
};

// Type 227: the names of the players whose custom files the receiver deletes.
class DeleteCustomFilesMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTDeleteCustomFiles; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  StringArray _list;
};

// The header of the current mission that every network component holds: a mission header
// message under its own name.
class MissionHeader : public MissionHeaderMessage
{
};

// A role update that can be shared through Ref.
class PlayerRoleUpdate : public RefCount, public PlayerRoleUpdateMessage
{
};

// Type 22: one segment of the mission file, sent by the server.
class TransferMissionFileMessage : public TransferFileMessage
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTTransferMissionFile; }
};

// Type 23: one segment of a file sent by a client to the server.
class TransferFileToServerMessage : public TransferFileMessage
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTTransferFileToServer; }
};

// Installs the rows of these message types into the registry (before it is built).
bool InstallMissionAndFileMessageTypes();
