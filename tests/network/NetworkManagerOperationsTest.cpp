// The network manager's forwarding operations: what each answers without its component
// and with the server and the in-process client, the mute list, the session flags, the
// save and role operations and the session archive.
#include "config/archive/ParamArchiveSave.h"
#include "config/preproc/CPreprocessorFunctions.h"
#include "core/TimeFunctions.h"
#include "files/ModFolders.h"
#include "files/QIStream.h"
#include "network/NetworkClient.h"
#include "network/NetworkManager.h"
#include "network/NetworkManagerMessages.h"
#include "network/NetworkServerComponent.h"
#include "network/formats/SessionMessages.h"
#include "network/formats/WeaponMessages.h"
#include "network/transport/NetTranspSessionEnum.h"

#include "../support/CaptureAppFrame.h"
#include "../support/FakeNetTransport.h"
#include "../support/TempFolder.h"
#include "MessageTestTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace NetworkManagerOperationsTestFile
{

// What a recording component sent: receiver, type, and for a mute list its ids.
struct Sent
{
  int32_t to;
  int32_t type;
  std::vector<int64_t> list;
  bool operator==(const Sent &) const = default;
};
std::vector<Sent> &SentMessages()
{
  static std::vector<Sent> sent;
  return sent;
}
std::vector<std::pair<int32_t, std::string>> &Kicks()
{
  static std::vector<std::pair<int32_t, std::string>> kicks;
  return kicks;
}

void Record(int32_t to, NetworkSimpleObject *object, int32_t flags)
{
  EXPECT_EQ(flags, SendGuaranteed);
  Sent sent{to, object->GetMessageType(NMCCreate), {}};
  if (auto *mute = dynamic_cast<MuteListMessage *>(object))
    sent.list.assign(mute->_list.begin(), mute->_list.end());
  if (auto *update = dynamic_cast<PlayerRoleUpdateMessage *>(object))
    sent.list = {update->_index, update->_player, update->_lifeState};
  SentMessages().push_back(sent);
}

class RecordingServer : public NetworkServer
{
public:
  using NetworkServer::NetworkServer;
  int32_t SendMsg(int32_t to, NetworkSimpleObject *object, int32_t flags) override
  {
    Record(to, object, flags);
    return 0;
  }
  void KickOff(int32_t player, int32_t reason, const char *text) override
  {
    EXPECT_EQ(reason, 7);
    Kicks().push_back({player, text ? text : "(null)"});
  }
};

class RecordingClient : public NetworkClient
{
public:
  RecordingClient(NetworkManager *manager, NetworkServer *server) : NetworkClient(manager, server) {}
  int32_t SendMsg(int32_t to, NetworkSimpleObject *object, int32_t flags) override
  {
    Record(to, object, flags);
    return 0;
  }
};

NetworkServer *MakeServer(NetworkManager &manager, const RefString &name, const RefString &password,
                          int32_t maxPlayers, int32_t port)
{
  return new RecordingServer(&manager, name, password, maxPlayers, port);
}
NetworkClient *MakeClient(NetworkManager &manager, NetworkServer *server) { return new RecordingClient(&manager, server); }

// A manager with the recording server (65 places) and client on the fake transport.
class NetworkManagerOperationsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    InstallPreprocessorFunctions();
    FakeNetTranspServer::Next() = {};
    NetworkServer::SetTransportFactory(&FakeNetTranspServer::Create);
    SentMessages().clear();
    Kicks().clear();
  }
  void TearDown() override
  {
    _manager.DestroyComponents();
    NetworkServer::SetTransportFactory(nullptr);
  }
  void CreateComponents()
  {
    _manager.SetServerFactory(&MakeServer);
    _manager.SetClientFactory(&MakeClient);
    ASSERT_TRUE(_manager.CreateServer(RefString(), RefString(), 65, false, 2302, false, RefString()));
    SentMessages().clear();
  }
  NetworkServer &Server() { return *_manager.GetServer(); }

  TempFolder _folder;
  NetworkManager _manager;
};

