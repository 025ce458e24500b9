// A player's life on the server: the transport's new connection becomes a record with the
// formats, its Player message and the connecting notices; a completed login becomes an
// identity; the client states it reports are followed; and its leaving removes every trace
// of it (record, identity, role and votes).
#include "network/NetworkServerComponent.h"

#include "config/ParamArrayValue.h"
#include "config/stringtable/Stringtable.h"
#include "core/AppFrameFunctions.h"
#include "core/CheckedFormat.h"
#include "core/StringFunctions.h"
#include "files/FileOnDisk.h"
#include "files/ModFolders.h"
#include "files/QIFileServerFunctions.h"
#include "network/CustomFiles.h"
#include "network/NetworkClient.h"
#include "network/NetworkHelpers.h"
#include "network/NetworkManager.h"
#include "network/formats/MissionMessages.h"
#include "network/formats/SessionMessages.h"
#include "network/formats/SignatureMessages.h"
#include "network/transport/NetTranspServer.h"
#include "ui/chat/ChatList.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace NetworkServerConnectionsFile
{

// The periodic checks of a player start 40 s after it connects, plus up to 40 s more.
constexpr uint32_t FirstCheckDelayMs = 40000;
// A name is made unique with at most this many tries ("name (2)" to "name (n)").
constexpr int32_t MaxNameTries = 1000;
// The data-signature question of the first login check, and its answer time.
constexpr int32_t InitialSignatureIndex = 20670;
constexpr uint32_t SignatureAnswerMs = 90000;
// Integrity questions about the config's "CheckFiles" ask for the file content (kind 2).
constexpr int32_t IntegrityKindFileContent = 2;
// The client version whose files are checked; any other is reported as modified.
constexpr int32_t CheckedClientVersion = 110;
// Network command of the milliseconds since play began, sent to a player logging in.
constexpr int32_t CommandPlayingTime = 13;
// Create-message types of the five passes of a late joiner: AI centers, groups, subgroups,
// then brains, units and agents; commands are not replayed.
constexpr int32_t TypeCenter = 76, TypeGroup = 78, TypeSubgroup = 81;
constexpr int32_t TypeBrain = 83, TypeUnit = 85, TypeAgent = 87, TypeCommand = 89;
// Updates of this type (client information) are not replayed.
constexpr int32_t TypeClientInfo = 232;

// A uniform draw in [0, 1) from the global generator.
float UnitRandom() { return float(rand()) / (float(RAND_MAX) + 1.0f); }

// now + 40000 + r x 40000 ms, rounded to whole milliseconds.
uint32_t FirstCheckTime(uint32_t now)
{
  return now + FirstCheckDelayMs + uint32_t(std::lround(double(UnitRandom()) * double(FirstCheckDelayMs)));
}

// A localized message of one key and plain texts.
AutoArray<LocalizedString> Localized(const char *key, const RefString *texts, int32_t count)
{
  AutoArray<LocalizedString> message;
  message.Add(LocalizedString{RefString(key), 1});
  for (int32_t i = 0; i < count; i++)
    message.Add(LocalizedString{texts[i], 0});
  return message;
}

// The server's own client sends the localized line to everybody.
void SendLocalizedChat(NetworkServer &server, const AutoArray<LocalizedString> &message)
{
  if (NetworkManager *manager = server.GetManager())
    manager->LocalizedChatFromName(0, RefString(""), nullptr, message);
}

// The text of a localized message in the server's language: the key's table text with each
// "%s" filled by the texts, which never act as formats themselves.
RefString LocalizedText(const char *key, const RefString *texts, int32_t count)
{
  constexpr int32_t MaxArgs = 4;
  CheckedFormatArg args[MaxArgs];
  if (count > MaxArgs)
    count = MaxArgs;
  for (int32_t i = 0; i < count; i++)
    args[i] = CheckedFormatArg(texts[i]);
  return FormatCheckedString(LocalizeStringKey(key).Text(), args, count);
}

} // namespace NetworkServerConnectionsFile

