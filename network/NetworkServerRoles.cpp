// The server's client states, the roles of the current mission with the players holding
// them, the choice of roles for players and the sending of the mission header, roles and
// mission parameters.
#include "network/NetworkManagerMessages.h"
#include "network/NetworkServerComponent.h"
#include "network/formats/SessionMessages.h"

#include "core/AppFrameFunctions.h"

namespace NetworkServerRolesFile
{
// The players a state or role change is told to: every record above CREATED but one.
AutoArray<int32_t> PlayersAboveCreated(const NetworkServer &server, int32_t except)
{
  AutoArray<int32_t> players;
  for (int32_t i = 0; i < server.GetPlayerCount(); i++)
  {
    int32_t id = server.GetPlayerId(i);
    if (id != except && server.GetClientState(id) > ClientStateCreated)
      players.Add(id);
  }
  return players;
}

// Side slots of the side balance: sides 0 to 3, side 9 counted with slot 3; a role of any
// other side has no slot and is never chosen by the balance.
constexpr int32_t SideSlots = 4;
int32_t SideSlot(int32_t side)
{
  if (side >= 0 && side < SideSlots)
    return side;
  if (side == 9)
    return 3;
  return -1;
}
} // namespace NetworkServerRolesFile

void NetworkServer::StoreClientState(int32_t player, int32_t state)
{
  if (NetworkPlayerInfo *record = FindPlayerInfo(player))
    record->_clientState = state;
}

void NetworkServer::SetClientState(int32_t player, int32_t state)
{
  NetworkPlayerInfo *record = FindPlayerInfo(player);
  if (!record)
    return;
  record->_clientState = state;
  if (PlayerIdentity *identity = FindIdentity(player))
    identity->_clientState = state;
  if (state == ClientStateRoleAssigned && _serverState <= ServerStateSendingMission)
    record->_lateJoinSynced = false;
  ClientStateMessage own;
  own._clientState = state;
  SendMsg(player, &own, SendGuaranteed);
  PlayerClientStateMessage other;
  other._dpnid = player;
  other._clientState = state;
  for (int32_t to : NetworkServerRolesFile::PlayersAboveCreated(*this, player))
    SendMsg(to, &other, SendGuaranteed);
}

void NetworkServer::SendRoleUpdate(int32_t index)
{
  PlayerRoles &roles = GetPlayerRoles();
  if (index < 0 || index >= roles.Size())
    return;
  PlayerRoleUpdateMessage update;
  update._index = index;
  update._player = roles[index]._player;
  update._lifeState = roles[index]._lifeState;
  for (int32_t to : NetworkServerRolesFile::PlayersAboveCreated(*this, 0))
    SendMsg(to, &update, SendGuaranteed);
}

void NetworkServer::SetRoleLifeState(int32_t index, int32_t lifeState)
{
  PlayerRoles &roles = GetPlayerRoles();
  if (index < 0 || index >= roles.Size())
    return;
  // Respawn modes INSTANT and BASE bring the unit back at once: its life state is not
  // the role's matter.
  int32_t respawn = _missionHeader._respawn;
  if (respawn == RespawnInstant || respawn == RespawnBase)
    return;
  roles[index]._lifeState = lifeState;
  SendRoleUpdate(index);
}

void NetworkServer::OnPlayerRoleUpdate(int32_t from, const PlayerRoleUpdateMessage &update)
{
  if (_serverState <= ServerStateEditingMission)
    return;
  PlayerRoles &roles = GetPlayerRoles();
  int32_t index = update._index;
  if (index < 0 || index >= roles.Size())
    return;
  // The sender comes from the channel. The in-process client and the administrator hand
  // out roles; any other player may only take a free role for itself or leave its own,
  // and never one the mission locked or made the server's.
  bool privileged = from == PlayerLocalClientId || (_gameMaster != PlayerServerId && from == _gameMaster);
  if (!privileged)
  {
    const PlayerRole &role = roles[index];
    bool locked = (role._flags & (PRFLocked | PRFForceInServer)) != 0;
    bool takesFree = update._player == from && role._player == PlayerRoleNoPlayer;
    bool leavesOwn = update._player == PlayerRoleNoPlayer && role._player == from;
    if (locked || (!takesFree && !leavesOwn))
    {
      LogLine("Server: role update of role %d to player %d from player %d ignored", int(index), int(update._player),
              int(from));
      return;
    }
  }
  int32_t previous = -1;
  if (update._player != PlayerRoleNoPlayer)
    for (int32_t i = 0; i < roles.Size(); i++)
      if (roles[i]._player == update._player)
      {
        previous = i;
        break;
      }
  int32_t respawn = _missionHeader._respawn;
  if (respawn != RespawnInstant && respawn != RespawnBase)
    roles[index]._lifeState = update._lifeState;
  roles[index]._player = update._player;
  if (previous >= 0 && previous != index)
  {
    roles[previous]._player = PlayerRoleNoPlayer;
    SendRoleUpdate(previous);
  }
  SendRoleUpdate(index);
}

