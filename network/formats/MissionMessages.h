// The message data classes and message objects of the mission and its roles, of role
// choice, mission votes, team switches, statistics requests and file transfer: files in
// numbered segments and the lists of the players' custom files.
// Stand-in: persons, brains, units and groups are not all replicated objects yet, so the
// links to them are links to network objects; their users take the checked down-cast.
#pragma once

#include "core/RefCount.h"
#include "network/NetworkObject.h"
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
constexpr int32_t NMTPlayerRoleUpdate = 228;

// Type 16: the header of a mission: what it is, where its file lies, its respawn, AI and difficulty settings, the addons it needs, its estimated end and its parameters.
class NetworkMessageMissionHeader : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTMissionHeader; }
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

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

// Type 17: one role of the mission that a player can take ("player" 1: the AI).
class NetworkMessagePlayerRole : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTPlayerRole; }
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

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
};

// Type 228: a new player and life state of the role with the given index.
class NetworkMessagePlayerRoleUpdate : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTPlayerRoleUpdate; }
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _index = 0;
  int32_t _player = 0;
  int32_t _lifeState = 0;
};

// Type 18: selects for a player the person with the given network id, with a position and a respawn flag.
class NetworkMessageSelectPlayer : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTSelectPlayer; }
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _player = 0;
  int32_t _creator = 0;
  int32_t _id = 0;
  Vector3P _position;
  bool _respawn = false;
};

// Type 142: a player joins a unit as the role with the given index.
class NetworkMessageJoinIntoUnit : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTJoinIntoUnit; }
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _dpnid = 0;
  int32_t _roleIndex = 0;
  NetworkId _unit;
  NetworkId _group;
};

// Type 168: the role index of a unit.
class NetworkMessageSetRoleIndex : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTSetRoleIndex; }
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  NetworkId _unit;
  int32_t _roleIndex = 0;
};

// Type 181: a vote for a mission and a difficulty.
class NetworkMessageVoteMission : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTVoteMission; }
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  RefString _name;
  RefString _diff;
};

// Type 182: the progress of a mission vote: the missions, their votes and the difficulty.
class NetworkMessageVotingMissionProgress : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTVotingMissionProgress; }
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  LocalizedStringArray _missions;
  IntArray _missionVotes;
  RefString _diff;
};

// Type 207: two counts of the mission statistics.
class NetworkMessageMissionStats : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTMissionStats; }
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _toCreate = 0;
  int32_t _toUpdate = 0;
};

// Type 215: a player asks to switch from one unit to another.
class NetworkMessageAskForTeamSwitch : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTAskForTeamSwitch; }
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _player = 0;
  NetworkId _from;
  NetworkId _to;
  NetworkId _killer;
  bool _respawn = false;
};

// Type 216: the answer to a team switch.
class NetworkMessageTeamSwitchResult : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTTeamSwitchResult; }
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _player = 0;
  NetworkId _from;
  NetworkId _to;
  NetworkId _killer;
  bool _respawn = false;
  bool _result = false;
};

// Type 217: the end of a team switch, with the group and leader that the player leaves.
class NetworkMessageFinishTeamSwitch : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTFinishTeamSwitch; }
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _player = 0;
  NetworkId _from;
  NetworkId _to;
  NetworkId _killer;
  bool _respawn = false;
  NetworkId _fromGroup;
  NetworkId _fromLeader;
};

// Type 178: asks for statistics to be written: a board with its records and a total board with its records.
class NetworkMessageAskForStatsWrite : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTAskForStatsWrite; }
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _board = 0;
  Record16Array _stats;
  int32_t _boardTotal = 0;
  Record16Array _statsTotal;
};

// Type 20: one segment of a file: the path, the bytes, the total size, the offset, the number of segments and the segment's number.
class NetworkMessageTransferFile : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTTransferFile; }
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  RefString _path;
  RawBytes _data;
  int32_t _totSize = 0;
  int32_t _offset = 0;
  int32_t _totSegments = 0;
  int32_t _curSegment = 0;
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
class NetworkMessageCustomFile : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTCustomFile; }
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  RefString _dst;
  int32_t _crc = 0;
  int32_t _len = 0;
};

// Type 225: the custom files of a player.
class NetworkMessageCustomFileList : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTCustomFileList; }
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _player = 0;
  RefString _name;
  NetworkMessageArray _fileList;
};

// Type 226: the indices of the custom files of a player that are wanted.
class NetworkMessageCustomFilesWanted : public NetworkMessage
{
public:
  int32_t GetMessageType() const override { return NMTCustomFilesWanted; }
  int32_t GetObjectSize() const override { return int32_t(sizeof *this); }
  static NetworkMessageFormat &CreateFormat(int32_t messageClass, NetworkMessageFormat &format);
  static void BindFormat(NetworkMessageFormatBase &format);
  static NetworkMessage *New(int32_t type);

  int32_t _player = 0;
  IntArray _filesWanted;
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
  SoftLink<NetworkObject> _unit;
  SoftLink<NetworkObject> _group;
};

// Type 168: the role index of a unit.
class SetRoleIndexMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTSetRoleIndex; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  SoftLink<NetworkObject> _unit;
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
  SoftLink<NetworkObject> _from;
  SoftLink<NetworkObject> _to;
  SoftLink<NetworkObject> _killer;
  bool _respawn = false;
};

// Type 216: the answer to a team switch.
class TeamSwitchResultMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTTeamSwitchResult; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  int32_t _player = 0;
  SoftLink<NetworkObject> _from;
  SoftLink<NetworkObject> _to;
  SoftLink<NetworkObject> _killer;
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
  SoftLink<NetworkObject> _from;
  SoftLink<NetworkObject> _to;
  SoftLink<NetworkObject> _killer;
  bool _respawn = false;
  SoftLink<NetworkObject> _fromGroup;
  SoftLink<NetworkObject> _fromLeader;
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
  int32_t GetMessageType(int32_t) const override { return NMTTransferFile; }
  int32_t TransferMsg(NetworkMessageContext &context) override;

  RefString _path;
  RawBytes _data;
  int32_t _totSize = 0;
  int32_t _offset = 0;
  int32_t _totSegments = 0;
  int32_t _curSegment = 0;
};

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
