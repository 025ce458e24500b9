#include "network/formats/MessageFormats.h"

#include "core/AppFrameFunctions.h"
#include "core/MemFunctions.h"
#include "network/formats/PredefinedStrings.h"

#include <cstdio>

namespace
{

// The names of the data classes by type; null for the numbers without one.
const char *const MessageFormatsTypeNames[NMTCount] = {
    "NetworkMessageMsgFormatItem", // 0
    "NetworkMessageMsgFormat", // 1
    "NetworkMessagePlayer", // 2
    "NetworkMessageMessages", // 3
    "NetworkMessageServerState", // 4
    "NetworkMessageClientState", // 5
    "NetworkMessagePlayerClientState", // 6
    "NetworkMessageLogin", // 7
    "NetworkMessageLogout", // 8
    "NetworkMessageSquad", // 9
    "NetworkMessagePublicVariable", // 10
    "NetworkMessageTeamMemberSetVariable", // 11
    "NetworkMessageChat", // 12
    "NetworkMessageRadioChat", // 13
    "NetworkMessageRadioChatWave", // 14
    "NetworkMessageSetSpeaker", // 15
    "NetworkMessageMissionHeader", // 16
    "NetworkMessagePlayerRole", // 17
    "NetworkMessageSelectPlayer", // 18
    "NetworkMessageAttachPerson", // 19
    "NetworkMessageTransferFile", // 20
    "NetworkMessageAskMissionFile", // 21
    "NetworkMessageTransferMissionFile", // 22
    "NetworkMessageTransferFileToServer", // 23
    "NetworkMessageAskForDamage", // 24
    "NetworkMessageAskForSetDamage", // 25
    "NetworkMessageAskForGetIn", // 26
    "NetworkMessageAskForGetOut", // 27
    "NetworkMessageAskForChangePosition", // 28
    "NetworkMessageAskForSelectWeapon", // 29
    "NetworkMessageAskForAmmo", // 30
    "NetworkMessageAskForAddImpulse", // 31
    "NetworkMessageAskForMoveVector", // 32
    "NetworkMessageAskForMoveMatrix", // 33
    "NetworkMessageAskForJoinGroup", // 34
    "NetworkMessageAskForJoinUnits", // 35
    "NetworkMessageExplosionDamageEffects", // 36
    "NetworkMessageFireWeapon", // 37
    "NetworkMessageUpdateWeapons", // 38
    "NetworkMessageAddWeaponCargo", // 39
    "NetworkMessageRemoveWeaponCargo", // 40
    "NetworkMessageAddMagazineCargo", // 41
    "NetworkMessageRemoveMagazineCargo", // 42
    "NetworkMessageVehicleInit", // 43
    "NetworkMessageVehicleDestroyed", // 44
    "NetworkMessageMarkerCreate", // 45
    "NetworkMessageMarkerDelete", // 46
    "NetworkMessageSetFlagOwner", // 47
    "NetworkMessageSetFlagCarrier", // 48
    "NetworkMessageMsgVTarget", // 49
    "NetworkMessageMsgVFire", // 50
    "NetworkMessageMsgVMove", // 51
    "NetworkMessageMsgVFormation", // 52
    "NetworkMessageMsgVSimpleCommand", // 53
    "NetworkMessageMsgVLoad", // 54
    "NetworkMessageMsgVAzimut", // 55
    "NetworkMessageMsgVStopTurning", // 56
    "NetworkMessageMsgVFireFailed", // 57
    "NetworkMessageChangeOwner", // 58
    "NetworkMessagePlaySound", // 59
    "NetworkMessageSoundState", // 60
    "NetworkMessageDeleteObject", // 61
    "NetworkMessageDeleteCommand", // 62
    "NetworkMessageCreateObject", // 63
    "NetworkMessageUpdateObject", // 64
    "NetworkMessageCreateVehicle", // 65
    "NetworkMessageUpdateVehicle", // 66
    "NetworkMessageUpdatePositionVehicle", // 67
    "NetworkMessageCreateDetector", // 68
    "NetworkMessageUpdateDetector", // 69
    "NetworkMessageUpdateFlag", // 70
    "NetworkMessageCreateShot", // 71
    "NetworkMessageUpdateShot", // 72
    "NetworkMessageCreateCrater", // 73
    "NetworkMessageCreateCraterOnVehicle", // 74
    "NetworkMessageCreateObjectDestructed", // 75
    "NetworkMessageCreateAICenter", // 76
    "NetworkMessageUpdateAICenter", // 77
    "NetworkMessageCreateAIGroup", // 78
    "NetworkMessageUpdateAIGroup", // 79
    "NetworkMessageWaypoint", // 80
    "NetworkMessageCreateAISubgroup", // 81
    "NetworkMessageUpdateAISubgroup", // 82
    "NetworkMessageCreateAIBrain", // 83
    "NetworkMessageUpdateAIBrain", // 84
    "NetworkMessageCreateAIUnit", // 85
    "NetworkMessageUpdateAIUnit", // 86
    "NetworkMessageCreateAIAgent", // 87
    "NetworkMessageUpdateAIAgent", // 88
    "NetworkMessageCreateCommand", // 89
    "NetworkMessageUpdateCommand", // 90
    "NetworkMessageUpdateVehicleAI", // 91
    "NetworkMessageUpdateVehicleAIFull", // 92
    "NetworkMessageUpdateVehicleBrain", // 93
    "NetworkMessageUpdateTransport", // 94
    "NetworkMessageUpdateMan", // 95
    "NetworkMessageUpdatePositionMan", // 96
    "NetworkMessageUpdateTankOrCar", // 97
    "NetworkMessageUpdateTank", // 98
    "NetworkMessageUpdatePositionTank", // 99
    "NetworkMessageUpdateTurret", // 100
    "NetworkMessageUpdateCar", // 101
    "NetworkMessageUpdatePositionCar", // 102
    "NetworkMessageUpdateAirplane", // 103
    "NetworkMessageUpdatePositionAirplane", // 104
    "NetworkMessageUpdateHelicopter", // 105
    "NetworkMessageUpdatePositionHelicopter", // 106
    "NetworkMessageUpdateParachute", // 107
    "NetworkMessageUpdateShip", // 108
    "NetworkMessageUpdatePositionShip", // 109
    "NetworkMessageMagazine", // 110
    "NetworkMessagePathPoint", // 111
    "NetworkMessageUpdateMotorcycle", // 112
    "NetworkMessageUpdatePositionMotorcycle", // 113
    "NetworkMessageAskForHideBody", // 114
    "NetworkMessageNetworkCommand", // 115
    "NetworkMessageIntegrityQuestion", // 116
    "NetworkMessageIntegrityAnswer", // 117
    "NetworkMessageUpdateSeagull", // 118
    "NetworkMessageUpdatePositionSeagull", // 119
    "NetworkMessagePlayerUpdate", // 120
    "NetworkMessageUpdateDamageVehicleAI", // 121
    "NetworkMessageUpdateDamageObject", // 122
    "NetworkMessageCreateHelicopter", // 123
    "NetworkMessageUpdateClientInfo", // 124
    "NetworkMessageShowTarget", // 125
    "NetworkMessageGroupSynchronization", // 126
    "NetworkMessageDetectorActivation", // 127
    "NetworkMessageAskForCreateUnit", // 128
    "NetworkMessageAskForDeleteVehicle", // 129
    "NetworkMessageAskForReceiveUnitAnswer", // 130
    "NetworkMessageAskForGroupRespawn", // 131
    "NetworkMessageGroupRespawnDone", // 132
    "NetworkMessageMissionParams", // 133
    "NetworkMessageUpdateMine", // 134
    "NetworkMessageAskForActivateMine", // 135
    "NetworkMessageVehicleDamaged", // 136
    "NetworkMessageUpdateFireplace", // 137
    "NetworkMessageAskForInflameFire", // 138
    "NetworkMessageAskForAnimationPhase", // 139
    "NetworkMessageIncomingMissile", // 140
    "NetworkMessageForceDeleteObject", // 141
    "NetworkMessageJoinIntoUnit", // 142
    "NetworkMessageAIStatsMPRowCreate", // 143
    "NetworkMessageAIStatsMPRowUpdate", // 144
    "NetworkMessageUpdateSupply", // 145
    "NetworkMessageMuteList", // 146
    "NetworkMessageVoiceOn", // 147
    "NetworkMessageCleanupPlayer", // 148
    "NetworkMessageAskWeapon", // 149
    "NetworkMessageAskMagazine", // 150
    "NetworkMessageReplaceWeapon", // 151
    "NetworkMessageReplaceMagazine", // 152
    "NetworkMessageReturnWeapon", // 153
    "NetworkMessageReturnMagazine", // 154
    "NetworkMessageCancelTakeFlag", // 155
    "NetworkMessagePoolAskWeapon", // 156
    "NetworkMessagePoolAskMagazine", // 157
    "NetworkMessagePoolReplaceWeapon", // 158
    "NetworkMessagePoolReplaceMagazine", // 159
    "NetworkMessagePoolReturnWeapon", // 160
    "NetworkMessagePoolReturnMagazine", // 161
    "NetworkMessageUpdateWeaponsInfo", // 162
    "NetworkMessageUpdateWeaponsPool", // 163
    "NetworkMessageUpdateMagazinesPool", // 164
    "NetworkMessageMarker", // 165
    "NetworkMessageEffects", // 166
    "NetworkMessageUpdateEntityAIWeapons", // 167
    "NetworkMessageSetRoleIndex", // 168
    "NetworkMessageCreateSeagull", // 169
    "NetworkMessageMsgVLoadMagazine", // 170
    "NetworkMessageMsgVWatchTgt", // 171
    "NetworkMessageMsgVWatchPos", // 172
    "NetworkMessageRevealTarget", // 173
    "NetworkMessageCreateDynSoundSource", // 174
    "NetworkMessageCreateDestructionEffects", // 175
    "NetworkMessageRemoteMuteList", // 176
    "NetworkMessageAskForApplyDoDamage", // 177
    "NetworkMessageAskForStatsWrite", // 178
    "NetworkMessageLocalizedChat", // 179
    "NetworkMessageCreateTurret", // 180
    "NetworkMessageVoteMission", // 181
    "NetworkMessageVotingMissionProgress", // 182
    "NetworkMessageServerTimeout", // 183
    "NetworkMessageAcceptedKey", // 184
    "NetworkMessageAdditionalSignedFiles", // 185
    "NetworkMessageDataSignatureAsk", // 186
    "NetworkMessageDataSignatureAnswer", // 187
    "NetworkMessageHackedData", // 188
    "NetworkMessageCreateAITeam", // 189
    "NetworkMessageUpdateAITeam", // 190
    "NetworkMessageUpdatePositionTurret", // 191
    "NetworkMessageStaticObjectDestructed", // 192
    nullptr, // 193
    nullptr, // 194
    nullptr, // 195
    nullptr, // 196
    "NetworkMessageAskConnectVoice", // 197
    "NetworkMessageConnectVoiceDirect", // 198
    "NetworkMessageConnectVoiceNatNeg", // 199
    "NetworkMessageDisconnect", // 200
    "NetworkMessageWaypointCreate", // 201
    "NetworkMessageWaypointUpdate", // 202
    "NetworkMessageWaypointDelete", // 203
    "NetworkMessageHCSetGroup", // 204
    "NetworkMessageHCRemoveGroup", // 205
    "NetworkMessageHCClearGroups", // 206
    "NetworkMessageMissionStats", // 207
    "NetworkMessageAskForFireWeapon", // 208
    "NetworkMessageAskForOrderGetIn", // 209
    "NetworkMessageAskForAllowGetIn", // 210
    "NetworkMessageAskForAirportSetSide", // 211
    "NetworkMessageAskForArbitration", // 212
    "NetworkMessageUpdateDamageVehicle", // 213
    nullptr, // 214
    "NetworkMessageAskForTeamSwitch", // 215
    "NetworkMessageTeamSwitchResult", // 216
    "NetworkMessageFinishTeamSwitch", // 217
    "NetworkMessageKBReact", // 218
    "NetworkMessageObjectSetVariable", // 219
    "NetworkMessageWaypointsCopy", // 220
    "NetworkMessageAttachObject", // 221
    "NetworkMessageDetachObject", // 222
    "NetworkMessageGroupSetVariable", // 223
    "NetworkMessageCustomFile", // 224
    "NetworkMessageCustomFileList", // 225
    "NetworkMessageCustomFilesWanted", // 226
    "NetworkMessageDeleteCustomFiles", // 227
    "NetworkMessagePlayerRoleUpdate", // 228
    "NetworkMessageLocPlayerInfo", // 229
    "NetworkMessageLocPlayerInfoList", // 230
    "NetworkMessageNatNegResult", // 231
    "NetworkMessageUpdateClientInfoDpid", // 232
    "NetworkMessageServerTime", // 233
    "NetworkMessageUpdateDoor", // 234
    "NetworkMessageUpdatePositionDoor", // 235
    "NetworkMessageGroupSetUnconsciousLeader", // 236
    "NetworkMessageGroupSelectLeader", // 237
    "NetworkMessageLoadedFromSave", // 238
    "NetworkMessageServerAdmin", // 239
    "NetworkMessageFileSignatureAsk", // 240
    "NetworkMessageFileSignatureAnswer", // 241
};

// The registry: the 242 formats, the rows that build them and the count of built entries.
struct MessageFormatsRegistry
{
  NetworkMessageFormat formats[NMTCount];
  MessageTypeRow rows[NMTCount];
  int32_t built = 0;      // 0 until built, then 242
  bool bindOk = true;     // every binder bound what it named
  bool defaultsSet = false;
};

// Made on first use; at exit the formats are destroyed from type 241 down to type 0, each
// releasing what it still holds (nothing once networking has shut down).
MessageFormatsRegistry &MessageFormatsRegistryGet()
{
  static MessageFormatsRegistry registry;
  return registry;
}

NetworkMessage *NewFormatItemMessage(int32_t) { return new NetworkMessageMsgFormatItem(); }
NetworkMessage *NewFormatMessage(int32_t) { return new NetworkMessageMsgFormat(); }
NetworkMessage *NewMessagesMessage(int32_t) { return new NetworkMessageMessages(); }

// The rows this folder defines itself: the format exchange and the aggregate.
void MessageFormatsSetOwnRows(MessageFormatsRegistry &registry)
{
  if (registry.defaultsSet)
    return;
  registry.defaultsSet = true;
  registry.rows[NMTFormatItem] = {NetworkMessageMsgFormatItem::CreateFormat, NMCCreate,
                                  NetworkMessageMsgFormatItem::BindFormat, NewFormatItemMessage};
  registry.rows[NMTFormat] = {NetworkMessageMsgFormat::CreateFormat, NMCCreate, NetworkMessageMsgFormat::BindFormat,
                              NewFormatMessage};
  registry.rows[NMTMessages] = {nullptr, NMCCreate, nullptr, NewMessagesMessage};
  registry.rows[NMTLoadedFromSave] = {};
}

const MessageTypeRow EmptyMessageTypeRow;

} // namespace

