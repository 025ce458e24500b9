// The network manager's session and player operations: the default each answers without
// its component, and the component's answer with it.
#include "ai/AICenter.h"
#include "core/TimeFunctions.h"
#include "network/NetworkClient.h"
#include "network/NetworkManager.h"
#include "network/NetworkManagerMessages.h"
#include "network/NetworkServerComponent.h"
#include "network/formats/SoundVoiceMessages.h"

#include "../support/CaptureAppFrame.h"
#include "../support/NetworkServerHarness.h"
#include "../support/RecordingSoundSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace NetworkManagerFacadeTestFile
{

bool SamePosition(const Vector3P &a, const Vector3P &b)
{
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

std::string Text(bool value) { return value ? "true" : "false"; }
std::string Text(int32_t value) { return std::to_string(value); }
std::string Text(float value) { return std::to_string(value); }
std::string Text(const void *pointer) { return pointer ? "object" : "null"; }
std::string Text(const Vector3P &v) { return Text(v.x) + " " + Text(v.y) + " " + Text(v.z); }

TEST(NetworkManagerFacadeTest, WithoutComponentsEveryOperationAnswersItsDefault)
{
  NetworkManager manager;
  const NetworkId id{5, 7};
  RecordingWave wave("a.wss", true, false);
  AICenter center(0);
  AutoArray<int32_t> path;
  const struct
  {
    int32_t operation;
    std::function<std::string()> answer;
    std::string expected;
  } rows[] = {
      {62, [&] { return Text(manager.IsServer()); }, "false"},
      {66, [&] { return Text(manager.GetRespawnTimeLeft()); }, Text(-1.0f)},
      {67, [&] { return Text(manager.GetVehicleRespawnTimeLeft()); }, Text(-1.0f)},
      {68, [&] { return Text(manager.GetMessagePoolFigure()); }, "0"},
      {69, [&] { return Text(manager.GetServerState()); }, "0"},
      {70, [&] { return Text(manager.GetServerTimeout()); }, "2147483647"},
      {72, [&] { return Text(manager.GetClientState()); }, "0"},
      {74, [&] { float p = 0.25f; return Text(manager.GetLoadingProgress(p)) + " " + Text(p); },
       "false " + Text(0.25f)},
      {75, [&] { return Text(manager.UpdateNetworkTime()); }, "0"},
      {76, [&] { return Text(manager.GetNetworkTime()); }, "0"},
      {77, [&] { return Text(manager.GetPlayerState(5)); }, "0"},
      {78, [&] { return Text(manager.IsGameMaster()); }, "false"},
      {79, [&] { return Text(manager.IsGameMasterRestricted()); }, "false"},
      {80, [&] { return Text(manager.GetConnectionTrouble()); }, "0"},
      {81, [&] { float a = 3, b = 4; manager.GetMissionParams(a, b); return Text(a) + " " + Text(b); },
       Text(3.0f) + " " + Text(4.0f)},
      {82, [&] { return Text(manager.GetMissionParamValue(0)); }, Text(0.0f)},
      {83, [&] { return Text(manager.GetMissionParamValues().Size()); }, "0"},
      {86, [&] { return Text(manager.GetMissionHeader()); }, "null"},
      {87, [&] { return Text(manager.GetPlayerId()); }, "0"},
      {88, [&] { return Text(manager.GetCreatorId()); }, "0"},
      {89, [&] { return Text(manager.GetPlayerRolesCount()); }, "0"},
      {90, [&] { return Text(manager.GetPlayerRole(0)); }, "null"},
      {91, [&] { return Text(manager.GetMyPlayerRole()); }, "null"},
      {92, [&] { return Text(manager.FindPlayerRole(5)); }, "null"},
      {93, [&] { return Text(manager.FindIdentity(5)); }, "null"},
      {94, [&] { return Text(manager.GetIdentities()); }, "null"},
      {99, [&] { return std::string(manager.GetPlayerName(5).Text()); }, "Unknown player"},
      {100, [&] { return Text(manager.GetPlayerCameraPosition(5)); }, Text(Vector3P(0, 0, 0))},
      {101, [&] { return Text(manager.GetObject(id)); }, "null"},
      {102, [&] { return Text(manager.GetObjectOwnerCreator(id)); }, "0"},
      {103, [&] { return Text(manager.CreateObjectNamed(&center, 0, RefString("a"), 1)); }, "false"},
      {104, [&] { return Text(manager.CreateSubobject(&center, path, &center)); }, "false"},
      {105, [&] { return Text(manager.CreateCenter(&center)); }, "false"},
      {106, [&] { return Text(manager.CreateObject(&center, true)); }, "false"},
  };
  for (const auto &row : rows)
    EXPECT_EQ(row.answer(), row.expected) << "operation " << row.operation;

  // The operations that only act do nothing, and log nothing.
  CaptureAppFrame capture;
  manager.SetServerState(7);
  manager.SetClientState(10);
  manager.KickOff(5, 1);
  manager.Ban(5);
  manager.LockSession(1);
  manager.DrawDiagnostics();
  manager.ChatFromName(0, RefString(""), nullptr, RefString("hello"));
  manager.SetMissionParams(1, 2, false);
  manager.SetMissionParamsAndValues(1, 2, AutoArray<float>(), true);
  manager.AssignPlayer(0, 5, 0);
  manager.SelectPlayer(5, nullptr, false);
  manager.PlaySound(RefString("a.wss"), Vector3P(), Vector3P(), 1, 1, &wave);
  manager.SoundState(&wave, 1);
  EXPECT_EQ(manager.GetServerState(), 0);
  EXPECT_EQ(manager.GetClientState(), 0);
  EXPECT_TRUE(capture.Logs().empty());
  EXPECT_TRUE(capture.Reports().empty());
}

TEST(NetworkManagerFacadeTest, WithBothComponentsTheOperationsForwardToTheirSide)
{
  NetworkServerHarness harness(64, 2331);
  ASSERT_TRUE(harness.Ready());
  NetworkManager &manager = harness.Manager();
  NetworkClient &client = *harness.Client();
  NetworkServer &server = harness.Server();
  EXPECT_TRUE(manager.IsServer());

  // The server state: set on the server side, read from what the client learned.
  manager.SetServerState(ServerStatePlaying);
  EXPECT_EQ(server.GetServerState(), ServerStatePlaying);
  EXPECT_EQ(manager.GetServerState(), 1) << "the client has not learned it yet";
  client.SetServerState(ServerStatePlaying);
  EXPECT_EQ(manager.GetServerState(), ServerStatePlaying);

  // The time-out holds until the server state changes.
  client.SetServerTimeout(30);
  EXPECT_EQ(manager.GetServerTimeout(), 30);
  client.SetServerState(ServerStatePlaying);
  EXPECT_EQ(manager.GetServerTimeout(), 30) << "the same state is no change";
  client.SetServerState(8);
  EXPECT_EQ(manager.GetServerTimeout(), 2147483647);

  manager.SetClientState(10);
  EXPECT_EQ(manager.GetClientState(), 10);
  client.SetRespawnTimesLeft(4.5f, 9.0f);
  EXPECT_EQ(manager.GetRespawnTimeLeft(), 4.5f);
  EXPECT_EQ(manager.GetVehicleRespawnTimeLeft(), 9.0f);

  harness.AddRemotePlayer(5, "remote", 6, 10000);
  EXPECT_EQ(manager.GetPlayerState(5), 6);
  EXPECT_EQ(manager.GetPlayerState(99), 0);
  EXPECT_STREQ(manager.GetPlayerName(5).Text(), "remote");
  EXPECT_STREQ(manager.GetPlayerName(99).Text(), "Unknown player");
  server.SetPlayerCameraPosition(5, Vector3P(1, 2, 3));
  EXPECT_TRUE(SamePosition(manager.GetPlayerCameraPosition(5), Vector3P(1, 2, 3)));
  EXPECT_TRUE(SamePosition(manager.GetPlayerCameraPosition(99), Vector3P(0, 0, 0)));
  client.SetCreatorNumber(12);
  EXPECT_EQ(manager.GetCreatorId(), 12);
  EXPECT_EQ(manager.GetPlayerId(), PlayerLocalClientId);

  // Loading progress: nothing before the mission's statistics, then the share received.
  float progress = -5;
  EXPECT_FALSE(manager.GetLoadingProgress(progress));
  EXPECT_EQ(progress, -5.0f) << "untouched";
  client.GetLoadProgress().SetTotals(3, 1);
  EXPECT_TRUE(manager.GetLoadingProgress(progress));
  EXPECT_EQ(progress, 0.0f);

  // The network time is the server time the client estimates; the update also stamps
  // what is created afterwards.
  client.SetServerTimeOffset(int32_t(GetTickCountMs()) - 500000);
  SetGlobalNetworkTime(0);
  EXPECT_GE(manager.GetNetworkTime(), 500000);
  EXPECT_EQ(GetGlobalNetworkTime(), 0) << "reading stores nothing";
  int32_t updated = manager.UpdateNetworkTime();
  EXPECT_GE(updated, 500000);
  EXPECT_EQ(GetGlobalNetworkTime(), updated);

  client.SetGameMaster(true, true);
  EXPECT_TRUE(manager.IsGameMaster());
  EXPECT_TRUE(manager.IsGameMasterRestricted());
  EXPECT_EQ(manager.GetConnectionTrouble(), 0) << "the in-process client shares its process with the server";

  // Mission parameters.
  FloatArray values;
  values.Add(7);
  values.Add(8);
  client.StoreMissionParams(1.5f, 2.5f, values);
  float param1 = 0, param2 = 0;
  manager.GetMissionParams(param1, param2);
  EXPECT_EQ(param1, 1.5f);
  EXPECT_EQ(param2, 2.5f);
  EXPECT_EQ(manager.GetMissionParamValue(1), 8.0f);
  EXPECT_EQ(manager.GetMissionParamValue(2), 0.0f) << "past the end";
  EXPECT_EQ(manager.GetMissionParamValue(-1), 0.0f);
  EXPECT_EQ(manager.GetMissionParamValues().Size(), 2);

  // Roles and identities of the client.
  PlayerRole &free = client.GetPlayerRoles().Append();
  free._player = 1;
  PlayerRole &held = client.GetPlayerRoles().Append();
  held._player = PlayerLocalClientId;
  EXPECT_EQ(manager.GetPlayerRolesCount(), 2);
  EXPECT_EQ(manager.GetPlayerRole(1), &client.GetPlayerRoles()[1]);
  EXPECT_EQ(manager.GetPlayerRole(2), nullptr);
  EXPECT_EQ(manager.GetMyPlayerRole(), &client.GetPlayerRoles()[1]);
  client.GetIdentities().Append()._dpnid = 5;
  ASSERT_NE(manager.FindIdentity(5), nullptr);
  EXPECT_EQ(manager.FindIdentity(5)->_dpnid, 5);
  EXPECT_EQ(manager.FindIdentity(6), nullptr);
  ASSERT_NE(manager.GetIdentities(), nullptr);
  EXPECT_EQ(manager.GetIdentities()->Size(), 1);

  // Objects: the client's own and the others', none for creator 0.
  AICenter mine(0), theirs(1);
  mine.SetNetworkId(NetworkId{12, 1});
  theirs.SetNetworkId(NetworkId{4, 1});
  client.RegisterLocalObject(&mine, false);
  client.GetRemoteObjects().Add(theirs.GetNetworkId(), &theirs);
  EXPECT_EQ(manager.GetObject(NetworkId{12, 1}), &mine);
  EXPECT_EQ(manager.GetObject(NetworkId{4, 1}), &theirs);
  EXPECT_EQ(manager.GetObject(NetworkId{0, 0}), nullptr);
  EXPECT_EQ(manager.GetObject(NetworkId{4, 2}), nullptr);
}

// The server of the harness, its transport and its own client, which has the server's
// formats and reports what it sends in the server's next frame.
struct NetworkManagerFacadeFixture : public ::testing::Test
{
  void SetUp() override
  {
    ASSERT_TRUE(_harness.Ready());
    _harness.Server().AddPlayer(PlayerLocalClientId, "server");
    ASSERT_TRUE(_harness.Server().SendFormats(PlayerLocalClientId));
    _harness.Client()->OnSimulate(); // takes the formats in
    _harness.Server()._received.clear();
  }
  // The messages of type the server received from its own client since the last call.
  template <class D> std::vector<const D *> Received(int32_t type)
  {
    _harness.Frame();
    std::vector<const D *> found;
    for (const auto &received : _harness.Server()._received)
      if (received.type == type && received.from == PlayerLocalClientId)
        found.push_back(static_cast<const D *>(received.message.GetRef()));
    _kept.insert(_kept.end(), _harness.Server()._received.begin(), _harness.Server()._received.end());
    _harness.Server()._received.clear();
    return found;
  }
  NetworkManager &Manager() { return _harness.Manager(); }
  NetworkClient &Client() { return *_harness.Client(); }
  HarnessServer &Server() { return _harness.Server(); }

  NetworkServerHarness _harness{64, 2332};
  std::vector<HarnessServer::Received> _kept; // keeps received messages alive
};

TEST_F(NetworkManagerFacadeFixture, ALockChangeIsStoredReportedAndGivenToTheTransportOnce)
{
  // Only the low byte counts: 256 unlocks.
  const struct
  {
    int32_t value;
    int32_t reports;                // game-state reports so far
    std::vector<uint8_t> passwords; // password-required flags given so far
  } steps[] = {
      {0, 0, {}},        // already unlocked
      {1, 1, {1}},       // locked: nobody new gets in
      {1, 1, {1}},       // the same value again changes nothing
      {0x101, 1, {1}},   // low byte 1: still locked
      {0x100, 2, {1, 0}}, // low byte 0: unlocked, no password
      {2, 3, {1, 0, 1}}, // any other byte locks
  };
  FakeNetTranspServer &transport = _harness.Transport();
  transport._passwordFlags.clear();
  const int32_t created = Server()._gameStateChanges; // the reports of the creation
  for (const auto &step : steps)
  {
    SCOPED_TRACE(step.value);
    Manager().LockSession(step.value);
    EXPECT_EQ(Server().GetSessionLocked(), uint8_t(step.value));
    EXPECT_EQ(Server()._gameStateChanges - created, step.reports);
    EXPECT_EQ(transport._passwordFlags, step.passwords);
  }
}

NetworkServer *MakePasswordServer(NetworkManager &manager, const RefString &name, const RefString &,
                                  int32_t maxPlayers, int32_t port)
{
  return new HarnessServer(&manager, name, RefString("secret"), maxPlayers, port);
}

TEST(NetworkManagerFacadeTest, UnlockingASessionWithAPasswordStillAsksForIt)
{
  NetworkServerHarness harness(64, 2333);
  ASSERT_TRUE(harness.Ready());
  harness.Manager().DestroyComponents();
  harness.Manager().SetServerFactory(&MakePasswordServer);
  ASSERT_TRUE(harness.Manager().CreateServer(RefString("harness"), RefString("secret"), 64, true, 2333, false,
                                             RefString()));
  EXPECT_TRUE(harness.Server().HasPassword());
  harness.Manager().LockSession(1);
  harness.Manager().LockSession(0);
  EXPECT_EQ(harness.Transport()._passwordFlags, (std::vector<uint8_t>{1, 1}));
}

// A client whose transport reports a message-pool figure.
class PoolFigureClient : public NetworkClient
{
public:
  int32_t GetMessagePoolFigure() override { return 30; }
};

TEST_F(NetworkManagerFacadeFixture, TheMessagePoolFiguresOfBothComponentsAreAdded)
{
  _harness.Transport()._messagePoolFigure = 400;
  PoolFigureClient figureClient;
  NetworkManager &manager = Manager();
  NetworkServer *server = manager._serverComponent;
  NetworkClient *client = manager._client;
  const struct
  {
    bool server, client;
    int32_t figure;
  } cases[] = {{true, false, 400}, {false, true, 30}, {true, true, 430}, {false, false, 0}};
  for (const auto &c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.server << c.client);
    manager._serverComponent = c.server ? server : nullptr;
    manager._client = c.client ? &figureClient : nullptr;
    EXPECT_EQ(manager.GetMessagePoolFigure(), c.figure);
  }
  manager._serverComponent = server;
  manager._client = client;
}

TEST_F(NetworkManagerFacadeFixture, TheMissionHeaderIsTheServersWhileOneRuns)
{
  Server().GetMissionHeader()._island = "server island";
  Client().GetMissionHeader()._island = "client island";
  NetworkManager &manager = Manager();
  ASSERT_NE(manager.GetMissionHeader(), nullptr);
  EXPECT_STREQ(manager.GetMissionHeader()->_island.Text(), "server island");
  NetworkServer *server = manager._serverComponent;
  manager._serverComponent = nullptr;
  EXPECT_EQ(manager.GetMissionHeader(), &Client().GetMissionHeader());
  manager._serverComponent = server;
}

TEST_F(NetworkManagerFacadeFixture, MissionParametersAndRoleRequestsGoToTheServer)
{
  Client().StoreMissionParams(0, 0, FloatArray());
  Manager().SetMissionParams(1, 2, true);
  FloatArray values;
  values.Add(9);
  Manager().SetMissionParamsAndValues(3, 4, values, false);
  auto params = Received<NetworkMessageMissionParams>(NetworkMessageMissionParams::MessageType);
  ASSERT_EQ(params.size(), 2u);
  EXPECT_EQ(params[0]->_param1, 1.0f);
  EXPECT_EQ(params[0]->_param2, 2.0f);
  EXPECT_EQ(params[0]->_paramsArray.Size(), 0);
  EXPECT_TRUE(params[0]->_updateOnly);
  EXPECT_EQ(params[1]->_param1, 3.0f);
  ASSERT_EQ(params[1]->_paramsArray.Size(), 1);
  EXPECT_EQ(params[1]->_paramsArray[0], 9.0f);
  EXPECT_FALSE(params[1]->_updateOnly);
  float param1 = 0, param2 = 0;
  Manager().GetMissionParams(param1, param2);
  EXPECT_EQ(param1, 3.0f);
  EXPECT_EQ(param2, 4.0f);

  // A role request: not for an index outside the roles, nor when nothing would change.
  PlayerRole &role = Client().GetPlayerRoles().Append();
  role._player = 5;
  role._flags = 2;
  role._lifeState = 3;
  Manager().AssignPlayer(1, PlayerLocalClientId, 2);
  Manager().AssignPlayer(0, 5, 2);
  Manager().AssignPlayer(0, PlayerLocalClientId, 2);
  auto updates = Received<NetworkMessagePlayerRoleUpdate>(NMTPlayerRoleUpdate);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0]->_index, 0);
  EXPECT_EQ(updates[0]->_player, PlayerLocalClientId);
  EXPECT_EQ(updates[0]->_lifeState, 3);

  // A player selection carries the person's id and position.
  AICenter person(0);
  person.SetNetworkId(NetworkId{3, 9});
  Client().SelectPlayer(PlayerLocalClientId, &person, true);
  Manager().SelectPlayer(5, nullptr, false);
  auto selections = Received<NetworkMessageSelectPlayer>(NMTSelectPlayer);
  ASSERT_EQ(selections.size(), 2u);
  EXPECT_EQ(selections[0]->_creator, 3);
  EXPECT_EQ(selections[0]->_id, 9);
  EXPECT_TRUE(selections[0]->_respawn);
  EXPECT_EQ(selections[1]->_player, 5);
  EXPECT_EQ(selections[1]->_creator, 0);
}

