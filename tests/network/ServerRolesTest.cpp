// The server's client states and roles on the harness: who is told of a state, role updates
// by sender and respawn mode, the choice of roles by name and side balance, and the
// mission header, roles and parameters sent to a player.
#include "network/NetworkManagerMessages.h"
#include "network/formats/SessionMessages.h"

#include "../support/CaptureAppFrame.h"
#include "../support/NetworkServerHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ServerRolesTestFile
{


PlayerRole MakeRole(int32_t side, int32_t player, int32_t lifeState = 0, int32_t flags = PRFEnabledAI)
{
  PlayerRole role;
  role._side = side;
  role._player = player;
  role._lifeState = lifeState;
  role._flags = flags;
  return role;
}

// The harness with remote players 5 (LOGGED IN), 6 (CREATED) and 7 (GAME LOADED).
class ServerRolesTest : public testing::Test
{
protected:
  ServerRolesTest() : _harness(32, 2330)
  {
    _harness.AddRemotePlayer(5, "Miller", 3, 10000);
    _harness.AddRemotePlayer(6, "Novak", 1, 10000);
    _harness.AddRemotePlayer(7, "Olsen", 8, 10000);
  }
  NetworkServer &Server() { return _harness.Server(); }
  PlayerRoles &Roles() { return Server().GetPlayerRoles(); }

  CaptureAppFrame _capture;
  NetworkServerHarness _harness;
};

TEST_F(ServerRolesTest, ClientStatesGoToThePlayerAndToTheOthersPastCreated)
{
  ASSERT_TRUE(_harness.Ready());
  struct Case
  {
    int32_t serverState;
    int32_t clientState;
    bool joiningAfter; // a player joining a game under way
  };
  const Case cases[] = {
      {ServerStateSendingMission, ClientStateRoleAssigned, false},
      {ServerStateAssigningRoles, ClientStateRoleAssigned, false},
      {ServerStatePlaying, ClientStateRoleAssigned, true},
      {ServerStateSendingMission, ClientStateMissionAsked, true},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.serverState * 100 + c.clientState);
    Server().StoreServerState(c.serverState);
    Server().SetPlayerJoiningInProgress(5, true);
    ClearQueues(Server());
    Server().SetClientState(5, c.clientState);
    EXPECT_EQ(Server().GetClientState(5), c.clientState);
    EXPECT_EQ(Server().IsPlayerJoiningInProgress(5), c.joiningAfter);
    ASSERT_EQ(QueuedTypes(Server(), 5), std::vector<int32_t>{NMTClientState});
    EXPECT_EQ(Queued<NetworkMessageClientState>(Server(), 5, 0)._clientState, c.clientState);
    EXPECT_TRUE(QueuedTypes(Server(), 6).empty()); // still CREATED
    ASSERT_EQ(QueuedTypes(Server(), 7), std::vector<int32_t>{NMTPlayerClientState});
    EXPECT_EQ(Queued<NetworkMessagePlayerClientState>(Server(), 7, 0)._dpnid, 5);
    EXPECT_EQ(Queued<NetworkMessagePlayerClientState>(Server(), 7, 0)._clientState, c.clientState);
  }
  EXPECT_TRUE(_capture.Logs().empty());
}