bool NetworkServer::SendRole(int32_t player, int32_t index)
{
  PlayerRole &role = GetPlayerRoles()[index];
  int32_t type = role.GetMessageType(NMCCreate);
  Ref<NetworkMessage> data = CreateNetworkMessage(type);
  auto *message = dynamic_cast<NetworkMessagePlayerRole *>(data.GetRef());
  if (!message)
    return false;
  message->_time = GetGlobalNetworkTime();
  NetworkMessageContext context;
  context._message = message;
  context._component = this;
  context._sending = true;
  if (role.TransferMsg(context) != 0)
    return false;
  message->_index = index;
  SendMessageData(player, message, type, SendGuaranteed);
  return true;
}

void NetworkServer::SendMissionParams(int32_t player, bool rolesOnly)
{
  _missionHeader._updateOnly = false;
  if (!rolesOnly)
    SendMsg(player, &_missionHeader, SendGuaranteed);
  for (int32_t i = 0; i < GetPlayerRoles().Size(); i++)
    SendRole(player, i);
  if (rolesOnly)
    return;
  MissionParamsMessage params;
  params._param1 = _param1;
  params._param2 = _param2;
  params._paramsArray = _paramValues;
  params._updateOnly = false;
  SendMsg(player, &params, SendGuaranteed);
}

void NetworkServer::SendRoles()
{
  AutoArray<int32_t> players = NetworkServerRolesFile::PlayersAboveCreated(*this, 0);
  for (int32_t i = 0; i < GetPlayerRoles().Size(); i++)
    for (int32_t player : players)
      if (!SendRole(player, i))
        return;
}

void NetworkServer::ResetRolesAndSend()
{
  for (PlayerRole &role : GetPlayerRoles())
  {
    role._player = PlayerRoleNoPlayer;
    role._flags = _missionHeader._disabledAI ? 0 : PRFEnabledAI;
    role._lifeState = 0;
  }
  SendRoles();
}

void NetworkServer::ClearRoles()
{
  if (_serverState <= ServerStateSendingMission)
    GetPlayerRoles().Resize(0);
  else if (_serverState == ServerStateLoadingGame)
    _roleCursor = 0;
}

int32_t NetworkServer::ChooseRole(const RefString &name, int32_t player)
{
  const PlayerRoles &roles = GetPlayerRoles();
  if (player == PlayerLocalClientId)
    for (int32_t i = 0; i < roles.Size(); i++)
      if (roles[i]._flags & PRFForceInServer)
        return i;
  if (!name.IsEmpty())
    for (const RoleByName &entry : _roleIndex2PlayerName)
    {
      if (!(entry.name == name))
        continue;
      if (entry.index < 0 || entry.index >= roles.Size())
        break;
      const PlayerRole &role = roles[entry.index];
      if (role._player == PlayerRoleNoPlayer && role._lifeState != LifeStateDead &&
          !(role._flags & PRFForceInServer))
        return entry.index;
      break;
    }
  using NetworkServerRolesFile::SideSlot;
  using NetworkServerRolesFile::SideSlots;
  int32_t taken[SideSlots] = {};
  int32_t firstFree[SideSlots] = {-1, -1, -1, -1};
  for (int32_t i = 0; i < roles.Size(); i++)
  {
    int32_t slot = SideSlot(roles[i]._side);
    if (slot < 0)
      continue;
    if (roles[i]._player != PlayerRoleNoPlayer || roles[i]._lifeState == LifeStateDead)
      taken[slot]++;
    else if (firstFree[slot] < 0)
      firstFree[slot] = i;
  }
  int32_t best = -1;
  for (int32_t slot = 0; slot < SideSlots; slot++)
    if (firstFree[slot] >= 0 && (best < 0 || taken[slot] < taken[best]))
      best = slot;
  return best < 0 ? -1 : firstFree[best];
}

void NetworkServer::AssignRoles()
{
  for (const NetworkPlayerInfo &record : _players)
  {
    int32_t index = ChooseRole(record._name, record._dpnid);
    if (index >= 0)
      GetPlayerRoles()[index]._player = record._dpnid;
  }
}

int32_t NetworkServer::GetMaxPlayersRounded(int32_t step) const
{
  // A step below 1 cannot round: the limit stands as it is.
  if (step < 1)
    return _maxPlayers;
  int32_t rounded = step * (_maxPlayers / step);
  return rounded >= step ? rounded : step;
}

void NetworkServer::AddRoleByName(const RefString &name, int32_t index)
{
  RoleByName &entry = _roleIndex2PlayerName.Append();
  entry.name = name;
  entry.index = index;
}

void NetworkServer::SetMissionParams(float param1, float param2, const FloatArray &values)
{
  _param1 = param1;
  _param2 = param2;
  _paramValues = values;
}

void NetworkServer::SetPlayerPerson(int32_t player, const NetworkId &person)
{
  if (NetworkPlayerInfo *record = FindPlayerInfo(player))
    record->_personId = person;
}

int32_t NetworkServer::GetPlayerCameraMark(int32_t player) const
{
  const NetworkPlayerInfo *record = FindPlayerInfo(player);
  return record ? record->_cameraMark : 0;
}

bool NetworkServer::IsPlayerJoiningInProgress(int32_t player) const
{
  const NetworkPlayerInfo *record = FindPlayerInfo(player);
  return record && record->_lateJoinSynced;
}

void NetworkServer::SetPlayerJoiningInProgress(int32_t player, bool joining)
{
  if (NetworkPlayerInfo *record = FindPlayerInfo(player))
    record->_lateJoinSynced = joining;
}