NetworkMessageFormat &NetworkMessageMsgFormatItem::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  format.AddItem("name", DataString, CompSigned);
  format.Add("specs", DataGenericValue, CompNone);
  return format;
}

void NetworkMessageMsgFormatItem::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("name", &NetworkMessageMsgFormatItem::_name);
  format.Bind("specs", &NetworkMessageMsgFormatItem::_specs);
}

NetworkMessageFormat &NetworkMessageMsgFormat::CreateFormat(int32_t, NetworkMessageFormat &format)
{
  int32_t index = format.AddItem("index", DataInteger, CompUnsigned);
  *format.Specs(index).GetInt() = -1;
  int32_t items = format.AddItem("items", DataObjectArray, CompNone);
  *format.Specs(items).GetObjectRef() = NMTFormatItem;
  return format;
}

void NetworkMessageMsgFormat::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("index", &NetworkMessageMsgFormat::_index);
  format.Bind("items", &NetworkMessageMsgFormat::_items);
}

void NetworkMessageNetworkObject::BindFormat(NetworkMessageFormatBase &format)
{
  format.Bind("objectCreator", &NetworkMessageNetworkObject::_objectCreator);
  format.Bind("objectId", &NetworkMessageNetworkObject::_objectId);
  format.Bind("objectPosition", &NetworkMessageNetworkObject::_objectPosition);
  format.Bind("guaranteed", &NetworkMessageNetworkObject::_guaranteed);
}

