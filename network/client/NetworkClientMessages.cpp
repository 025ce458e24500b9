// The client's message handler: the frame around every decoded message (the server-state
// gate, the format check, the report of types without a handling) and the handlings a
// joining client needs: the formats and the player record with the login, the server's
// and the own state, the other players' identities, the mission header, roles, parameters
// and files, the server's times, time-out, administrator and vote state, and chat.
// Stand-in: the rows of replicated objects, groups, requests, variables, radio, voice and
// signatures are accepted without effect; the mission header checks no addons and sets no
// difficulty; the Player message sends no custom face or sounds; no chat sound plays.
#include "network/NetworkClient.h"

#include "config/stringtable/Stringtable.h"
#include "core/AppFrameFunctions.h"
#include "core/CheckedFormat.h"
#include "core/TimeFunctions.h"
#include "core/UnixPath.h"
#include "network/NetworkHelpers.h"
#include "network/NetworkManager.h"
#include "network/NetworkManagerMessages.h"
#include "network/formats/ChatMessages.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/SessionMessages.h"
#include "network/transport/NetTranspClient.h"
#include "ui/chat/ChatList.h"

namespace NetworkClientMessagesFile
{
// The most characters of a chat line a client keeps.
constexpr int32_t MaxChatLength = 150;
// The most arguments a localized chat line's format takes.
constexpr int32_t MaxLocalizedArgs = 16;
// What the client announces of itself at login.
constexpr const char *OwnIdentityId = "999";

// Message types without a handling of their own: they reach the report of unhandled types.
// Every other type up to 240 has a row (rows of parts not built yet accept the message
// without effect); every type above 240 is unhandled.
constexpr int32_t UnhandledTypes[] = {0,   3,   19,  21,  23,  80,  83,  110, 111, 117, 145, 146,
                                      156, 157, 160, 161, 165, 166, 167, 181, 187, 188, 193, 194,
                                      195, 196, 197, 211, 212, 214, 224, 226, 229, 230, 231, 238};
constexpr int32_t LastTableType = 240;

bool HasHandling(int32_t type)
{
  if (type < 0 || type > LastTableType)
    return false;
  for (int32_t unhandled : UnhandledTypes)
    if (unhandled == type)
      return false;
  return true;
}

// Reads a received message into its message object; false when it is of another class.
bool Read(NetworkClient &client, NetworkSimpleObject &object, NetworkMessage &message, int32_t messageClass = 0)
{
  int32_t result = client.ReceiveMsg(object, message, messageClass);
  return result == 0 || result == 1;
}

// The text of a localized string: a string-table key (kind 1) looked up, else the text.
RefString Localized(const LocalizedString &text)
{
  if (text.kind != 1)
    return text.text;
  RefString found = FindStringKey(text.text.Text());
  return found.GetLength() > 0 ? found : text.text;
}

// The first MaxChatLength characters of text; a UTF-8 sequence is never cut in two.
RefString CutChatText(const RefString &text)
{
  if (text.GetLength() <= MaxChatLength)
    return text;
  int32_t length = MaxChatLength;
  const char *bytes = text.Text();
  while (length > 0 && (uint8_t(bytes[length]) & 0xC0) == 0x80)
    length--;
  return RefString::FromChars(bytes, length);
}
} // namespace NetworkClientMessagesFile

void NetworkClient::OnMessage(int32_t from, NetworkMessage *message, int32_t type)
{
  // A client told to disconnect, or that heard the server state "NONE", stays deaf.
  if (_serverState == 0 || !message)
    return;
  if (!GetFormat(type))
  {
    ReportLine("Client: Bad message %d(%s) format", int(type), GetMessageTypeName(type).Text());
    return;
  }
  if (HandleMessage(from, message, type) && type != NMTFormat)
    OnReceived(from, message, type);
}