TEST_F(NetworkManagerFacadeFixture, SoundStatesNameTheLastAnnouncementAndEndedSoundsLeaveTheList)
{
  Ref<RecordingWave> first(new RecordingWave("a.wss", true, false));
  Ref<RecordingWave> second(new RecordingWave("b.wss", true, false));
  Ref<RecordingWave> ended(new RecordingWave("c.wss", true, false));
  Client().SetCreatorNumber(12);
  // Not announced outside BRIEFING READ.
  Manager().PlaySound(RefString("a.wss"), Vector3P(), Vector3P(), 1, 1, first.GetRef());
  EXPECT_EQ(Client().GetAnnouncedSounds().Size(), 0);
  Manager().SetClientState(ClientStateBriefingRead);
  Manager().PlaySound(RefString("c.wss"), Vector3P(), Vector3P(), 1, 1, ended.GetRef());
  Manager().PlaySound(RefString("a.wss"), Vector3P(1, 2, 3), Vector3P(), 0.5f, 1, first.GetRef());
  Manager().PlaySound(RefString("b.wss"), Vector3P(), Vector3P(), 1, 1, second.GetRef());
  Manager().PlaySound(RefString("a.wss"), Vector3P(), Vector3P(), 1, 1, first.GetRef());
  auto played = Received<NetworkMessagePlaySound>(NMTPlaySound);
  ASSERT_EQ(played.size(), 4u);
  EXPECT_STREQ(played[1]->_name.Text(), "a.wss");
  EXPECT_EQ(played[1]->_creator, 12);
  EXPECT_EQ(played[1]->_soundId, 1);
  EXPECT_EQ(played[3]->_soundId, 3);
  EXPECT_EQ(Client().GetAnnouncedSounds().Size(), 4);

  // A sound that was never announced sends nothing, but ended sounds leave the list.
  ended.Free();
  Ref<RecordingWave> stranger(new RecordingWave("d.wss", true, false));
  Manager().SoundState(stranger.GetRef(), 1);
  EXPECT_EQ(Client().GetAnnouncedSounds().Size(), 3);
  EXPECT_TRUE(Received<NetworkMessageSoundState>(NMTSoundState).empty());

  // The last announcement of a sound names it.
  Manager().SoundState(first.GetRef(), 2);
  auto states = Received<NetworkMessageSoundState>(NMTSoundState);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0]->_state, 2);
  EXPECT_EQ(states[0]->_creator, 12);
  EXPECT_EQ(states[0]->_soundId, 3);

  // Outside BRIEFING READ nothing is sent and the list stays.
  second.Free();
  Manager().SetClientState(11);
  Manager().SoundState(first.GetRef(), 1);
  EXPECT_EQ(Client().GetAnnouncedSounds().Size(), 3);
  EXPECT_TRUE(Received<NetworkMessageSoundState>(NMTSoundState).empty());
}