TEST_F(NetworkManagerOperationsTest, EachOperationAnswersItsDefaultWithoutAndForwardsWithComponents)
{
  struct Row
  {
    const char *name;
    std::function<int64_t(NetworkManager &)> run;
    int64_t without, with;
  };
  auto text = [](bool result, const RefString &a, const RefString &b) {
    return int64_t(result) * 100 + a.GetLength() * 10 + b.GetLength();
  };
  const Row rows[] = {
      {"IsVoiceCaptured", [](NetworkManager &m) { return m.IsVoiceCaptured(); }, 0, 0},
      {"GetSetupFlag", [](NetworkManager &m) { return m.GetSetupFlag(); }, 0, 0},
      {"IsVoiceAvailable", [](NetworkManager &m) { return m.IsVoiceAvailable(); }, 0, 0},
      {"IsOnlineSession", [](NetworkManager &m) { return m.IsOnlineSession(); }, 0, 0},
      {"HasSessionEnumerator", [](NetworkManager &m) { return m.HasSessionEnumerator(); }, 0, 0},
      // The in-process client has no voice system: the voice operations give its defaults.
      {"IsPlayerTalking", [](NetworkManager &m) { return m.IsPlayerTalking(2); }, 0, 0},
      {"GetVoiceStatusText",
       [&](NetworkManager &m) {
         RefString a("x"), b("y");
         return text(m.GetVoiceStatusText(2, a, b), a, b);
       },
       0, 0},
      {"GetVoiceChannelText",
       [&](NetworkManager &m) {
         RefString a("x"), b("y");
         m.GetVoiceChannelText(2, a, b);
         return text(false, a, b);
       },
       0, 0},
      {"voice switches then IsVoiceRecording",
       [](NetworkManager &m) {
         m.StartVoicePlayback();
         m.StopVoicePlayback();
         m.SetVoiceToAll(true);
         m.StopVoiceTransmission();
         return m.IsVoiceRecording();
       },
       0, 0},
      {"GetServerCommandValues after a command 24",
       [](NetworkManager &m) {
         if (m.GetClient())
           m.GetClient()->SetServerCommandValues(5, 6);
         int32_t a = -1, b = -1;
         m.GetServerCommandValues(a, b);
         return int64_t(a) * 10 + b;
       },
       10, 56},
      {"ResetServerCommandValues",
       [](NetworkManager &m) {
         m.ResetServerCommandValues();
         int32_t a = -1, b = -1;
         m.GetServerCommandValues(a, b);
         return int64_t(a) * 10 + b;
       },
       10, 10},
      {"GetEstimatedEndServerTime",
       [](NetworkManager &m) {
         if (m.GetClient())
           m.GetClient()->SetEstimatedEndServerTime(90000);
         return m.GetEstimatedEndServerTime();
       },
       0, 90000},
      {"GetServerTime is the tick less the offset",
       [](NetworkManager &m) {
         if (m.GetClient())
           m.GetClient()->SetServerTimeOffset(int32_t(GetTickCountMs()) - 1000000);
         int32_t time = m.GetServerTime();
         return int64_t(time >= 1000000 && time < 1100000);
       },
       0, 1},
      {"FormatSessionAddress", [](NetworkManager &m) { return m.FormatSessionAddress(RefString("h"), 1).IsEmpty(); },
       1, 1},
      {"GetPlayerList empties the list",
       [](NetworkManager &m) {
         AutoArray<NetworkPlayerListEntry> list;
         list.Append()._id = 7;
         m.GetPlayerList(list);
         return list.Size();
       },
       0, 0},
      {"GetMaxPlayers", [](NetworkManager &m) { return m.GetMaxPlayers(); }, 1, 65},
      {"GetMaxPlayersRounded", [](NetworkManager &m) { return m.GetMaxPlayersRounded(4); }, 1, 64},
      // The further cap leaves the config's limit alone.
      {"SetPlayerLimit",
       [](NetworkManager &m) {
         m.SetPlayerLimit(3);
         return m.GetServer() ? m.GetServer()->GetPlayerLimit() * 100 + m.GetMaxPlayers() : m.GetMaxPlayers();
       },
       1, 365},
      {"SetMissionName",
       [](NetworkManager &m) {
         m.SetMission(RefString("a"), RefString("w"));
         m.SetMissionName(RefString("name"));
         return m.GetServer() ? m.GetServer()->GetMissionName().GetLength() : -1;
       },
       -1, 4},
      {"AddRole", [](NetworkManager &m) { return m.AddRole(nullptr); }, -1, -1},
      {"SetSaveToLoad", [](NetworkManager &m) { return m.SetSaveToLoad(3), m.GetSaveToLoad(); }, -1, 3},
      {"SetLoadFromSave", [](NetworkManager &m) { return m.SetLoadFromSave(true), m.IsLoadFromSave(); }, 0, 1},
      {"Serialize with nothing to save",
       [](NetworkManager &m) {
         ParamArchiveSave save(1);
         return m.Serialize(save);
       },
       0, 0},
  };
  for (bool with : {false, true})
  {
    if (with)
      CreateComponents();
    for (const Row &row : rows)
      EXPECT_EQ(row.run(_manager), with ? row.with : row.without) << row.name << (with ? " with" : " without");
    // The operations that only pass a call on change nothing and send nothing.
    _manager.InitMission(0, RefString("m"), false, false, RefString(), false);
    _manager.ServerNoOp();
    _manager.ClientNoOp();
    _manager.LoadRolesFromSave();
    _manager.KickAllAfterSaveLoad();
    EXPECT_TRUE(Kicks().empty()); // only the server's own client is connected
  }
  EXPECT_TRUE(SentMessages().empty());
}

