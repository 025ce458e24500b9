// The server's state changes: the work of entering each state, the players told of it, the
// server clock sent to the players of roles, and the statistics of a played mission
// appended to the network log; playable persons becoming roles.
#include "network/NetworkManager.h"
#include "network/NetworkServerComponent.h"
#include "network/formats/SessionMessages.h"

#include "ai/AIStats.h"
#include "config/ParamFile.h"
#include "config/stringtable/Stringtable.h"
#include "core/TimeFunctions.h"
#include "files/QOStream.h"
#include "soldier/Person.h"
#include "ui/MissionFolder.h"

#include <chrono>
#include <cstdio>
#include <mutex>

namespace NetworkServerStatesFile
{
constexpr int32_t NoDeadline = 2147483647;
constexpr int32_t NoPlayerLimit = 2147483647;
// A camera position that was never reported, and the field after it on a return to role
// assignment.
constexpr float NoPosition = -3.4028235e38f;
constexpr int32_t NoCameraMark = -2147483647;

// The mission's name in the server's language: a string-table key is looked up.
RefString LocalizedMissionName(const LocalizedString &name)
{
  if (name.kind == 1)
    return LocalizeStringKey(name.text.Text());
  return name.text;
}
} // namespace NetworkServerStatesFile

int64_t NetworkServerClockMs()
{
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void NetworkServer::SendServerTime(int32_t player)
{
  _serverTime = int32_t(NetworkServerClockMs() - _serverTimeBase);
  ServerTimeMessage message;
  message._time = _serverTime;
  message._endTime = _missionEndTime;
  SendMsg(player, &message, SendGuaranteed | SendUrgent);
}

void NetworkServer::SetServerState(int32_t state)
{
  using namespace NetworkServerStatesFile;
  PlayerRoles &roles = GetPlayerRoles();
  switch (state)
  {
  case ServerStateLoadingGame:
    _missionDuration = 0;
    _missionEndTime = 0;
    for (const PlayerRole &role : roles)
      if (role._player != PlayerRoleNoPlayer)
        SendServerTime(role._player);
    break;
  case ServerStatePlaying:
    _serverTime = int32_t(NetworkServerClockMs() - _serverTimeBase);
    if (_missionEndTime != 0)
      _missionEndTime = _serverTime + _missionDuration;
    if (_missionEndTime != 0 && roles.Size() > 0)
      for (const PlayerRole &role : roles)
        if (role._player != PlayerRoleNoPlayer)
          SendServerTime(role._player);
    _missionStartTick = GetTickCountMs();
    break;
  case ServerStateSendingMission:
  {
    AutoArray<int32_t> asked;
    for (const PlayerRole &role : roles)
      if (role._player != PlayerRoleNoPlayer && GetClientState(role._player) == ClientStateMissionAsked)
        asked.Add(role._player);
    for (int32_t player : asked)
      SetClientState(player, ClientStateRoleAssigned);
    for (NetworkPlayerInfo &record : _players)
      record._lateJoinSynced = false;
    break;
  }
  case ServerStateAssigningRoles:
    if (_serverState > ServerStateAssigningRoles)
      for (NetworkPlayerInfo &record : _players)
      {
        record._cameraPosition = Vector3P(NoPosition, NoPosition, NoPosition);
        record._cameraMark = NoCameraMark;
      }
    break;
  case ServerStateBriefing:
  {
    // Each player's person passes to the player and the player is told to take it.
    AutoArray<int32_t> players;
    for (const NetworkPlayerInfo &record : _players)
      if (record._personId.creator != 0)
        players.Add(record._dpnid);
    for (int32_t player : players)
    {
      const NetworkPlayerInfo *record = FindPlayerInfo(player);
      if (!record)
        continue;
      NetworkId person = record->_personId;
      Vector3P position = record->_cameraPosition;
      if (NetworkObjectInfo *info = FindObjectInfo(person))
        ChangeOwner(person, info->_owner, player);
      SelectPlayerMessage select;
      select._player = player;
      select._creator = person.creator;
      select._id = person.id;
      select._position = position;
      select._respawn = false;
      SendMsg(player, &select, SendGuaranteed);
    }
    break;
  }
  case ServerStateDebriefing:
  case ServerStateMissionAborted:
    if (_serverState == ServerStatePlaying)
      WriteMissionStatistics();
    break;
  default:
    break;
  }

  _serverState = state;
  _stateChangeTick = GetTickCountMs();
  _stateDeadline = NoDeadline;
  if (state == ServerStateNone)
    return;
  ServerStateMessage message;
  message._serverState = state;
  AutoArray<int32_t> players;
  for (const NetworkPlayerInfo &record : _players)
    if (record._clientState > ClientStateCreated)
      players.Add(record._dpnid);
  for (int32_t player : players)
    SendMsg(player, &message, SendGuaranteed);
  OnGameStateChanged();

  if (state == ServerStateSelectingMission || state == ServerStateAssigningRoles)
    SetPlayerLimit(NoPlayerLimit);
  else if (state == ServerStateEditingMission)
    DeleteMissionSaves();
}

void NetworkServer::WriteMissionStatistics()
{
  NetworkManager *manager = GetManager();
  if (!manager)
    return;
  std::lock_guard<std::recursive_mutex> lock(NetworkLogMutex());
  FILE *log = manager->OpenLogFile();
  if (!log)
    return;
  // Built as a config tree and written by the config writer, so names from players are
  // quoted and escaped like any config text.
  ParamFile tree;
  ParamClassHandle session = tree.AddClass("Session");
  session->AddString("mission", NetworkServerStatesFile::LocalizedMissionName(_missionHeader._name).Text());
  session->AddString("island", _missionHeader._island.Text());
  session->AddString("gameType", _missionHeader._gameType.Text());
  session->AddFloat("duration", float(TickDifference(GetTickCountMs(), _missionStartTick)) / 1000.0f);
  const AutoArray<AIStatsMPRow> &rows = AIStats::GetMPTable();
  for (int32_t i = 0; i < rows.Size(); i++)
  {
    char name[24];
    std::snprintf(name, sizeof name, "Player%d", int(i + 1));
    ParamClassHandle player = session->AddClass(name, true);
    const AIStatsMPRow &row = rows[i];
    player->AddString("name", row._name.Text());
    player->AddInt("killsInfantry", row._killsInfantry);
    player->AddInt("killsSoft", row._killsSoft);
    player->AddInt("killsArmor", row._killsArmor);
    player->AddInt("killsAir", row._killsAir);
    player->AddInt("killsPlayers", row._killsPlayers);
    player->AddInt("customScore", row._customScore);
    player->AddInt("killsTotal", row._killsTotal);
    player->AddInt("killed", row._killed);
  }
  QOStrStream text;
  tree.Save(text, 0, "\r\n");
  uint32_t length = text.GetLength();
  if (length > 0 && std::fwrite(text.GetData(), 1, length, log) != length)
    LogLine("Server: mission statistics could not be written to the log");
  std::fflush(log);
}

int32_t NetworkServer::AddRole(Person *person)
{
  AIBrain *brain = person ? person->Brain() : nullptr;
  if (!brain)
    return -1;
  PlayerRoles &roles = GetPlayerRoles();
  if (_serverState > ServerStateSendingMission)
  {
    if (_serverState != ServerStateLoadingGame || _roleCursor >= roles.Size())
      return -1;
    int32_t index = _roleCursor++;
    brain->SetRoleIndex(index);
    person->SetRemotePlayer(roles[index]._player);
    // Stand-in: the manager's player selection does not exist yet, so a role's player is
    // not yet handed its person here.
    return index;
  }
  PlayerRole &role = roles.Append();
  role = PlayerRole();
  role._side = 0; // stand-in: brains know no side yet
  role._group = -1;
  role._unit = -1;
  if (EntityAIType *type = person->GetType())
    role._vehicle = type->GetName();
  role._turret.Resize(0);
  role._leader = false;
  return roles.Size() - 1;
}