NetworkMessage *NetworkMessageNetworkObject::New(int32_t type) { return new NetworkMessageObjectHead(type); }


const char *MessageTypeName(int32_t type)
{
  if (type >= 0 && type < NMTCount && MessageFormatsTypeNames[type])
    return MessageFormatsTypeNames[type];
  // Names of numbers without a class, made once each; other numbers share one buffer.
  static char names[NMTCount][12];
  static char other[24];
  char *buffer = type >= 0 && type < NMTCount ? names[type] : other;
  size_t size = type >= 0 && type < NMTCount ? sizeof names[0] : sizeof other;
  std::snprintf(buffer, size, "Type_%d", int(type));
  return buffer;
}

RefString GetMessageTypeName(int32_t type)
{
  char name[24];
  std::snprintf(name, sizeof name, "Type_%d", int(type));
  return RefString(name);
}

bool HasMessageDataClass(int32_t type) { return type >= 0 && type < NMTCount && MessageFormatsTypeNames[type]; }

bool InstallMessageType(int32_t type, const MessageTypeRow &row)
{
  MessageFormatsRegistry &registry = MessageFormatsRegistryGet();
  MessageFormatsSetOwnRows(registry);
  if (!HasMessageDataClass(type) || type == NMTMessages || type == NMTLoadedFromSave)
  {
    LogLine("Message type %d cannot be installed", int(type));
    return false;
  }
  if (registry.built > 0)
  {
    LogLine("Message type %s installed after the formats were built", MessageTypeName(type));
    return false;
  }
  registry.rows[type] = row;
  return true;
}