// Roles 0 (player 5), 1 (free) and 2 (player 6, life state 1), then one update from a
// sender: who may change what, the player's earlier role freed, the life state by mode.
TEST_F(ServerRolesTest, RoleUpdatesFollowTheSenderAndTheRespawnMode)
{
  constexpr int32_t Admin = 9;
  _harness.AddRemotePlayer(Admin, "Admin", 8, 10000);
  struct Case
  {
    const char *name;
    int32_t serverState, respawn, from, index, player, lifeState;
    bool applied;
    std::vector<int32_t> players, lifeStates; // of roles 0 to 2 afterwards
    std::vector<int32_t> updated;             // roles whose update went out, in order
  };
  constexpr int32_t Playing = ServerStatePlaying;
  const Case cases[] = {
      {"the in-process client moves player 5", Playing, 0, 2, 1, 5, 4, true, {1, 5, 6}, {0, 4, 1}, {0, 1}},
      {"a player takes a free role", Playing, 0, 5, 1, 5, 0, true, {1, 5, 6}, {0, 0, 1}, {0, 1}},
      {"a player leaves its own role", Playing, 0, 6, 2, 1, 0, true, {5, 1, 1}, {0, 0, 0}, {2}},
      {"the administrator moves player 6", Playing, 0, Admin, 1, 6, 0, true, {5, 6, 1}, {0, 0, 1}, {2, 1}},
      {"life state kept in INSTANT", Playing, 2, 2, 2, 1, 0, true, {5, 1, 1}, {0, 0, 1}, {2}},
      {"life state kept in BASE", Playing, 3, 2, 1, 5, 3, true, {1, 5, 6}, {0, 0, 1}, {0, 1}},
      {"life state taken in GROUP", Playing, 4, 2, 2, 6, 3, true, {5, 1, 6}, {0, 0, 3}, {2}},
      {"a player moves another", Playing, 0, 5, 2, 1, 0, false, {5, 1, 6}, {0, 0, 1}, {}},
      {"a player gives a role to another", Playing, 0, 5, 1, 7, 0, false, {5, 1, 6}, {0, 0, 1}, {}},
      {"a player takes a taken role", Playing, 0, 5, 2, 5, 0, false, {5, 1, 6}, {0, 0, 1}, {}},
      {"an index outside the roles", Playing, 0, 2, 3, 5, 0, false, {5, 1, 6}, {0, 0, 1}, {}},
      {"while editing the mission", ServerStateEditingMission, 0, 2, 1, 5, 0, false, {5, 1, 6},
       {0, 0, 1}, {}},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    Roles().Resize(0);
    Roles().Add(MakeRole(0, 5));
    Roles().Add(MakeRole(0, PlayerRoleNoPlayer));
    Roles().Add(MakeRole(1, 6, 1));
    Server().StoreServerState(c.serverState);
    Server().GetMissionHeader()._respawn = c.respawn;
    Server().SetGameMaster(Admin);
    ClearQueues(Server());
    _capture.Clear();
    PlayerRoleUpdateMessage update;
    update._index = c.index;
    update._player = c.player;
    update._lifeState = c.lifeState;
    Server().OnPlayerRoleUpdate(c.from, update);
    for (int32_t i = 0; i < 3; i++)
    {
      EXPECT_EQ(Roles()[i]._player, c.players[i]) << i;
      EXPECT_EQ(Roles()[i]._lifeState, c.lifeStates[i]) << i;
    }
    // Player 7 is past CREATED: it is told every change, with the role's new values.
    std::vector<int32_t> updated;
    NetworkMessageQueue &queue = Server().GuaranteedQueue(7);
    for (int32_t i = 0; i < queue.Size(); i++)
    {
      ASSERT_EQ(queue[i].type, NMTPlayerRoleUpdate);
      auto &sent = static_cast<NetworkMessagePlayerRoleUpdate &>(*queue[i].message);
      updated.push_back(sent._index);
      EXPECT_EQ(sent._player, Roles()[sent._index]._player);
      EXPECT_EQ(sent._lifeState, Roles()[sent._index]._lifeState);
    }
    EXPECT_EQ(updated, c.updated);
    // A refused change from a player is logged; the silent refusals are the state's and
    // the index's.
    bool refusedSender = !c.applied && c.from != 2 && c.serverState == Playing && c.index < 3;
    EXPECT_EQ(_capture.Logs().size(), refusedSender ? 1u : 0u);
  }
}