TEST_F(NetworkManagerOperationsTest, UsageIsReportedOnceAndPollListenersKeepTheirOrder)
{
  _manager.ReportUsage();
  _manager.ReportUsage();
  EXPECT_EQ(_manager.GetUsageReportCount(), 1);

  struct Listener : NetworkManager::PollListener
  {
    void Poll() override {}
  } a, b, c, never;
  EXPECT_EQ(_manager.AddPollListener(&a), 0);
  EXPECT_EQ(_manager.AddPollListener(&b), 1);
  EXPECT_EQ(_manager.AddPollListener(&c), 2);
  EXPECT_EQ(_manager.AddPollListener(&a), 3);
  EXPECT_FALSE(_manager.RemovePollListener(&never));
  EXPECT_TRUE(_manager.RemovePollListener(&a)); // the first entry only
  const AutoArray<NetworkManager::PollListener *> &listeners = _manager._pollListeners;
  ASSERT_EQ(listeners.Size(), 3);
  EXPECT_EQ(listeners[0], &b);
  EXPECT_EQ(listeners[1], &c);
  EXPECT_EQ(listeners[2], &a);
}

TEST_F(NetworkManagerOperationsTest, ToggleMuteChangesTheListAndSendsItAboveCreated)
{
  const int64_t big = int64_t(0x123456789ABCDEF0);
  // Without a client the list changes and nothing is sent.
  _manager.ToggleMute(big);
  EXPECT_TRUE(_manager.IsMuted(big));
  EXPECT_FALSE(_manager.IsMuted(int64_t(0x9ABCDEF0))); // whole 64-bit values compare
  _manager.ToggleMute(big);
  EXPECT_FALSE(_manager.IsMuted(big));

  CreateComponents();
  for (int32_t state : {0, 1})
  {
    _manager.GetClient()->SetClientState(state);
    _manager.ToggleMute(7);
    _manager.ToggleMute(7);
  }
  EXPECT_TRUE(SentMessages().empty());
  _manager.GetClient()->SetClientState(2);
  _manager.ToggleMute(5);
  _manager.ToggleMute(big);
  _manager.ToggleMute(9);
  _manager.ToggleMute(big); // removal keeps the order of the others
  EXPECT_EQ(SentMessages(), (std::vector<Sent>{{1, 146, {5}},
                                               {1, 146, {5, big}},
                                               {1, 146, {5, big, 9}},
                                               {1, 146, {5, 9}}}));
  EXPECT_EQ(_manager.GetMuteList().Size(), 2);

  SentMessages().clear();
  _manager.SendLoadedFromSave();
  EXPECT_EQ(SentMessages(), (std::vector<Sent>{{1, NMTLoadedFromSave, {}}}));
}

TEST_F(NetworkManagerOperationsTest, GetSessionsSetsVersionAndModsFlags)
{
  RefString mods = GetModList();
  std::string upper = mods.Text();
  for (char &c : upper)
    c = char(std::toupper(static_cast<unsigned char>(c)));
  struct Case
  {
    int32_t actual, required;
    bool equalMods;
    std::string mods;
    bool tooOld, tooNew, modsDiffer;
  };
  const Case cases[] = {
      {110, 110, true, mods.Text(), false, false, false},
      {109, 110, true, upper, true, false, false}, // mod lists compare without case
      {110, 111, true, "other", false, true, true},
      {111, 100, false, "other", false, false, false}, // equal mods not required
  };
  // Without an enumerator no session is added, but those in the list get their flags.
  AutoArray<SessionInfo> sessions;
  for (const Case &c : cases)
  {
    SessionInfo &session = sessions.Append();
    session._actualVersion = c.actual;
    session._requiredVersion = c.required;
    session._equalMods = c.equalMods;
    session._mods = RefString(c.mods.c_str());
    session._modsDiffer = !c.modsDiffer; // every flag is set anew
  }
  _manager.GetSessions(sessions);
  ASSERT_EQ(sessions.Size(), int32_t(std::size(cases)));
  for (int32_t i = 0; i < sessions.Size(); i++)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(sessions[i]._versionTooOld, cases[i].tooOld);
    EXPECT_EQ(sessions[i]._versionTooNew, cases[i].tooNew);
    EXPECT_EQ(sessions[i]._modsDiffer, cases[i].modsDiffer);
  }
}