const MessageTypeRow &GetMessageTypeRow(int32_t type)
{
  MessageFormatsRegistry &registry = MessageFormatsRegistryGet();
  MessageFormatsSetOwnRows(registry);
  if (type < 0 || type >= NMTCount)
    return EmptyMessageTypeRow;
  return registry.rows[type];
}

bool BuildMessageFormats()
{
  MessageFormatsRegistry &registry = MessageFormatsRegistryGet();
  if (registry.built > 0)
    return registry.bindOk;
  MessageFormatsSetOwnRows(registry);
  InitNetworkFormatStatics();
  registry.bindOk = true;
  for (int32_t type = 0; type < NMTCount; type++)
  {
    NetworkMessageFormat &format = registry.formats[type];
    format.Clear();
    const MessageTypeRow &row = registry.rows[type];
    if (row.createFormat)
      row.createFormat(row.messageClass, format);
    registry.built++;
    if (row.bindFormat)
      row.bindFormat(format);
    if (format.BindFailed())
    {
      LogLine("Message format of %s cannot be bound to its data class", MessageTypeName(type));
      registry.bindOk = false;
    }
  }
  return registry.bindOk;
}

bool AreMessageFormatsBuilt() { return MessageFormatsRegistryGet().built == NMTCount; }

NetworkMessageFormat *GetMessageFormat(int32_t type)
{
  MessageFormatsRegistry &registry = MessageFormatsRegistryGet();
  if (type < 0 || type >= registry.built)
    return nullptr;
  return &registry.formats[type];
}