TEST_F(NetworkManagerFacadeFixture, ABanListsThePlayersIdOnceAndDropsThePlayerEachTime)
{
  _harness.AddRemotePlayer(5, "remote", 6, 10000);
  PlayerIdentity &identity = Server().GetIdentities().Append();
  identity._dpnid = 5;
  identity._id = "1234567890123";
  identity._playerid = 8;
  Manager().Ban(5);
  Manager().Ban(5);
  Manager().Ban(6); // no identity
  ASSERT_EQ(Server().GetBanList().Size(), 1);
  EXPECT_EQ(Server().GetBanList()[0], uint64_t(1234567890123));
  using Kick = std::pair<int32_t, int32_t>;
  EXPECT_EQ(_harness.Transport()._kicks, (std::vector<Kick>{{5, 3}, {5, 3}}));

  // The creator number of an object's owner: 0 for an unknown object, 1 without identity.
  Ref<NetworkMessage> created = NetworkMessageNetworkObject::New(63);
  ASSERT_NE(Server().CreateObjectInfo(NetworkId{8, 1}, 5, created.GetRef(), 63), nullptr);
  ASSERT_NE(Server().CreateObjectInfo(NetworkId{9, 1}, 7, created.GetRef(), 63), nullptr);
  EXPECT_EQ(Manager().GetObjectOwnerCreator(NetworkId{8, 1}), 8);
  EXPECT_EQ(Manager().GetObjectOwnerCreator(NetworkId{9, 1}), 1);
  EXPECT_EQ(Manager().GetObjectOwnerCreator(NetworkId{9, 2}), 0);
}

