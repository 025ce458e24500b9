#include "network/NetworkClient.h"

#include "ai/AICenter.h"
#include "core/AppFrameFunctions.h"
#include "core/TimeFunctions.h"
#include "core/UnixPath.h"
#include "network/CustomFiles.h"
#include "network/NetworkHelpers.h"
#include "network/NetworkManagerMessages.h"
#include "network/NetworkObject.h"
#include "network/formats/ChatMessages.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/SessionMessages.h"
#include "network/formats/SoundVoiceMessages.h"
#include "ui/chat/ChatList.h"

#include <climits>

namespace NetworkClientSessionFile
{

// Sends a chat-family line of data class Data to the server (guaranteed; urgent outside
// play): the channel, the recipients (null: everybody on it) and the sender's name, with
// what fill adds. False without the server's format or when the send path refused it.
template <class Data, class Fill>
bool SendChat(NetworkClient &client, int32_t type, int32_t channel, const RefString &sender,
              const AutoArray<NetworkId> *units, Fill fill)
{
  if (!client.GetFormat(type))
    return false;
  Ref<NetworkMessage> created = CreateNetworkMessage(type);
  auto *message = dynamic_cast<Data *>(created.GetRef());
  if (!message)
    return false;
  message->_time = GetGlobalNetworkTime();
  message->_channel = channel;
  if (units)
    message->_units = *units;
  message->_name = sender;
  fill(*message);
  return client.SendMessageData(PlayerServerId, message, type, client.GetChatSendFlags() | SendGuaranteed) >= 0;
}
} // namespace NetworkClientSessionFile

void NetworkClient::SetClientState(int32_t state)
{
  _clientState = state;
  if (PlayerIdentity *own = FindIdentity(_playerId))
    own->_clientState = state;
  // Without the server's format there is no link to report to.
  if (state <= ClientStateCreated || !GetFormat(NMTClientState))
    return;
  Ref<NetworkMessage> created = CreateNetworkMessage(NMTClientState);
  auto *made = dynamic_cast<NetworkMessageClientState *>(created.GetRef());
  if (!made)
    return;
  auto &message = *made;
  message._time = GetGlobalNetworkTime();
  message._clientState = state;
  SendMessageData(PlayerServerId, &message, NMTClientState, SendGuaranteed);
}

void NetworkClient::OnClientStateChanged(int32_t state)
{
  using namespace NetworkClientSessionFile;
  int32_t previous = _clientState;
  _clientState = state;
  if (PlayerIdentity *own = FindIdentity(_playerId))
    own->_clientState = state;
  if (state == ClientStateMissionReceived)
  {
    if (previous != ClientStateRoleAssigned)
      LogLine("NetworkClient::OnClientStateChanged state %s, expected %s", GetClientStateName(previous),
              GetClientStateName(ClientStateRoleAssigned));
    // The host's world already holds the mission; a joining client prepares it.
    if (!_local)
      PrepareGame();
  }
}

void NetworkClient::OnServerStateChanged(int32_t state)
{
  using namespace NetworkClientSessionFile;
  _serverState = state;
  _serverTimeout = ServerTimeoutNone;
  switch (state)
  {
  case ServerStateNone: SetClientState(ClientStateNone); break;
  case ServerStateSelectingMission:
  case ServerStateEditingMission:
    if (_clientState > ClientStateLoggedIn)
      SetClientState(ClientStateLoggedIn);
    break;
  case ServerStateAssigningRoles:
    if (_clientState > ClientStateMissionAsked)
      SetClientState(ClientStateMissionAsked);
    break;
  case ServerStateLoadingGame:
    // The dedicated server's own client loads nothing: the mission is the server's.
    if (_local)
      SetClientState(ClientStateMissionReceived);
    break;
  case ServerStateBriefing:
    if (_clientState == ClientStateMissionReceived)
      SetClientState(ClientStateGameLoaded);
    break;
  case ServerStatePlaying:
    if (_clientState == ClientStateGameLoaded || _clientState == ClientStateBriefingShown)
      SetClientState(ClientStateBriefingRead);
    MarkPlayingStart(GetTickCountMs());
    break;
  case ServerStateMissionAborted:
    if (_clientState == ClientStateBriefingRead)
      SetClientState(ClientStateGameFinished);
    break;
  default: break;
  }
  if (state != ServerStateSelectingMission)
    _votingProgress._diff = RefString("");
}