TEST_F(ServerRolesTest, RolesAreChosenByNameThenBySideBalance)
{
  struct Case
  {
    const char *name;
    std::vector<PlayerRole> roles;
    const char *playerName;
    int32_t player;
    int32_t expected;
  };
  const int32_t None = PlayerRoleNoPlayer;
  const PlayerRole side0Taken = MakeRole(0, 10), side0Free = MakeRole(0, None), side1Taken = MakeRole(1, 11),
                   side1Free = MakeRole(1, None);
  const std::vector<PlayerRole> balance = {side0Taken, side0Taken, side0Taken, side0Free,
                                           side0Free,  side1Taken, side1Free};
  const Case cases[] = {
      {"two free on side 0 with three taken, one on side 1 with one taken", balance, "", 5, 6},
      {"a remembered name takes its role back", balance, "Miller", 5, 4},
      {"a remembered role that is taken", {side0Taken, side1Free}, "Miller", 5, 1},
      {"equal sides: the lower side", {side1Free, side0Free}, "", 5, 1},
      {"a dead unit counts as taken", {MakeRole(0, None, 1), side0Free, side1Free}, "", 5, 2},
      {"side 9 counts with side 3", {MakeRole(9, 12), MakeRole(3, None), side1Free}, "", 5, 2},
      {"a role without a side slot is never chosen", {MakeRole(7, None), side0Taken}, "", 5, -1},
      {"no roles", {}, "", 5, -1},
      {"the in-process client takes the mission's own role",
       {side0Free, MakeRole(1, None, 0, PRFForceInServer)}, "", PlayerLocalClientId, 1},
      // The remembered role is the server's: the name gives nothing and the balance, which
      // knows no flags, takes the lower side.
      {"a remembered role the mission made the server's", {MakeRole(0, None, 0, PRFForceInServer), side1Free},
       "Olsen", 5, 0},
  };
  Server().AddRoleByName(RefString("Miller"), 4);
  Server().AddRoleByName(RefString("Miller"), 1); // only the first entry of a name counts
  Server().AddRoleByName(RefString("Olsen"), 0);
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    Roles().Resize(0);
    for (const PlayerRole &role : c.roles)
      Roles().Add(role);
    EXPECT_EQ(Server().ChooseRole(RefString(c.playerName), c.player), c.expected);
  }

  // AssignRoles gives every player a role of its own while roles are left.
  Roles().Resize(0);
  for (int32_t i = 0; i < 8; i++)
    Roles().Add(MakeRole(i % 2, None));
  Server().AssignRoles();
  for (int32_t i = 0; i < Server().GetPlayerCount(); i++)
  {
    int32_t player = Server().GetPlayerId(i);
    int32_t held = 0;
    for (const PlayerRole &role : Roles())
      held += role._player == player;
    EXPECT_EQ(held, 1) << player;
  }
}