bool NetworkClient::HandleMessage(int32_t from, NetworkMessage *message, int32_t type)
{
  using namespace NetworkClientMessagesFile;
  switch (type)
  {
  case NMTFormat:
    if (auto *format = dynamic_cast<NetworkMessageMsgFormat *>(message))
      ReceiveFormat(*format);
    return true;
  case NMTPlayer: OnPlayerMessage(message); return true;
  case NMTServerState:
  {
    ServerStateMessage state;
    if (Read(*this, state, *message))
      OnServerStateChanged(state._serverState);
    return true;
  }
  case NMTClientState:
  {
    ClientStateMessage state;
    if (Read(*this, state, *message))
      OnClientStateChanged(state._clientState);
    return true;
  }
  case NMTPlayerClientState:
  {
    PlayerClientStateMessage state;
    if (Read(*this, state, *message))
      if (PlayerIdentity *identity = FindIdentity(state._dpnid))
        identity->_clientState = state._clientState;
    return true;
  }
  case NMTLogin: OnLoginMessage(message); return true;
  case NMTLogout:
  {
    LogoutMessage logout;
    if (!Read(*this, logout, *message))
      return true;
    AutoArray<PlayerIdentity> &identities = GetIdentities();
    for (int32_t i = 0; i < identities.Size(); i++)
      if (identities[i]._dpnid == logout._dpnid)
      {
        identities.Delete(i, 1);
        break;
      }
    return true;
  }
  case NMTPlayerUpdate:
    // The statistics of the identity the message names.
    if (auto *update = dynamic_cast<NetworkMessagePlayerUpdate *>(message))
      if (PlayerIdentity *identity = FindIdentity(update->_dpnid))
        Read(*this, *identity, *message, NMCUpdatePosition);
    return true;
  case NetworkMessageRemoteMuteList::MessageType: Read(*this, _remoteMuteList, *message); return true;
  case NMTVotingMissionProgress: Read(*this, _votingProgress, *message); return true;
  case NMTServerTimeout:
  {
    ServerTimeoutMessage timeout;
    if (Read(*this, timeout, *message))
      _serverTimeout = timeout._timeout;
    return true;
  }
  case NMTDisconnect:
  {
    DisconnectMessage disconnect;
    if (!Read(*this, disconnect, *message))
      return true;
    GetChatList().Add(0, nullptr, disconnect._message.Text());
    WarningMessage("%s", disconnect._message.Text());
    Close();
    _clientState = ClientStateNone;
    _serverState = 0;
    return true;
  }
  case NMTServerTime:
  {
    ServerTimeMessage time;
    if (!Read(*this, time, *message))
      return true;
    _serverTime = time._time;
    _estimatedEndServerTime = time._endTime;
    // The offset is kept on the client's own millisecond clock, which the estimate reads.
    _serverTimeOffset = int32_t(GetTickCountMs() - uint32_t(time._time));
    return true;
  }
  case NMTServerAdmin:
  {
    ServerAdminMessage admin;
    if (!Read(*this, admin, *message))
      return true;
    _serverAdmin = admin._admin;
    _gameMasterValue = admin._gameMaster;
    _adminRights._gameMaster = admin._gameMaster == 1;
    return true;
  }
  case NMTMissionHeader: return OnMissionHeader(message);
  case NMTPlayerRole: OnPlayerRoleMessage(message); return true;
  case NMTTransferFile: OnTransferFile(from, message, false); return true;
  case NMTTransferMissionFile: OnTransferFile(from, message, true); return true;
  case NetworkMessageMissionParams::MessageType: OnMissionParams(message); return true;
  case NMTMissionStats:
  {
    MissionStatsMessage stats;
    if (Read(*this, stats, *message))
      _loadProgress.SetTotals(stats._toCreate, stats._toUpdate);
    return true;
  }
  case NMTPlayerRoleUpdate:
  {
    PlayerRoleUpdateMessage update;
    if (!Read(*this, update, *message))
      return true;
    PlayerRoles &roles = GetPlayerRoles();
    if (update._index >= 0 && update._index < roles.Size())
    {
      roles[update._index]._player = update._player;
      roles[update._index]._lifeState = update._lifeState;
    }
    return true;
  }
  case NMTChat: OnChatMessage(message); return true;
  case NMTLocalizedChat: OnLocalizedChatMessage(message); return true;
  default:
    if (!HasHandling(type))
      ReportLine("Client: Unhandled user message %s", GetMessageTypeName(type).Text());
    return true;
  }
}

void NetworkClient::OnPlayerMessage(NetworkMessage *message)
{
  PlayerMessage player;
  if (!NetworkClientMessagesFile::Read(*this, player, *message))
    return;
  _playerId = player._player;
  // The server's own client needs no login.
  if (player._server)
    return;
  _signatureLevel = player._sigVerRequired;
  if (NetworkManager *manager = GetManager())
  {
    manager->_voiceCodecQuality = player._vonCodecQuality;
    manager->_voiceDisabled = player._vonDisabled;
  }
  PlayerIdentity identity;
  identity._dpnid = _playerId;
  identity._id = RefString(NetworkClientMessagesFile::OwnIdentityId);
  identity._name = player._name;
  identity._pitch = 1.0f;
  identity._version = NetworkProgramVersion;
  identity.SetStartingConnectionFigures();
  SendMsg(PlayerServerId, &identity, SendGuaranteed);
}