void NetworkClient::DisconnectWithMessage(const RefString &text)
{
  const PlayerIdentity *own = FindIdentity(_playerId);
  GetChatList().Add(0, own ? own->_name.Text() : nullptr, text.Text());
  WarningMessage("%s", text.Text());
  Close();
  _clientState = ClientStateNone;
  _serverState = 0;
}

RefString NetworkClient::ResolveFolder(const RefString &folder)
{
  const char *text = folder.Text();
  if (text[0] != '$')
    return folder;
  // "$" and the separator after it: the rest is relative to the working folder.
  return text[1] ? RefString(text + 2) : RefString("");
}

bool NetworkClient::CheckMissionBank(const RefString &path)
{
  RefString file = path + ".pbo";
  if (!IsSafeContentPath(file.Text()))
    return false;
  const MissionHeader &header = _missionHeader;
  // A file without a status reads as 2147483647 bytes, which no header names.
  int32_t size = GetFileSize(file);
  return header._fileSizeH == 0 && size != INT32_MAX && size == header._fileSizeL &&
         GetFileCRC(file) == uint32_t(header._fileCRC);
}

bool NetworkClient::ChatFromName(int32_t channel, const RefString &sender, const AutoArray<NetworkId> *units,
                                 const RefString &text)
{
  return NetworkClientSessionFile::SendChat<NetworkMessageChat>(*this, NMTChat, channel, sender, units,
                                                                [&](auto &message) { message._text = text; });
}

bool NetworkClient::LocalizedChatFromName(int32_t channel, const RefString &sender, const AutoArray<NetworkId> *units,
                                          const AutoArray<LocalizedString> &text)
{
  return NetworkClientSessionFile::SendChat<NetworkMessageLocalizedChat>(
      *this, NMTLocalizedChat, channel, sender, units, [&](auto &message) { message._args = text; });
}

int32_t NetworkClient::EstimateServerTime() const
{
  return int32_t(GetTickCountMs() - uint32_t(_serverTimeOffset));
}

int32_t NetworkClient::UpdateNetworkTime()
{
  int32_t time = EstimateServerTime();
  SetGlobalNetworkTime(time);
  return time;
}

void NetworkClient::SetMissionParams(float param1, float param2, bool updateOnly)
{
  _param1 = param1;
  _param2 = param2;
  MissionParamsMessage message;
  message._param1 = param1;
  message._param2 = param2;
  message._paramsArray = _paramValues;
  message._updateOnly = updateOnly;
  SendToServerGuaranteed(&message);
}

void NetworkClient::SetMissionParamsAndValues(float param1, float param2, const FloatArray &values, bool updateOnly)
{
  _paramValues = values;
  SetMissionParams(param1, param2, updateOnly);
}

void NetworkClient::AssignPlayer(int32_t index, int32_t player, int32_t flags, bool force)
{
  const PlayerRole *role = GetPlayerRole(index);
  if (!role || (!force && role->_player == player && role->_flags == flags))
    return;
  PlayerRoleUpdateMessage message;
  message._index = index;
  message._player = player;
  message._lifeState = role->_lifeState;
  SendToServerGuaranteed(&message);
}

void NetworkClient::SelectPlayer(int32_t player, NetworkObject *person, bool respawn)
{
  SelectPlayerMessage message;
  message._player = player;
  message._respawn = respawn;
  if (person)
  {
    if (!person->IsLocal())
      ReportLine("%s", "SelectPlayer - on remote person");
    NetworkId id = person->GetNetworkId();
    message._creator = id.creator;
    message._id = id.id;
    message._position = person->GetCurrentPosition();
  }
  SendToServerGuaranteed(&message);
}