void NetworkServer::CreatePlayerCallback(int32_t id, bool flagA, uint8_t flagB, const char *name, const char *modList,
                                         uint32_t address, void *context)
{
  if (!context)
    return;
  NetworkServer &server = *static_cast<NetworkServer *>(context);
  // The ids below 20 are the component's own (1 the server, 2 its in-process client); a
  // remote connection never holds one.
  if (id < FirstRemotePlayerId)
  {
    LogLine("Server: connection with the reserved id %d refused", int(id));
    if (server._transport)
      server._transport->KickOff(id, KickReasonReservedId, nullptr);
    return;
  }
  if (!flagA)
    server.CheckModList(id, name, modList);
  server.OnCreatePlayer(id, flagB != 0, name, address);
}

void NetworkServer::DestroyPlayerCallback(int32_t id, void *context)
{
  if (context)
    static_cast<NetworkServer *>(context)->OnPlayerDestroyed(id);
}

void NetworkServer::CheckModList(int32_t, const char *name, const char *modList)
{
  using namespace NetworkServerConnectionsFile;
  RefString ownList = GetModList();
  const char *own = ownList.Text();
  const char *theirs = modList ? modList : "";
  if (StrICmp(own, theirs) == 0)
    return;
  RefString playerName(name ? name : "");
  RefString text = LocalizedText("STR_MP_VALIDERROR_2", &playerName, 1);
  if (*theirs)
  {
    char tail[96];
    std::snprintf(tail, sizeof tail, " - %s", theirs);
    text = text + tail;
  }
  if (NetworkManager *manager = GetManager())
    manager->ChatFromName(0, RefString(""), nullptr, text);
  GetChatList().Add(0, nullptr, text.Text());
  ConsolePrint("%s", text.Text());
}

void NetworkServer::OnCreatePlayer(int32_t id, bool flagB, const char *name, uint32_t)
{
  if (_sessionLocked)
  {
    if (_transport)
      _transport->KickOff(id, KickReasonLocked, nullptr);
    return;
  }
  OnPlayerCreated(id, flagB, name);
}