// A replicated object that sends the plain object creation (type 63).
class CreatedObject : public NetworkObject
{
public:
  int32_t GetMessageType(int32_t messageClass) const override { return messageClass == NMCCreate ? 63 : -1; }
  NetworkId GetNetworkId() const override { return _id; }
  void SetNetworkId(const NetworkId &id) override { _id = id; }
  NetworkId _id;
};

TEST_F(NetworkManagerFacadeFixture, OwnObjectsAreCreatedOnceTheMissionArrived)
{
  CaptureAppFrame capture;
  Client().SetCreatorNumber(12);
  Ref<CreatedObject> object(new CreatedObject);
  Ref<AICenter> center(new AICenter(1));
  // Before MISSION RECEIVED nothing is created; the center's refusal is reported.
  Manager().SetClientState(ClientStateRoleAssigned);
  EXPECT_FALSE(Manager().CreateObject(object.GetRef(), true));
  EXPECT_FALSE(Manager().CreateCenter(center.GetRef()));
  EXPECT_EQ(Client().GetLocalObjects().Size(), 0);
  EXPECT_EQ(capture.Reports(), (std::vector<std::string>{"Creation of object  failed, state ROLE ASSIGNED"}));

  Manager().SetClientState(7);
  EXPECT_TRUE(Manager().CreateObject(object.GetRef(), true));
  EXPECT_EQ(object->_id.creator, 12);
  EXPECT_EQ(object->_id.id, 0);
  EXPECT_TRUE(Manager().CreateObject(object.GetRef(), false)) << "keeps its id";
  EXPECT_EQ(object->_id.id, 0);
  Ref<CreatedObject> named(new CreatedObject), turret(new CreatedObject);
  EXPECT_TRUE(Manager().CreateObjectNamed(named.GetRef(), 0, RefString("car"), 3));
  EXPECT_EQ(named->_id.id, 1);
  AutoArray<int32_t> path;
  path.Add(0);
  EXPECT_TRUE(Manager().CreateSubobject(named.GetRef(), path, turret.GetRef()));
  EXPECT_EQ(turret->_id.id, 2) << "always a new id";
  // The server keeps a record of each, owned by its own client.
  _harness.Frame();
  for (int32_t id : {0, 1, 2})
  {
    const NetworkObjectInfo *info = Server().FindObjectInfo(NetworkId{12, id});
    ASSERT_NE(info, nullptr) << id;
    EXPECT_EQ(info->_owner, PlayerLocalClientId);
  }

  // An object without a creation message is registered but not sent: the center's walk
  // stops at once.
  Ref<AIGroup> group(new AIGroup);
  center->GetGroups().Add(group);
  EXPECT_FALSE(Manager().CreateCenter(center.GetRef()));
  EXPECT_EQ(center->GetNetworkId().creator, 12);
  EXPECT_EQ(group->GetNetworkId().creator, 0) << "not reached";
  EXPECT_EQ(Client().GetLocalObjects().Size(), 5);
}

} // namespace NetworkManagerFacadeTestFile