void NetworkClient::OnLoginMessage(NetworkMessage *message)
{
  PlayerIdentity identity;
  if (!NetworkClientMessagesFile::Read(*this, identity, *message))
    return;
  if (identity._squadURL.GetLength() > 0)
    identity._squad = FindSquad(identity._squadURL);
  int32_t dpnid = identity._dpnid;
  int32_t playerid = identity._playerid;
  GetIdentities().Append() = identity;
  if (dpnid != _playerId)
    return;
  _profilePlayerId = playerid;
  SetClientState(ClientStateLoggedIn);
}

bool NetworkClient::OnMissionHeader(NetworkMessage *message)
{
  MissionHeader header;
  if (!NetworkClientMessagesFile::Read(*this, header, *message))
    return true;
  header._fileDir = ResolveFolder(header._fileDir);
  // The folder and the name become a file path here: only a safe relative path is taken.
  RefString path = header._fileDir + header._fileName;
  if (path.GetLength() > 0 && !IsSafeContentPath(path.Text()))
  {
    ReportLine("Client: mission file path %s refused", path.Text());
    return false;
  }
  _missionHeader = header;
  if (header._updateOnly)
    return true;
  GetPlayerRoles().Resize(0);
  if (header._noCopy || _local)
    _missionFileValid = true;
  else
    _missionFileValid =
        CheckMissionBank(path) || CheckMissionBank(RefString(GetMissionCacheFolder()) + header._fileName);
  SetClientState(ClientStateMissionSelected);
  return true;
}

void NetworkClient::OnPlayerRoleMessage(NetworkMessage *message)
{
  auto *data = dynamic_cast<NetworkMessagePlayerRole *>(message);
  if (!data || data->_index < 0)
    return;
  if (data->_index > MaxRoleIndex)
  {
    ReportLine("Client: role index %d refused", int(data->_index));
    return;
  }
  PlayerRoles &roles = GetPlayerRoles();
  if (roles.Size() <= data->_index)
    roles.Resize(data->_index + 1);
  NetworkClientMessagesFile::Read(*this, roles[data->_index], *message);
}

void NetworkClient::OnTransferFile(int32_t from, NetworkMessage *message, bool mission)
{
  TransferFileMessage segment;
  if (!NetworkClientMessagesFile::Read(*this, segment, *message))
    return;
  segment._path = ResolveFolder(segment._path);
  if (!mission)
  {
    ReceiveFileSegment(from, segment);
    return;
  }
  int32_t result = ReceiveMissionFileSegment(from, segment, _missionHeader._island.Text());
  if (result > 0)
    _missionFileValid = true;
  if (result >= 0)
    return;
  RefString text;
  if (const PlayerIdentity *own = FindIdentity(_playerId))
  {
    CheckedFormatArg name(own->_name);
    text = FormatCheckedString(FindStringKey("STR_MP_VALIDERROR_2").Text(), &name, 1) + " - " + segment._path;
  }
  DisconnectWithMessage(text);
}

void NetworkClient::OnMissionParams(NetworkMessage *message)
{
  MissionParamsMessage params;
  if (!NetworkClientMessagesFile::Read(*this, params, *message))
    return;
  StoreMissionParams(params._param1, params._param2, params._paramsArray);
  if (params._updateOnly)
    return;
  AskMissionFileMessage ask;
  ask._valid = _missionFileValid;
  SendToServerGuaranteed(&ask);
  SetClientState(ClientStateMissionAsked);
}

void NetworkClient::OnChatMessage(NetworkMessage *message)
{
  ChatMessage chat;
  if (!NetworkClientMessagesFile::Read(*this, chat, *message))
    return;
  RefString text = NetworkClientMessagesFile::CutChatText(chat._text);
  GetChatList().Add(chat._channel, chat._name.Text(), text.Text());
}

void NetworkClient::OnLocalizedChatMessage(NetworkMessage *message)
{
  using namespace NetworkClientMessagesFile;
  LocalizedChatMessage chat;
  if (!Read(*this, chat, *message))
    return;
  RefString text;
  if (chat._args.Size() == 0)
    text = RefString("No localization format string");
  else
  {
    // The first text is the format; the others are its arguments, never formats.
    RefString values[MaxLocalizedArgs];
    CheckedFormatArg args[MaxLocalizedArgs];
    int32_t count = 0;
    for (int32_t i = 1; i < chat._args.Size() && count < MaxLocalizedArgs; i++, count++)
    {
      values[count] = Localized(chat._args[i]);
      args[count] = CheckedFormatArg(values[count]);
    }
    text = FormatCheckedString(Localized(chat._args[0]).Text(), args, count);
  }
  GetChatList().Add(chat._channel, chat._name.Text(), text.Text());
}