NetworkServer::NetworkPlayerInfo *NetworkServer::OnPlayerCreated(int32_t id, bool flagB, const char *name)
{
  using namespace NetworkServerConnectionsFile;
  const bool own = id == PlayerLocalClientId;
  RefString reported(name ? name : "");
  if (_dedicated && own)
    reported = RefString("__SERVER__");
  RefString unique = reported;
  for (int32_t counter = 2; counter <= MaxNameTries && IsNameTaken(unique, id); counter++)
  {
    char text[64];
    std::snprintf(text, sizeof text, " (%d)", int(counter));
    unique = reported + text;
  }

  if (NetworkPlayerInfo *existing = FindPlayerInfo(id))
    return existing;
  const uint32_t now = GetSendTick();
  {
    NetworkPlayerInfo &record = _players.Append();
    record._dpnid = record._playerId = id;
    record._creationMark = -1;
    record._clientState = ClientStateCreated;
    record._name = unique;
    record._creationFlag = flagB;
    record._nextRegularCheckTime = FirstCheckTime(now);
    record._nextDeepCheckTime = FirstCheckTime(now);
    record._regularCheckCount = 1;
    record._motdIndex = _dedicated && !own && _motd.Size() > 0 ? 0 : -1;
    record._cameraPosition = Vector3P(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    record._clientInfoTime = INT_MIN + 1;
    record._nextQuestionId = 1;
    record._playingSince = INT_MAX;
  }

  SendFormats(id);
  SetClientState(id, ClientStateConnected);
  if (_verifySignatures && !own)
  {
    for (PublicKey &key : GetAcceptedKeys())
    {
      AcceptedKeyMessage message(&key);
      SendMsg(id, &message, SendGuaranteed);
    }
    AdditionalSignedFilesMessage files(&GetAdditionalSignedFiles());
    SendMsg(id, &files, SendGuaranteed);
  }
  PlayerMessage welcome;
  welcome._player = id;
  welcome._name = unique;
  welcome._server = own && _dedicated;
  if (NetworkManager *manager = GetManager())
  {
    welcome._vonDisabled = manager->IsVoiceDisabled();
    welcome._vonCodecQuality = manager->GetVoiceCodecQuality();
  }
  welcome._sigVerRequired = GetSignatureCheckLevel();
  SendMsg(id, &welcome, SendGuaranteed);
  if (!own)
    SendLocalizedChat(*this, Localized("STR_MP_CONNECTING", &unique, 1));
  if (_dedicated)
  {
    if (own)
      ConsolePrint("%s", LocalizeStringKey("STR_DS_SERVER_IDENTITY_CREATED").Text());
    else
      ConsolePrint("%s", LocalizedText("STR_DS_PLAYER_CONNECTING", &unique, 1).Text());
  }
  // The transport makes room for the players the session now takes (and the server's own
  // client); the matchmaking service hears of the change.
  SetPlayerLimit(GetPlayerLimit());
  OnGameStateChanged();
  return FindPlayerInfo(id);
}

bool NetworkServer::IsNameTaken(const RefString &name, int32_t except) const
{
  for (const NetworkPlayerInfo &record : _players)
    if (record._dpnid != except && StrICmp(record._name.Text(), name.Text()) == 0)
      return true;
  return false;
}

void NetworkServer::SetSessionLocked(uint8_t locked)
{
  if (locked == _sessionLocked)
    return;
  _sessionLocked = locked;
  UpdatePasswordRequired();
  OnGameStateChanged();
}

void NetworkServer::OnPlayerDestroyed(int32_t id)
{
  using namespace NetworkServerConnectionsFile;
  if (id == PlayerLocalClientId)
  {
    LogLine("%s", "Not implemented.");
    return;
  }
  const PlayerIdentity *leaving = FindIdentity(id);
  RefString adminName = leaving ? leaving->_name : RefString();
  // What the record holds is copied before the record goes.
  NetworkId person;
  if (NetworkPlayerInfo *record = FindPlayerInfo(id))
  {
    RefString name = record->_name;
    person = record->_personId;
    if (adminName.IsEmpty())
      adminName = name;
    GetChatList().Add(0, nullptr, LocalizedText("STR_MP_DISCONNECT", &name, 1).Text());
    SendLocalizedChat(*this, Localized("STR_MP_DISCONNECT", &name, 1));
    if (_dedicated)
      ConsolePrint("%s", LocalizedText("STR_DS_PLAYER_DISCONNECTED", &name, 1).Text());
    RemovePlayerRecord(id);
    const bool onlyOwn = _players.Size() == 1 && _players[0]._dpnid == PlayerLocalClientId;
    if (_players.Size() == 0 || onlyOwn)
    {
      // Numbering starts again, above the numbers still held (the server's own client's):
      // two players never share a number, which also makes their objects' ids.
      _nextPlayerNumber = LowestFreePlayerNumber(id);
      _votings.Clear();
    }
  }
  // The objects the player owned pass to the server's own client.
  CleanupPlayer(id, person.creator, person.id);
  _votings.WithdrawVotes(id);

  PlayerRoles &roles = GetPlayerRoles();
  for (int32_t i = 0; i < roles.Size(); i++)
    if (roles[i]._player == id)
    {
      roles[i]._player = PlayerRoleNoPlayer;
      SendRoleUpdate(i);
      break;
    }

  AutoArray<PlayerIdentity> &identities = GetIdentities();
  for (int32_t i = 0; i < identities.Size(); i++)
    if (identities[i]._dpnid == id)
    {
      RunEventScript(EventUserDisconnected, identities[i]._playerid);
      if (const NetworkPlayerInfo *still = FindPlayerInfo(id))
        LogLine("Server error: identity deleted, player info still exist (%s, id %d)", still->_name.Text(), int(id));
      Ref<SquadIdentity> squad = identities[i]._squad;
      identities.Delete(i, 1);
      RemoveUnusedSquad(squad.GetRef());
      break;
    }
  LogoutMessage logout;
  logout._dpnid = id;
  AutoArray<int32_t> remaining;
  for (const PlayerIdentity &identity : GetIdentities())
    remaining.Add(identity._dpnid);
  if (_dedicated && !FindIdentity(PlayerLocalClientId) && FindPlayerInfo(PlayerLocalClientId))
    remaining.Add(PlayerLocalClientId);
  for (int32_t to : remaining)
    SendMsg(to, &logout, SendGuaranteed);

  OnGameStateChanged();
  if (_dedicated && id == _gameMaster)
  {
    ConsolePrint("%s", LocalizedText("STR_DS_ADMIN_LOGGED_OUT", &adminName, 1).Text());
    _gameMaster = NoAdministrator;
    SetSessionLocked(0);
    _debugOutputs.Resize(0);
  }
  _peerToPeer.RemovePlayer(id);
}

int32_t NetworkServer::LowestFreePlayerNumber(int32_t leaving) const
{
  int32_t next = 2;
  for (const PlayerIdentity &identity : GetIdentities())
    if (identity._dpnid != leaving && identity._playerid >= next)
      next = identity._playerid + 1;
  if (NetworkManager *manager = GetManager())
    if (NetworkClient *client = manager->GetClient(); client && client->GetCreatorNumber() >= next)
      next = client->GetCreatorNumber() + 1;
  return next;
}

void NetworkServer::RemovePlayerRecord(int32_t id)
{
  for (int32_t i = 0; i < _pendingIdentities.Size(); i++)
    if (_pendingIdentities[i]->_identity._dpnid == id)
    {
      if (i == 0)
        _pendingHeadTimed = false;
      _pendingIdentities.Delete(i, 1);
      break;
    }
  for (int32_t i = 0; i < _players.Size(); i++)
    if (_players[i]._dpnid == id)
    {
      _players.Delete(i, 1);
      return;
    }
}

void NetworkServer::RemoveUnusedSquad(SquadIdentity *squad)
{
  if (!squad)
    return;
  for (const PlayerIdentity &identity : GetIdentities())
    if (identity._squad.GetRef() == squad)
      return;
  AutoArray<Ref<SquadIdentity>> &squads = GetSquads();
  for (int32_t i = 0; i < squads.Size(); i++)
    if (squads[i].GetRef() == squad)
    {
      squads.Delete(i, 1);
      return;
    }
}

void NetworkServer::FinishLogin(const PlayerIdentity &accepted, SquadIdentity *squad)
{
  using namespace NetworkServerConnectionsFile;
  const int32_t player = accepted._dpnid;
  const bool own = player == PlayerLocalClientId;
  RefString name;
  {
    const NetworkPlayerInfo *record = FindPlayerInfo(player);
    if (!record)
    {
      LogLine("Server: login of player %d without a record dropped", int(player));
      return;
    }
    name = record->_name;
  }
  PlayerIdentity identity = accepted;
  identity._playerid = TakePlayerNumber();
  identity._name = name;
  identity._clientState = ClientStateConnected;
  identity.SetStartingConnectionFigures();
  const int32_t version = identity._version;
  const RefString idText = identity._id;
  GetIdentities().Add(identity);
  if (!own && _verifySignatures)
  {
    DataSignatureAskMessage ask;
    ask._index = -1;
    ask._level = 0;
    SendMsg(player, &ask, SendGuaranteed);
    AskDataSignatures(player);
  }

  if (squad)
  {
    GetSquads().Add(Ref<SquadIdentity>(squad));
    for (const PlayerIdentity &other : GetIdentities())
      if (other._dpnid != player)
        SendMsg(other._dpnid, squad, SendGuaranteed);
    if (_dedicated && !FindIdentity(PlayerLocalClientId) && FindPlayerInfo(PlayerLocalClientId) && !own)
      SendMsg(PlayerLocalClientId, squad, SendGuaranteed);
  }

  // The squads' pictures, then the squads themselves, to the new player. A nick or picture
  // that is not one safe name component never becomes a path.
  for (const Ref<SquadIdentity> &known : GetSquads())
  {
    if (!IsSafeSquadName(known->_nick.Text()) || !IsSafeSquadName(known->_picture.Text()))
      continue;
    RefString tail = known->_nick + "\\" + known->_picture;
    RefString source = GetNetworkTmpDir() + "\\squads\\" + tail;
    GFileServerFunctions->FlushReadHandle(source.Text());
    if (FileExistsOnDisk(source.Text()))
      TransferFile(player, (RefString("$\\squads\\") + tail).Text(), source.Text());
  }
  for (const Ref<SquadIdentity> &known : GetSquads())
    SendMsg(player, known.GetRef(), SendGuaranteed);

  DeleteCustomFilesMessage deleted;
  for (const PlayerIdentity &other : GetIdentities())
    if (other._dpnid != player)
      deleted._list.Add(other._name);
  if (deleted._list.Size() > 0)
    SendMsg(player, &deleted, SendGuaranteed);

  // Walk the ids: the identities may move while files are sent.
  AutoArray<int32_t> others;
  for (const PlayerIdentity &other : GetIdentities())
    if (other._dpnid != player)
      others.Add(other._dpnid);
  for (int32_t otherId : others)
  {
    PlayerIdentity *other = FindIdentity(otherId);
    if (!other)
      continue;
    if (StrICmp(other->_face.Text(), "custom") == 0)
      SendPlayerFace(*this, player, other->_name);
    SendPlayerSounds(*this, player, other->_name);
    SendMsg(player, other, SendGuaranteed);
  }
  AutoArray<int32_t> everybody = others;
  everybody.Add(player);
  if (_dedicated && !own && !FindIdentity(PlayerLocalClientId) && FindPlayerInfo(PlayerLocalClientId))
    everybody.Add(PlayerLocalClientId);
  for (int32_t to : everybody)
    if (PlayerIdentity *added = FindIdentity(player))
      SendMsg(to, added, SendGuaranteed);

  ServerStateMessage state;
  state._serverState = _serverState;
  SendMsg(player, &state, SendGuaranteed);

  if (!own)
  {
    GetChatList().Add(0, nullptr, LocalizedText("STR_MP_CONNECT", &name, 1).Text());
    SendLocalizedChat(*this, Localized("STR_MP_CONNECT", &name, 1));
    if (_dedicated)
    {
      RefString texts[2] = {name, idText};
      ConsolePrint("%s", LocalizedText("STR_DS_PLAYER_CONNECTED", texts, 2).Text());
    }
    if (version == CheckedClientVersion)
      AskInitialFileChecks(player);
    else
    {
      char text[32];
      if (version == 0)
        std::snprintf(text, sizeof text, "?.??");
      else
        std::snprintf(text, sizeof text, "%d.%02d", int(version / 100), int(version % 100));
      ReportInvalidData(player, 0, text, true);
    }
  }
  OnGameStateChanged();
  if (const PlayerIdentity *added = FindIdentity(player))
    RunEventScript(EventUserConnected, added->_playerid);
}

void NetworkServer::AskInitialFileChecks(int32_t player)
{
  using namespace NetworkServerConnectionsFile;
  ParamEntryHandle files = _config.FindEntry("CheckFiles");
  if (!files || !files->IsArray())
    return;
  for (int32_t i = 0; i < files->GetSize(); i++)
  {
    NetworkPlayerInfo *record = FindPlayerInfo(player);
    if (!record)
      return;
    IntegrityQuestionMessage question;
    question._id = record->_nextQuestionId++;
    question._type = IntegrityKindFileContent;
    question._name = (*files)[i].GetValue();
    question._offset = 0;
    question._size = INT_MAX;
    SendMsg(player, &question, SendGuaranteed);
  }
}

void NetworkServer::AskDataSignatures(int32_t player)
{
  using namespace NetworkServerConnectionsFile;
  NetworkPlayerInfo *record = FindPlayerInfo(player);
  if (!record)
    return;
  record->_initialSignatureCheckPending = true;
  record->_dataSignatureChecks.Add({InitialSignatureIndex, GetSendTick() + SignatureAnswerMs});
  DataSignatureAskMessage ask;
  ask._index = InitialSignatureIndex;
  ask._level = 0;
  SendMsg(player, &ask, SendGuaranteed);
}

void NetworkServer::OnClientStateChanged(int32_t id, int32_t state)
{
  using namespace NetworkServerConnectionsFile;
  NetworkPlayerInfo *record = FindPlayerInfo(id);
  if (!record)
    return;
  const int32_t previous = record->_clientState;
  // A late ROLE ASSIGNED (the client has loaded the game already) changes nothing.
  if (previous == state || (state == ClientStateRoleAssigned && previous > ClientStateRoleAssigned))
    return;
  record->_clientState = state;
  if (PlayerIdentity *identity = FindIdentity(id))
    identity->_clientState = state;
  PlayerClientStateMessage other;
  other._dpnid = id;
  other._clientState = state;
  for (int32_t i = 0; i < _players.Size(); i++)
  {
    int32_t to = _players[i]._dpnid;
    if (to != id && _players[i]._clientState > ClientStateCreated)
      SendMsg(to, &other, SendGuaranteed);
  }
  // record may move from here on: it is looked up again where needed.
  switch (state)
  {
  case ClientStateLoggedIn:
    if (_serverState > ServerStateEditingMission)
    {
      SendMissionParams(id, false);
      if (NetworkPlayerInfo *again = FindPlayerInfo(id))
      {
        again->_missionFileSent = false;
        again->_missionCacheSent = _missionName.IsEmpty();
      }
    }
    if (_serverState == ServerStatePlaying)
      SendPlayingTime(id);
    break;
  case ClientStateMissionAsked:
    if (id == PlayerLocalClientId && _dedicated)
      break;
    if (_serverState > ServerStateSendingMission)
      if (const NetworkPlayerInfo *again = FindPlayerInfo(id))
        CleanupPlayer(id, again->_personId.creator, again->_personId.id);
    if (_serverState < ServerStateAssigningRoles || previous > ClientStateMissionSelected || FindPlayerRole(id))
      break;
    if (const NetworkPlayerInfo *again = FindPlayerInfo(id))
    {
      int32_t index = ChooseRole(again->_name, id);
      if (index >= 0 && index < GetPlayerRoles().Size())
      {
        GetPlayerRoles()[index]._player = id;
        SendRoleUpdate(index);
      }
    }
    break;
  case ClientStateRoleAssigned:
    if (_serverState > ServerStateSendingMission)
      SendGameInProgress(id);
    break;
  case ClientStateMissionReceived:
    if (id == PlayerLocalClientId && _serverState <= ServerStateSendingMission)
      SetServerState(ServerStateLoadingGame);
    break;
  case ClientStateGameLoaded:
    if (id == PlayerLocalClientId && _serverState <= ServerStateLoadingGame)
      SetServerState(ServerStateBriefing);
    if (NetworkPlayerInfo *again = FindPlayerInfo(id); again && again->_pendingClientNotify &&
                                                      _serverState <= ServerStateBriefing)
      again->_pendingClientNotify = false;
    break;
  case ClientStateBriefingRead:
    if (NetworkPlayerInfo *again = FindPlayerInfo(id))
    {
      again->_pendingClientNotify = false;
      if (again->_signatureDeadline == 0 && (again->_signedFilesCount < 0 || !again->_dataVerified))
        again->_signatureDeadline = GetSendTick() + 10000;
      again->_playingSince = GetGlobalNetworkTime();
    }
    break;
  case ClientStateGameFinished:
    if (_serverState == ServerStatePlaying)
      if (const NetworkPlayerInfo *again = FindPlayerInfo(id))
        CleanupPlayer(id, again->_personId.creator, again->_personId.id);
    break;
  default:
    break;
  }
}

void NetworkServer::SendPlayingTime(int32_t player)
{
  using namespace NetworkServerConnectionsFile;
  Ref<NetworkMessage> created = CreateNetworkMessage(NMTNetworkCommand);
  auto *command = dynamic_cast<NetworkMessageNetworkCommand *>(created.GetRef());
  if (!command)
    return;
  command->_time = GetGlobalNetworkTime();
  command->_type = CommandPlayingTime;
  // The milliseconds since play began, as a 32-bit little-endian number.
  uint32_t elapsed = uint32_t(GetNetworkTime());
  command->_content.Resize(4);
  for (int32_t i = 0; i < 4; i++)
    command->_content[i] = uint8_t(elapsed >> (8 * i));
  SendMessageData(player, command, NMTNetworkCommand, SendGuaranteed);
}

void NetworkServer::SendGameInProgress(int32_t player)
{
  using namespace NetworkServerConnectionsFile;
  if (NetworkPlayerInfo *record = FindPlayerInfo(player))
    record->_lateJoinSynced = true;
  MissionStatsMessage stats;
  stats._toCreate = _objectInfos.Size();
  SendMsg(player, &stats, SendGuaranteed);
  // Creations in five passes: everything but the AI structure, then centers, groups,
  // subgroups, and last brains, units and agents; commands are never replayed.
  auto sendCreations = [&](auto wanted) {
    for (int32_t i = 0; i < _objectInfos.Size(); i++)
    {
      Ref<NetworkObjectInfo> info = _objectInfos[i];
      if (info->_createMessage && wanted(info->_createType))
        SendMessageData(player, info->_createMessage.GetRef(), info->_createType, SendGuaranteed);
    }
  };
  sendCreations([](int32_t type) {
    return type != TypeCenter && type != TypeGroup && type != TypeSubgroup && type != TypeBrain && type != TypeUnit &&
           type != TypeAgent && type != TypeCommand;
  });
  sendCreations([](int32_t type) { return type == TypeCenter; });
  sendCreations([](int32_t type) { return type == TypeGroup; });
  sendCreations([](int32_t type) { return type == TypeSubgroup; });
  sendCreations([](int32_t type) { return type == TypeBrain || type == TypeUnit || type == TypeAgent; });
  for (int32_t i = 0; i < _objectInfos.Size(); i++)
  {
    Ref<NetworkObjectInfo> info = _objectInfos[i];
    for (const NetworkCurrentMessage &current : info->_current)
      if (current._message && current._type >= 0 && current._type != TypeClientInfo)
        SendMessageData(player, current._message.GetRef(), current._type, SendGuaranteed);
  }
  for (int32_t i = 0; i < _initMessages.Size(); i++)
  {
    Ref<NetworkMessage> message = _initMessages[i];
    if (message)
      SendMessageData(player, message.GetRef(), message->GetMessageType(), SendGuaranteed);
  }
  if (NetworkPlayerInfo *record = FindPlayerInfo(player))
    record->_pendingClientNotify = true;
  SetClientState(player, ClientStateGameLoaded);
  // While the game loads or is briefed the player is placed in its unit at once (by the
  // server's own client); from PLAYING on that waits for its BRIEFING READ.
  if (_serverState == ServerStateLoadingGame || _serverState == ServerStateBriefing)
    if (NetworkPlayerInfo *record = FindPlayerInfo(player))
      record->_pendingClientNotify = false;
}
