// The server's state changes on the harness: each state's work, the players told, the
// server clock sent to the players of roles, the statistics of a played mission in the log,
// and playable persons bound to roles while the game loads.
#include "network/formats/SessionMessages.h"

#include "ai/AIStats.h"
#include "app/ProductInfo.h"
#include "soldier/Person.h"
#include "ui/MissionFolder.h"

#include "../support/CaptureAppFrame.h"
#include "../support/NetworkServerHarness.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace ServerStatesTestFile
{

std::string ReadText(const char *path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Players 5 (ROLE ASSIGNED, holds role 0, has a person), 6 (CREATED) and 7 (MISSION ASKED,
// holds role 1); role 2 is free.
class ServerStatesTest : public testing::Test
{
protected:
  ServerStatesTest() : _harness(32, 2340)
  {
    _harness.AddRemotePlayer(5, "Miller", ClientStateRoleAssigned, 10000);
    _harness.AddRemotePlayer(6, "Novak", ClientStateCreated, 10000);
    _harness.AddRemotePlayer(7, "Olsen", ClientStateMissionAsked, 10000);
    for (int32_t player : {5, 7, int32_t(PlayerRoleNoPlayer)})
    {
      PlayerRole &role = Server().GetPlayerRoles().Append();
      role._player = player;
    }
  }
  NetworkServer &Server() { return _harness.Server(); }
  int32_t TransportSends() const { return FakeNetTranspServer::Next().sends; }

  CaptureAppFrame _capture;
  NetworkServerHarness _harness;
};

TEST_F(ServerStatesTest, EveryStateDoesItsWorkAndTellsThePlayers)
{
  ASSERT_TRUE(_harness.Ready());
  const Vector3P camera(100, 5, 200);
  const NetworkId person{3, 10};
  std::filesystem::create_directories("saves");
  SetSaveDirectory("saves\\");
  const std::string autosave = "saves/autosave." + std::string(GetExtensionSave().Text());
  struct Case
  {
    const char *name;
    int32_t from, to;
    int32_t serverTimes; // ServerTime messages to the players of roles, sent at once
  };
  constexpr int32_t Playing = ServerStatePlaying;
  const Case cases[] = {
      {"NONE", Playing, ServerStateNone, 0},
      {"SELECTING MISSION", Playing, ServerStateSelectingMission, 0},
      {"EDITING MISSION", ServerStateSelectingMission, ServerStateEditingMission, 0},
      {"ASSIGNING ROLES back from PLAYING", Playing, ServerStateAssigningRoles, 0},
      {"ASSIGNING ROLES forward", ServerStateEditingMission, ServerStateAssigningRoles,
       0},
      {"SENDING MISSION", ServerStateAssigningRoles, ServerStateSendingMission, 0},
      {"LOADING GAME", ServerStateSendingMission, ServerStateLoadingGame, 2},
      {"BRIEFING", ServerStateLoadingGame, ServerStateBriefing, 0},
      {"PLAYING without an end", ServerStateBriefing, Playing, 0},
      {"DEBRIEFING", Playing, ServerStateDebriefing, 0},
      {"MISSION ABORTED", ServerStateDebriefing, ServerStateMissionAborted, 0},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    Server().StoreServerState(c.from);
    Server().StoreClientState(7, ClientStateMissionAsked);
    Server().SetPlayerCameraPosition(5, camera);
    Server().SetPlayerJoiningInProgress(5, true);
    Server().SetPlayerLimit(1);
    Server().SetMissionEndTime(0);
    Server().SetMissionDuration(7);
    Server().DestroyAllObjectInfos(); // players play nothing afterwards
    Server().CreateObjectInfo(person, PlayerLocalClientId, nullptr, 63);
    Server().SetPlayerPerson(5, person);
    std::ofstream(autosave) << "saved";
    std::ofstream("saves/weapons.cfg") << "pool";
    std::ofstream("saves/notes.txt") << "kept";
    ClearQueues(Server());
    int32_t sendsBefore = TransportSends();

    Server().SetServerState(c.to);

    EXPECT_EQ(Server().GetServerState(), c.to);
    EXPECT_EQ(Server().GetStateDeadline(), 2147483647);
    // Every player past CREATED is told, except of NONE.
    int32_t told = c.to == ServerStateNone ? 0 : 1;
    EXPECT_EQ(CountQueued(Server(), 5, NMTServerState), told);
    EXPECT_EQ(CountQueued(Server(), 6, NMTServerState), 0);
    EXPECT_EQ(TransportSends() - sendsBefore, c.serverTimes);

    // The players who asked for the mission have their roles once it is sent.
    bool sending = c.to == ServerStateSendingMission;
    EXPECT_EQ(Server().GetClientState(7),
              sending ? ClientStateRoleAssigned : ClientStateMissionAsked);
    EXPECT_EQ(Server().IsPlayerJoiningInProgress(5), !sending);

    // Back to role assignment, the cameras are forgotten.
    bool back = c.from == Playing && c.to == ServerStateAssigningRoles;
    Vector3P seen = Server().GetPlayerCameraPosition(5);
    EXPECT_EQ(seen.x, back ? -FLT_MAX : camera.x);
    if (back)
      EXPECT_EQ(Server().GetPlayerCameraMark(5), -2147483647);

    // Selecting a mission and assigning roles lift the further player cap.
    bool lifted = c.to == ServerStateSelectingMission || c.to == ServerStateAssigningRoles;
    EXPECT_EQ(Server().GetPlayerLimit() > 1, lifted);

    // Briefing: the person passes to its player, who is told to take it over.
    bool briefing = c.to == ServerStateBriefing;
    EXPECT_EQ(Server().FindObjectInfo(person)->_owner, briefing ? 5 : PlayerLocalClientId);
    EXPECT_EQ(CountQueued(Server(), 5, NMTSelectPlayer), briefing ? 1 : 0);
    EXPECT_EQ(CountQueued(Server(), 7, NMTSelectPlayer), 0); // no person
    if (briefing)
    {
      NetworkMessageQueue &queue = Server().GuaranteedQueue(5);
      for (int32_t i = 0; i < queue.Size(); i++)
        if (queue[i].type == NMTSelectPlayer)
        {
          auto &select = static_cast<NetworkMessageSelectPlayer &>(*queue[i].message);
          EXPECT_EQ(select._player, 5);
          EXPECT_EQ(select._creator, 3);
          EXPECT_EQ(select._id, 10);
          EXPECT_EQ(select._position.x, camera.x);
          EXPECT_FALSE(select._respawn);
        }
    }

    // Editing a mission deletes its saves and its weapons pool, nothing else.
    bool editing = c.to == ServerStateEditingMission;
    EXPECT_EQ(std::filesystem::exists(autosave), !editing);
    EXPECT_EQ(std::filesystem::exists("saves/weapons.cfg"), !editing);
    EXPECT_TRUE(std::filesystem::exists("saves/notes.txt"));

    if (c.to == ServerStateLoadingGame)
    {
      EXPECT_EQ(Server().GetMissionEndTime(), 0);
      EXPECT_EQ(Server().GetMissionDuration(), 0);
    }
  }
  SetSaveDirectory("");
}

TEST_F(ServerStatesTest, PlayingSendsTheServerClockWhenTheMissionEnds)
{
  Server().StoreServerState(ServerStateBriefing);
  Server().SetMissionDuration(60000);
  Server().SetMissionEndTime(1);
  int32_t sendsBefore = TransportSends();
  Server().SetServerState(ServerStatePlaying);
  EXPECT_EQ(TransportSends() - sendsBefore, 2); // the players of roles 0 and 1
  // The end is set from the server time at the change; each ServerTime message reads the
  // clock again.
  EXPECT_LE(Server().GetMissionEndTime() - 60000, Server().GetServerTime());
  EXPECT_GE(Server().GetMissionEndTime() - 60000, Server().GetServerTime() - 1000);

  // Without roles the state is set at once.
  Server().GetPlayerRoles().Resize(0);
  Server().StoreServerState(ServerStateBriefing);
  sendsBefore = TransportSends();
  Server().SetServerState(ServerStatePlaying);
  EXPECT_EQ(TransportSends() - sendsBefore, 0);
  EXPECT_EQ(Server().GetServerState(), ServerStatePlaying);
}

// The statistics of a played mission: one "Session" class with a class per table row,
// names written as config text; only the end of a played mission writes them.
TEST_F(ServerStatesTest, APlayedMissionAppendsItsStatisticsOnce)
{
  _harness.Manager().SetLogFileName(RefString("server.log"));
  AIStats::Clear();
  const char *names[] = {"Miller", "O\"Neil", "Novak"};
  for (int32_t i = 0; i < 3; i++)
  {
    AIStatsMPRow &row = AIStats::GetMPTable().Append();
    row._name = names[i];
    row._killsInfantry = 10 + i;
    row._killsTotal = 100 + i;
    row._killed = i;
  }
  MissionHeader &header = Server().GetMissionHeader();
  header._name.text = "Hill 54";
  header._island = "Everon";
  header._gameType = "CTF";

  struct Step
  {
    int32_t from, to;
    bool writes;
  };
  const Step steps[] = {
      {ServerStatePlaying, ServerStateSelectingMission, false},
      {ServerStatePlaying, ServerStateDebriefing, true},
      {ServerStateDebriefing, ServerStateMissionAborted, false},
      {ServerStatePlaying, ServerStateMissionAborted, true},
  };
  size_t before = 0;
  int32_t sessions = 0;
  for (const Step &s : steps)
  {
    SCOPED_TRACE(s.to);
    Server().StoreServerState(s.from);
    Server().SetServerState(s.to);
    _harness.Manager().CloseLogFile();
    std::string log = ReadText("server.log");
    EXPECT_EQ(log.size() > before, s.writes);
    before = log.size();
    sessions += s.writes;
    size_t count = 0;
    for (size_t at = log.find("class Session"); at != std::string::npos; at = log.find("class Session", at + 1))
      count++;
    EXPECT_EQ(count, size_t(sessions));
  }
  std::string log = ReadText("server.log");
  for (const char *pattern :
       {"mission\\s*=\\s*\"Hill 54\";", "island\\s*=\\s*\"Everon\";", "gameType\\s*=\\s*\"CTF\";",
        "class Player1", "class Player2", "class Player3", "name\\s*=\\s*\"O\"\"Neil\";",
        "killsInfantry\\s*=\\s*12;", "killsTotal\\s*=\\s*100;", "killed\\s*=\\s*2;", "duration\\s*="})
    EXPECT_TRUE(std::regex_search(log, std::regex(pattern))) << pattern;
  EXPECT_EQ(log.find("class Player4"), std::string::npos);
  EXPECT_NE(log.find("\r\n"), std::string::npos);
  AIStats::Clear();
}

TEST_F(ServerStatesTest, PersonsBecomeRolesAndAreBoundWhileTheGameLoads)
{
  Person persons[4];
  AIUnit brains[4];
  for (int32_t i = 0; i < 4; i++)
    persons[i].SetBrain(&brains[i]);
  Person noBrain;
  EXPECT_EQ(Server().AddRole(&noBrain), -1);
  EXPECT_EQ(Server().AddRole(nullptr), -1);

  // While the mission is set up, each person is a new role.
  Server().GetPlayerRoles().Resize(0);
  Server().StoreServerState(ServerStateAssigningRoles);
  for (int32_t i = 0; i < 3; i++)
    EXPECT_EQ(Server().AddRole(&persons[i]), i);
  ASSERT_EQ(Server().GetPlayerRoles().Size(), 3);
  EXPECT_EQ(Server().GetPlayerRoles()[1]._group, -1);
  EXPECT_EQ(Server().GetPlayerRoles()[1]._unit, -1);
  EXPECT_EQ(Server().GetPlayerRoles()[1]._player, PlayerRoleNoPlayer);
  Server().GetPlayerRoles()[1]._player = 7;

  // While it loads, the roles are bound in order; past the last one there is none.
  Server().StoreServerState(ServerStateLoadingGame);
  Server().ClearRoles();
  for (int32_t i = 0; i < 3; i++)
  {
    EXPECT_EQ(Server().AddRole(&persons[i]), i);
    EXPECT_EQ(brains[i].GetRoleIndex(), i);
  }
  EXPECT_EQ(persons[1].GetRemotePlayer(), 7);
  EXPECT_EQ(Server().AddRole(&persons[3]), -1);
  EXPECT_EQ(brains[3].GetRoleIndex(), -1);
  // Later states bind nothing.
  Server().StoreServerState(ServerStateBriefing);
  EXPECT_EQ(Server().AddRole(&persons[3]), -1);
  EXPECT_EQ(Server().GetPlayerRoles().Size(), 3);
}

} // namespace ServerStatesTestFile