void BindReceivedFormat(int32_t type, NetworkMessageFormatBase &format)
{
  const MessageTypeRow &row = GetMessageTypeRow(type);
  if (row.bindFormat)
    row.bindFormat(format);
}

void ReleaseMessageFormats()
{
  MessageFormatsRegistry &registry = MessageFormatsRegistryGet();
  for (int32_t type = 0; type < NMTCount; type++)
    registry.formats[type].Clear();
  registry.built = 0;
}

Ref<NetworkMessage> CreateNetworkMessage(int32_t type)
{
  if (!HasMessageDataClass(type))
  {
    LogLine("Unregistered message type %s", GetMessageTypeName(type).Text());
    return Ref<NetworkMessage>();
  }
  const MessageTypeRow &row = GetMessageTypeRow(type);
  if (row.createMessage)
    return Ref<NetworkMessage>(row.createMessage(type));
  return Ref<NetworkMessage>(new NetworkMessageUnbound(type));
}

bool InstallHeadMessageTypes(const MessageTypeClass *rows, int32_t count, CreateFormatFunction createFormat)
{
  bool ok = true;
  for (int32_t i = 0; i < count; i++)
    ok &= InstallMessageType(rows[i].type, {createFormat, rows[i].messageClass, NetworkMessageNetworkObject::BindFormat,
                                            NetworkMessageNetworkObject::New});
  return ok;
}