TEST_F(NetworkManagerOperationsTest, SaveKindIsClearedOnlyByItsOwnKindOrANegativeOne)
{
  CreateComponents();
  struct Case
  {
    int32_t stored, argument, after;
  };
  for (const Case &c : {Case{3, -1, -1}, Case{3, 2, 3}, Case{3, 3, -1}, Case{-1, 0, -1}})
  {
    _manager.SetSaveToLoad(c.stored);
    _manager.ClearSaveToLoad(c.argument);
    EXPECT_EQ(_manager.GetSaveToLoad(), c.after) << c.stored << " " << c.argument;
  }
}

TEST_F(NetworkManagerOperationsTest, RolesClearResetAndTakeLifeStatesByTheServerRules)
{
  CreateComponents();
  NetworkServer &server = Server();
  auto fill = [&server] {
    PlayerRoles &roles = server.GetPlayerRoles();
    roles.Resize(0);
    for (int32_t i = 0; i < 3; i++)
    {
      PlayerRole &role = roles.Append();
      role._player = 40 + i;
      role._flags = 1;
      role._lifeState = 1;
    }
  };
  // ClearRoles by server state: up to SENDING MISSION the roles go, in LOADING GAME the
  // cursor rewinds, later nothing changes.
  for (int32_t state = 0; state <= 9; state++)
  {
    fill();
    server.StoreServerState(state);
    _manager.ClearRoles();
    EXPECT_EQ(server.GetPlayerRoles().Size(), state <= 4 ? 0 : 3) << state;
  }

  // ResetRoles: nobody holds a role, the AI plays it unless disabled, everyone alive.
  for (bool disabledAI : {false, true})
  {
    fill();
    server.GetMissionHeader()._disabledAI = disabledAI;
    _manager.ResetRoles();
    for (const PlayerRole &role : server.GetPlayerRoles())
    {
      EXPECT_EQ(role._player, PlayerServerId);
      EXPECT_EQ(role._flags, disabledAI ? 0 : 2);
      EXPECT_EQ(role._lifeState, 0);
    }
  }

  // SetRoleLifeState: in respawn modes NONE, BIRD, GROUP and SIDE only, for an index in
  // range, sent to every player past CREATED.
  server.AddPlayer(30, "a");
  server.StoreClientState(30, 2);
  server.AddPlayer(31, "b");
  server.StoreClientState(31, 1);
  server.StoreClientState(PlayerLocalClientId, 6);
  for (int32_t respawn = 0; respawn <= 5; respawn++)
  {
    SCOPED_TRACE(respawn);
    fill();
    SentMessages().clear();
    server.GetMissionHeader()._respawn = respawn;
    _manager.SetRoleLifeState(3, 4);  // outside
    _manager.SetRoleLifeState(-1, 4); // outside
    _manager.SetRoleLifeState(1, 5);
    bool kept = respawn != 2 && respawn != 3;
    EXPECT_EQ(server.GetPlayerRoles()[1]._lifeState, kept ? 5 : 1);
    EXPECT_EQ(server.GetPlayerRoles()[0]._lifeState, 1);
    if (kept)
      EXPECT_EQ(SentMessages(), (std::vector<Sent>{{PlayerLocalClientId, NMTPlayerRoleUpdate, {1, 41, 5}},
                                                   {30, NMTPlayerRoleUpdate, {1, 41, 5}}}));
    else
      EXPECT_TRUE(SentMessages().empty());
  }

  // Everyone but the server's own client is kicked after a save was loaded.
  _manager.KickAllAfterSaveLoad();
  const std::string reason = "Game Loaded from MP Save, please reconnect!";
  EXPECT_EQ(Kicks(), (std::vector<std::pair<int32_t, std::string>>{{30, reason}, {31, reason}}));
}