void NetworkClient::PlaySound(const RefString &name, const Vector3P &position, const Vector3P &speed, float volume,
                              float frequency, AbstractWave *wave)
{
  if (_clientState != ClientStateBriefingRead)
    return;
  Ref<NetworkMessage> created = CreateNetworkMessage(NMTPlaySound);
  auto *message = dynamic_cast<NetworkMessagePlaySound *>(created.GetRef());
  if (!message)
    return;
  message->_time = GetGlobalNetworkTime();
  message->_name = name;
  message->_position = position;
  message->_speed = speed;
  message->_volume = volume;
  message->_frequency = frequency;
  message->_creator = _creatorNumber;
  message->_soundId = _nextSoundId++;
  SendMessageData(PlayerServerId, message, NMTPlaySound, 0);
  for (int32_t i = 0; i < _announcedSounds.Size();)
  {
    if (_announcedSounds[i]._wave.IsNull())
      _announcedSounds.Delete(i);
    else
      i++;
  }
  AnnouncedSound &announced = _announcedSounds.Append();
  announced._creator = message->_creator;
  announced._soundId = message->_soundId;
  announced._wave = wave;
}

NetworkObject *NetworkClient::GetObject(const NetworkId &id)
{
  return FindNetworkObject(_remoteObjects, _localObjects, id);
}

NetworkId NetworkClient::RegisterLocalObject(NetworkObject *object, bool assign)
{
  if (assign)
    object->SetNetworkId(NetworkId{_creatorNumber, _nextId++});
  NetworkId id = object->GetNetworkId();
  _localObjects.Add(id, object);
  return id;
}

bool NetworkClient::SendCreation(NetworkObject *object, bool assign)
{
  if (!object || _clientState <= ClientStateRoleAssigned)
    return false;
  RegisterLocalObject(object, assign);
  int32_t type = object->GetMessageType(NMCCreate);
  Ref<NetworkMessage> message = CreateNetworkMessage(type);
  if (!message)
    return false;
  message->_time = GetGlobalNetworkTime();
  NetworkMessageContext context;
  context._message = message.GetRef();
  context._component = this;
  context._messageClass = NMCCreate;
  context._sending = true;
  if (object->TransferMsg(context) != 0)
    return false;
  if (auto *head = dynamic_cast<NetworkMessageNetworkObject *>(message.GetRef()))
    head->_guaranteed = true;
  return SendMessageData(PlayerServerId, message.GetRef(), type, SendGuaranteed) >= 0;
}

bool NetworkClient::CreateObject(NetworkObject *object, bool assign) { return SendCreation(object, assign); }

bool NetworkClient::CreateObjectNamed(NetworkObject *object, int32_t, const RefString &, int32_t)
{
  return SendCreation(object, true);
}

bool NetworkClient::CreateSubobject(NetworkObject *vehicle, const AutoArray<int32_t> &, NetworkObject *turret,
                                    bool assign)
{
  if (vehicle && vehicle->GetNetworkId().creator == 0)
    ReportLine("Ref to nonnetwork object %s", vehicle->GetLogName().Text());
  return SendCreation(turret, assign);
}

bool NetworkClient::CreateCenter(AICenter *center)
{
  if (!center)
    return false;
  if (_clientState <= ClientStateRoleAssigned)
  {
    ReportLine("Creation of object %s failed, state %s", center->GetLogName().Text(),
               GetClientStateName(_clientState));
    return false;
  }
  if (!SendCreation(center, true))
    return false;
  for (const Ref<AIGroup> &group : center->GetGroups())
  {
    if (!group)
      continue;
    if (!SendCreation(group.GetRef(), true))
      return false;
    for (int32_t i = 0; i < group->NUnits(); i++)
      if (AIBrain *unit = group->GetUnit(i))
        if (!SendCreation(unit, true))
          return false;
  }
  return true;
}

const char *NetworkClient::GetClientStateName(int32_t state)
{
  static const char *const names[] = {"NONE",           "CREATED",       "CONNECTED",     "LOGGED IN",
                                      "MISSION SELECTED", "MISSION ASKED", "ROLE ASSIGNED", "MISSION RECEIVED",
                                      "GAME LOADED",    "BRIEFING SHOWN", "BRIEFING READ", "GAME FINISHED",
                                      "DEBRIEFING READ"};
  return state >= 0 && state < int32_t(sizeof names / sizeof names[0]) ? names[state] : "";
}