TEST_F(ServerRolesTest, MissionParamsRolesResetsAndLifeStates)
{
  Roles().Resize(0);
  Roles().Add(MakeRole(0, 5, 1, 0));
  Roles().Add(MakeRole(1, 7, 0, PRFForceInServer));
  Roles()[1]._vehicle = "Soldier";
  FloatArray values;
  values.Add(3);
  Server().SetMissionParams(1.5f, -2, values);
  Server().GetMissionHeader()._island = "Everon";
  Server().GetMissionHeader()._updateOnly = true;

  // The whole set: header, the roles with their indexes, the parameters.
  ClearQueues(Server());
  Server().SendMissionParams(5, false);
  EXPECT_FALSE(Server().GetMissionHeader()._updateOnly);
  ASSERT_EQ(QueuedTypes(Server(), 5), (std::vector<int32_t>{NMTMissionHeader, NMTPlayerRole, NMTPlayerRole, 133}));
  EXPECT_TRUE(Queued<NetworkMessageMissionHeader>(Server(), 5, 0)._island == "Everon");
  EXPECT_FALSE(Queued<NetworkMessageMissionHeader>(Server(), 5, 0)._updateOnly);
  for (int32_t i = 0; i < 2; i++)
  {
    auto &role = Queued<NetworkMessagePlayerRole>(Server(), 5, 1 + i);
    EXPECT_EQ(role._index, i);
    EXPECT_EQ(role._side, i);
    EXPECT_EQ(role._player, i == 0 ? 5 : 7);
  }
  EXPECT_TRUE(Queued<NetworkMessagePlayerRole>(Server(), 5, 2)._vehicle == "Soldier");
  auto &params = Queued<NetworkMessageMissionParams>(Server(), 5, 3);
  EXPECT_EQ(params._param1, 1.5f);
  EXPECT_EQ(params._param2, -2.0f);
  ASSERT_EQ(params._paramsArray.Size(), 1);
  EXPECT_EQ(params._paramsArray[0], 3.0f);
  EXPECT_FALSE(params._updateOnly);

  // Roles only.
  ClearQueues(Server());
  Server().SendMissionParams(5, true);
  EXPECT_EQ(QueuedTypes(Server(), 5), (std::vector<int32_t>{NMTPlayerRole, NMTPlayerRole}));

  // A reset frees every role, the AI plays it unless disabled, and every player past
  // CREATED gets the roles.
  for (bool disabledAI : {false, true})
  {
    SCOPED_TRACE(disabledAI);
    Server().GetMissionHeader()._disabledAI = disabledAI;
    ClearQueues(Server());
    Server().ResetRolesAndSend();
    for (const PlayerRole &role : Roles())
    {
      EXPECT_EQ(role._player, PlayerRoleNoPlayer);
      EXPECT_EQ(role._flags, disabledAI ? 0 : PRFEnabledAI);
      EXPECT_EQ(role._lifeState, 0);
    }
    EXPECT_EQ(QueuedTypes(Server(), 5), (std::vector<int32_t>{NMTPlayerRole, NMTPlayerRole}));
    EXPECT_TRUE(QueuedTypes(Server(), 6).empty());
    EXPECT_EQ(QueuedTypes(Server(), 7), (std::vector<int32_t>{NMTPlayerRole, NMTPlayerRole}));
  }

  // Life states go with the respawn modes that keep dead units dead.
  for (int32_t respawn = 0; respawn <= 5; respawn++)
  {
    SCOPED_TRACE(respawn);
    Roles()[1]._lifeState = 0;
    Server().GetMissionHeader()._respawn = respawn;
    ClearQueues(Server());
    Server().SetRoleLifeState(1, 1);
    Server().SetRoleLifeState(2, 1); // outside
    bool kept = respawn != NetworkServer::RespawnInstant && respawn != NetworkServer::RespawnBase;
    EXPECT_EQ(Roles()[1]._lifeState, kept ? 1 : 0);
    EXPECT_EQ(QueuedTypes(Server(), 7), kept ? std::vector<int32_t>{NMTPlayerRoleUpdate} : std::vector<int32_t>{});
  }

  // Clearing: the list up to SENDING MISSION, only the cursor while loading, nothing later.
  for (int32_t state = 0; state <= 9; state++)
  {
    SCOPED_TRACE(state);
    Roles().Resize(0);
    Roles().Add(MakeRole(0, 5));
    Server().StoreServerState(state);
    Server().ClearRoles();
    EXPECT_EQ(Roles().Size(), state <= ServerStateSendingMission ? 0 : 1);
  }
  EXPECT_TRUE(_capture.Logs().empty());
}

TEST(ServerRolesLimitTest, MaxPlayersRoundDownToTheStepAndNeverBelowIt)
{
  struct Case
  {
    int32_t maxPlayers, step, expected;
  };
  const Case cases[] = {{10, 4, 8}, {3, 4, 4}, {8, 4, 8}, {10, 0, 10}};
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.maxPlayers * 100 + c.step);
    NetworkServerHarness harness(c.maxPlayers, 2331);
    ASSERT_TRUE(harness.Ready());
    ASSERT_EQ(harness.Server().GetMaxPlayers(), c.maxPlayers);
    EXPECT_EQ(harness.Server().GetMaxPlayersRounded(c.step), c.expected);
    EXPECT_EQ(harness.Manager().GetMaxPlayersRounded(c.step), c.expected);
  }
}

} // namespace ServerRolesTestFile