TEST_F(NetworkManagerOperationsTest, SessionArchiveKeepsTheSavedInitMessagesAndDropsWhatCannotLoad)
{
  CaptureAppFrame capture;
  MessageTestRegistry registry;
  ASSERT_TRUE(registry.Built());
  CreateComponents();
  AutoArray<Ref<NetworkMessage>> &messages = Server().GetInitMessages();
  for (const char *weapon : {"M16", "AK74"})
  {
    Ref<NetworkMessage> cargo = CreateNetworkMessage(39);
    static_cast<NetworkMessageAddWeaponCargo &>(*cargo)._weapon = RefString(weapon);
    messages.Add(cargo);
  }
  messages.Add(CreateNetworkMessage(MessageTestRegistry::AllType)); // cannot be saved: left out
  ParamArchiveSave save(1);
  ASSERT_EQ(_manager.Serialize(save), 0);

  auto load = [this, &save]() {
    Server().GetInitMessages().Resize(0);
    ParamArchiveLoad archive(save);
    return _manager.Serialize(archive);
  };
  ASSERT_EQ(load(), 0);
  ASSERT_EQ(Server().GetInitMessages().Size(), 2);
  EXPECT_STREQ(static_cast<NetworkMessageAddWeaponCargo &>(*Server().GetInitMessages()[1])._weapon.Text(), "AK74");

  // A saved message whose "type" names no class, or a class that is never saved, loads
  // as nothing; a count beyond the entries fails the load before anything is made; no
  // list at all leaves none.
  struct Case
  {
    const char *list;
    bool ok;
    int32_t loaded;
  };
  const Case cases[] = {
      {"class initMessages { items = 2; class Item0 { type = 9999; }; class Item1 { type = 39; }; };", true, 1},
      {"class initMessages { items = 2; class Item0 { type = 12; }; class Item1 { type = 39; }; };", true, 1},
      {"class initMessages { items = 1; class Item0 {}; };", true, 0},
      {"class initMessages { items = 100000; class Item0 { type = 39; }; };", false, 0},
      {"class initMessages { items = -1; };", false, 0},
      {"", true, 0},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.list);
    std::string text = std::string("version = 1; nextId = 0; nextPlayerId = 0; secondsToEnd = 0; ") + c.list;
    QIStrStream in(text.data(), text.size());
    ParamArchiveLoad archive;
    ASSERT_TRUE(archive.LoadStream(in, false, false));
    Server().GetInitMessages().Resize(0);
    Server().GetInitMessages().Add(CreateNetworkMessage(39));
    EXPECT_EQ(_manager.Serialize(archive) == 0, c.ok);
    if (c.ok)
      EXPECT_EQ(Server().GetInitMessages().Size(), c.loaded);
  }
}

// A server that keeps what its in-process client delivered.
class ReceivingServer : public NetworkServer
{
public:
  using NetworkServer::NetworkServer;
  void OnReceived(int32_t from, NetworkMessage *message, int32_t type) override
  {
    Sent got{from, type, {}};
    if (auto *mute = dynamic_cast<NetworkMessageMuteList *>(message))
      got.list.assign(mute->_list.begin(), mute->_list.end());
    SentMessages().push_back(got);
  }
};
NetworkServer *MakeReceivingServer(NetworkManager &manager, const RefString &name, const RefString &password,
                                   int32_t maxPlayers, int32_t port)
{
  return new ReceivingServer(&manager, name, password, maxPlayers, port);
}

TEST_F(NetworkManagerOperationsTest, TheInProcessClientsMuteListReachesTheServer)
{
  CaptureAppFrame capture;
  MessageTestRegistry registry;
  ASSERT_TRUE(registry.Built());
  _manager.SetServerFactory(&MakeReceivingServer);
  ASSERT_TRUE(_manager.CreateServer(RefString(), RefString(), 65, false, 2302, false, RefString()));
  // The client decodes with the formats the server sent it.
  ASSERT_TRUE(_manager.GetServer()->SendFormats(PlayerLocalClientId));
  _manager.GetClient()->OnSimulate();
  _manager.GetClient()->SetClientState(3);
  _manager.ToggleMute(int64_t(1) << 40);
  _manager.SendLoadedFromSave();
  _manager.GetServer()->OnSimulate();
  // The own client of a server that is not dedicated logs in on its Player message; the
  // client state above CREATED is reported next.
  EXPECT_EQ(SentMessages(), (std::vector<Sent>{{PlayerLocalClientId, NMTLogin, {}},
                                               {PlayerLocalClientId, NMTClientState, {}},
                                               {PlayerLocalClientId, 146, {int64_t(1) << 40}},
                                               {PlayerLocalClientId, NMTLoadedFromSave, {}}}));
  EXPECT_TRUE(capture.Logs().empty());
}

} // namespace NetworkManagerOperationsTestFile
