// The connection, server-state, mission, role, vote and team-switch messages: every type's
// items under their exact names, each bound by its class's binder; the message objects of
// those types through a server and a client and back; the forms that must survive the trip.
#include "network/NetworkManagerMessages.h"
#include "network/NetworkReferenceTransfer.h"
#include "network/formats/MissionMessages.h"
#include "network/formats/SessionMessages.h"
#include "network/formats/SoundVoiceMessages.h"

#include "../support/CaptureAppFrame.h"
#include "MessageRoundTrip.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace ConnectionMissionMessagesTestFile
{

// One message object filled with values other than its defaults.
struct FilledCase
{
  const char *name;
  int32_t type;
  std::function<std::unique_ptr<NetworkSimpleObject>()> filled;
  std::function<std::unique_ptr<NetworkSimpleObject>()> empty;
};

template <class T> std::function<std::unique_ptr<NetworkSimpleObject>()> Empty()
{
  return [] { return std::unique_ptr<NetworkSimpleObject>(new T()); };
}

template <class T> std::function<std::unique_ptr<NetworkSimpleObject>()> Filled(std::function<void(T &)> fill)
{
  return [fill] {
    auto object = std::make_unique<T>();
    fill(*object);
    return std::unique_ptr<NetworkSimpleObject>(std::move(object));
  };
}

// The message objects of the connection messages and the two mission messages without links.
std::vector<FilledCase> ConnectionCases()
{
  std::vector<FilledCase> cases;
  cases.push_back({"PlayerMessage", 2, Filled<PlayerMessage>([](PlayerMessage &m) {
                     m._player = 17;
                     m._name = "Miller";
                     m._server = true;
                     m._vonDisabled = true;
                     m._vonCodecQuality = 7;
                     m._antiCheat = true;
                     m._steamServerId = (int64_t(1) << 40) + 5;
                     m._steamSecure = true;
                     m._sigVerRequired = 2;
                   }),
                   Empty<PlayerMessage>()});
  cases.push_back({"ServerStateMessage", 4, Filled<ServerStateMessage>([](ServerStateMessage &m) { m._serverState = 9; }),
                   Empty<ServerStateMessage>()});
  cases.push_back({"ClientStateMessage", 5, Filled<ClientStateMessage>([](ClientStateMessage &m) { m._clientState = 12; }),
                   Empty<ClientStateMessage>()});
  cases.push_back({"PlayerClientStateMessage", 6, Filled<PlayerClientStateMessage>([](PlayerClientStateMessage &m) {
                     m._dpnid = 123456;
                     m._clientState = 6;
                   }),
                   Empty<PlayerClientStateMessage>()});
  cases.push_back({"LogoutMessage", 8, Filled<LogoutMessage>([](LogoutMessage &m) { m._dpnid = -5; }),
                   Empty<LogoutMessage>()});
  cases.push_back({"MuteListMessage", 146, Filled<MuteListMessage>([](MuteListMessage &m) {
                     m._list.Add((int64_t(1) << 40) + 5);
                     m._list.Add(-1);
                   }),
                   Empty<MuteListMessage>()});
  cases.push_back({"VoiceOnMessage", 147, Filled<VoiceOnMessage>([](VoiceOnMessage &m) {
                     m._dpnid = 44;
                     m._voiceOn = true;
                   }),
                   Empty<VoiceOnMessage>()});
  cases.push_back({"CleanupPlayerMessage", 148, Filled<CleanupPlayerMessage>([](CleanupPlayerMessage &m) {
                     m._dpnid = 44;
                     m._creator = 3;
                     m._id = 900;
                   }),
                   Empty<CleanupPlayerMessage>()});
  cases.push_back({"RemoteMuteListMessage", 176, Filled<RemoteMuteListMessage>([](RemoteMuteListMessage &m) {
                     m._list.Add(5);
                     m._list.Add(77);
                     m._list.Add(2);
                   }),
                   Empty<RemoteMuteListMessage>()});
  cases.push_back({"ServerTimeoutMessage", 183, Filled<ServerTimeoutMessage>([](ServerTimeoutMessage &m) { m._timeout = 31; }),
                   Empty<ServerTimeoutMessage>()});
  cases.push_back({"AskConnectVoiceMessage", 197, Filled<AskConnectVoiceMessage>([](AskConnectVoiceMessage &m) {
                     m._publicAddr = int32_t(0xC0A80001u);
                     m._privateAddr = 0x0A000001;
                     m._voicePort = 2303;
                     m._serverAcc = true;
                     m._verNo = 3;
                   }),
                   Empty<AskConnectVoiceMessage>()});
  cases.push_back({"ConnectVoiceDirectMessage", 198, Filled<ConnectVoiceDirectMessage>([](ConnectVoiceDirectMessage &m) {
                     m._dpnid = 9;
                     m._addr = int32_t(0x7F000001);
                     m._port = 2304;
                   }),
                   Empty<ConnectVoiceDirectMessage>()});
  cases.push_back({"ConnectVoiceNatNegMessage", 199, Filled<ConnectVoiceNatNegMessage>([](ConnectVoiceNatNegMessage &m) {
                     m._dpnid = 9;
                     m._cookie = int32_t(0x80000001u);
                     m._clientIndex = 1;
                   }),
                   Empty<ConnectVoiceNatNegMessage>()});
  cases.push_back({"DisconnectMessage", 200, Filled<DisconnectMessage>([](DisconnectMessage &m) { m._message = "Kicked"; }),
                   Empty<DisconnectMessage>()});
  cases.push_back({"AskForArbitrationMessage", 212, Filled<AskForArbitrationMessage>([](AskForArbitrationMessage &m) {
                     m._sessionNonce = int64_t(0x123456789ABCDEF0);
                   }),
                   Empty<AskForArbitrationMessage>()});
  cases.push_back({"NatNegResultMessage", 231, Filled<NatNegResultMessage>([](NatNegResultMessage &m) {
                     m._dpnid = 9;
                     m._result = true;
                   }),
                   Empty<NatNegResultMessage>()});
  cases.push_back({"ServerTimeMessage", 233, Filled<ServerTimeMessage>([](ServerTimeMessage &m) {
                     m._time = 3600000;
                     m._endTime = 7200000;
                   }),
                   Empty<ServerTimeMessage>()});
  cases.push_back({"ServerAdminMessage", 239, Filled<ServerAdminMessage>([](ServerAdminMessage &m) {
                     m._admin = true;
                     m._gameMaster = 12;
                   }),
                   Empty<ServerAdminMessage>()});
  cases.push_back({"AskMissionFileMessage", 21, Filled<AskMissionFileMessage>([](AskMissionFileMessage &m) { m._valid = true; }),
                   Empty<AskMissionFileMessage>()});
  cases.push_back({"MissionParamsMessage", 133, Filled<MissionParamsMessage>([](MissionParamsMessage &m) {
                     m._param1 = 2.5f;
                     m._param2 = -1;
                     m._paramsArray.Add(3);
                     m._paramsArray.Add(0.25f);
                     m._updateOnly = true;
                   }),
                   Empty<MissionParamsMessage>()});
  return cases;
}

// The server and client of a session with the formats exchanged.
struct ConnectionSession
{
  ConnectionSession() : scope(objects) {}
  RoundTripRegistry registry;
  RoundTripObjects objects;
  RoundTripSession scope;
};

TEST(ConnectionMissionMessagesTest, EveryTypeBindsEachItemUnderItsExactName)
{
  RoundTripRegistry registry;
  ASSERT_TRUE(registry.Built());
  struct Row
  {
    int32_t type;
    const char *items;
  };
  const Row rows[] = {
      // Connection and server-state messages.
      {2, "player name server vonDisabled vonCodecQuality antiCheat steamServerId steamSecure sigVerRequired"},
      {4, "serverState"},
      {5, "clientState"},
      {6, "dpnid clientState"},
      {8, "dpnid"},
      {120, "dpnid minPing avgPing maxPing minBandwidth avgBandwidth maxBandwidth desync rights"},
      {124, "objectCreator objectId objectPosition guaranteed cameraPosition"},
      {232, "objectCreator objectId objectPosition guaranteed cameraPosition dpnid"},
      {146, "list"},
      {147, "dpnid voiceOn"},
      {148, "dpnid creator id"},
      {176, "list"},
      {183, "timeout"},
      {197, "publicAddr privateAddr voicePort serverAcc verNo"},
      {198, "dpnid addr port"},
      {199, "dpnid cookie clientIndex"},
      {200, "message"},
      {212, "sessionNonce"},
      {231, "dpnid result"},
      {233, "time endTime"},
      {239, "admin gameMaster"},
      // Mission, role, vote and team-switch messages.
      {16, "gameType island name description fileName fileDir fileSizeL fileSizeH fileCRC respawn respawnDelay "
           "respawnVehicleDelay teamSwitchEnabled diffName disabledAI enableAIDisable aiKills updateOnly "
           "hasMissionParams noCopy diffArmor diffFriendlyTag diffEnemyTag diffHUD diffHUDPerm diffHUDWp "
           "diffHUDWpPerm diffHUDGroupInfo diffAutoSpot diffMap diffWeaponCursor diffAutoGuideAT "
           "diffClockIndicator diff3rdPersonView diffUltraAI diffAutoAim diffUnlimitedSaves diffDeathMessages "
           "diffNetStats diffVonID addOns estimatedEndTime titleParam1 valuesParam1 textsParam1 defValueParam1 "
           "titleParam2 valuesParam2 textsParam2 defValueParam2 sizesParamArray textsParamArray valuesParamArray "
           "titleParamArray defaultParamArray"},
      {17, "index side group unit vehicle turret leader player flags description unitName lifeState"},
      {228, "index player lifeState"},
      {18, "player creator id position respawn"},
      {19, "person unit"},
      {21, "valid"},
      {22, "path data totSize offset totSegments curSegment"},
      {23, "path data totSize offset totSegments curSegment"},
      {133, "param1 param2 paramsArray updateOnly"},
      {142, "dpnid roleIndex unit group"},
      {168, "unit roleIndex"},
      {178, "board stats boardTotal statsTotal"},
      {181, "name diff"},
      {182, "missions missionVotes diff"},
      {207, "toCreate toUpdate"},
      {215, "player from to killer respawn"},
      {216, "player from to killer respawn result"},
      {217, "player from to killer respawn fromGroup fromLeader"},
  };
  for (const Row &row : rows)
  {
    SCOPED_TRACE(MessageTypeName(row.type));
    const NetworkMessageFormat *format = GetMessageFormat(row.type);
    ASSERT_NE(format, nullptr);
    const std::vector<std::string> expected = ExpectFormatItems(*format, row.items);
    if (int32_t(expected.size()) != format->NItems())
      continue;
    // The binder names exactly these items: a format of the expected names alone is bound
    // whole by the type's binder.
    NetworkMessageFormat probe;
    for (int32_t i = 0; i < format->NItems(); i++)
      probe.AddItem(expected[i].c_str(), format->GetItem(i).specs.GetType(), format->GetItem(i).specs.GetCompression());
    GetMessageTypeRow(row.type).bindFormat(probe);
    for (int32_t i = 0; i < probe.NItems(); i++)
      EXPECT_EQ(probe.GetItem(i).offset, format->GetItem(i).offset) << expected[i];
    // Its own data class, not a stand-in without members.
    Ref<NetworkMessage> data = CreateNetworkMessage(row.type);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetMessageType(), ReportedMessageType(row.type));
    EXPECT_NE(typeid(*data), typeid(NetworkMessageUnbound));
    EXPECT_NE(typeid(*data), typeid(NetworkMessageObjectHead));
  }

  // Type 133's own format: four items without compression, all defaults empty or zero.
  const NetworkMessageFormat *params = GetMessageFormat(133);
  const int32_t types[] = {DataFloat, DataFloat, DataFloatArray, DataBool};
  for (int32_t i = 0; i < 4; i++)
  {
    EXPECT_EQ(params->GetItem(i).specs.GetType(), types[i]);
    EXPECT_EQ(params->GetItem(i).specs.GetCompression(), int32_t(CompNone));
  }
  auto &specs = const_cast<NetworkMessageFormat &>(*params);
  EXPECT_EQ(*specs.Specs(0).GetFloat(), 0.0f);
  EXPECT_EQ(*specs.Specs(1).GetFloat(), 0.0f);
  EXPECT_EQ(specs.Specs(2).GetFloatArray()->Size(), 0);
  EXPECT_FALSE(*specs.Specs(3).GetBool());
}

TEST(ConnectionMissionMessagesTest, EveryObjectRoundTripsThroughServerAndClient)
{
  CaptureAppFrame capture;
  ConnectionSession session;
  ASSERT_TRUE(session.registry.Built());
  ASSERT_TRUE(session.scope.Ready());
  for (const FilledCase &c : ConnectionCases())
  {
    SCOPED_TRACE(c.name);
    std::unique_ptr<NetworkSimpleObject> sent = c.filled();
    for (int32_t messageClass : {NMCCreate, NMCUpdateGeneric, NMCUpdatePosition})
      EXPECT_EQ(sent->GetMessageType(messageClass), c.type);
    std::vector<uint8_t> bytes = session.scope.Send(*sent);
    ASSERT_FALSE(bytes.empty());
    std::unique_ptr<NetworkSimpleObject> blank = c.empty();
    EXPECT_NE(bytes, session.scope.Send(*blank)) << "the filled values travel";
    std::unique_ptr<NetworkSimpleObject> got = c.empty();
    ASSERT_EQ(session.scope.Receive(bytes, *got), 0);
    // The received object sends exactly what the filled one sent.
    EXPECT_EQ(session.scope.Send(*got), bytes);
  }
  EXPECT_TRUE(capture.Logs().empty());
}

TEST(ConnectionMissionMessagesTest, WideValuesListsAndEmptyTextsArriveWhole)
{
  CaptureAppFrame capture;
  ConnectionSession session;
  ASSERT_TRUE(session.scope.Ready());
  RoundTripSession &scope = session.scope;

  // Both halves of a 64-bit id.
  PlayerMessage player;
  player._steamServerId = (int64_t(1) << 40) + 5;
  PlayerMessage gotPlayer;
  ASSERT_EQ(scope.RoundTrip(player, gotPlayer), 0);
  EXPECT_EQ(gotPlayer._steamServerId, (int64_t(1) << 40) + 5);

  // An empty mute list replaces what the receiver held.
  MuteListMessage mute;
  MuteListMessage gotMute;
  gotMute._list.Add(99);
  ASSERT_EQ(scope.RoundTrip(mute, gotMute), 0);
  EXPECT_EQ(gotMute._list.Size(), 0);
  RemoteMuteListMessage remote;
  RemoteMuteListMessage gotRemote;
  gotRemote._list.Add(1);
  gotRemote._list.Add(2);
  ASSERT_EQ(scope.RoundTrip(remote, gotRemote), 0);
  EXPECT_EQ(gotRemote._list.Size(), 0);

  // An empty disconnection text arrives empty.
  DisconnectMessage disconnect;
  DisconnectMessage gotDisconnect;
  gotDisconnect._message = "old";
  ASSERT_EQ(scope.RoundTrip(disconnect, gotDisconnect), 0);
  EXPECT_TRUE(gotDisconnect._message.IsEmpty());

  // Mission parameters without further parameters carry an empty array.
  MissionParamsMessage params;
  params._param1 = 4;
  MissionParamsMessage gotParams;
  gotParams._paramsArray.Add(1);
  ASSERT_EQ(scope.RoundTrip(params, gotParams), 0);
  EXPECT_EQ(gotParams._param1, 4.0f);
  EXPECT_EQ(gotParams._paramsArray.Size(), 0);

  // The vote progress keeps the lengths of its two arrays apart.
  VotingMissionProgressMessage progress;
  for (const char *mission : {"hill", "valley"})
  {
    LocalizedString text;
    text.text = mission;
    progress._missions.Add(text);
  }
  for (int32_t votes : {3, 1, 0})
    progress._missionVotes.Add(votes);
  VotingMissionProgressMessage gotProgress;
  ASSERT_EQ(scope.RoundTrip(progress, gotProgress), 0);
  EXPECT_EQ(gotProgress._missions.Size(), 2);
  EXPECT_EQ(gotProgress._missionVotes.Size(), 3);
  EXPECT_TRUE(capture.Logs().empty());
}

// Every one of the 26 flags of a mission header, one at a time and all at once, and both
// halves of the file size.
TEST(ConnectionMissionMessagesTest, MissionHeaderKeepsEveryFlagAndBothSizeHalves)
{
  ConnectionSession session;
  ASSERT_TRUE(session.scope.Ready());
  using H = MissionHeaderMessage;
  bool H::*const flags[] = {&H::_disabledAI,        &H::_enableAIDisable,   &H::_aiKills,
                            &H::_updateOnly,        &H::_hasMissionParams,  &H::_noCopy,
                            &H::_diffArmor,         &H::_diffFriendlyTag,   &H::_diffEnemyTag,
                            &H::_diffHUD,           &H::_diffHUDPerm,       &H::_diffHUDWp,
                            &H::_diffHUDWpPerm,     &H::_diffHUDGroupInfo,  &H::_diffAutoSpot,
                            &H::_diffMap,           &H::_diffWeaponCursor,  &H::_diffAutoGuideAT,
                            &H::_diffClockIndicator, &H::_diff3rdPersonView, &H::_diffUltraAI,
                            &H::_diffAutoAim,       &H::_diffUnlimitedSaves, &H::_diffDeathMessages,
                            &H::_diffNetStats,      &H::_diffVonID};
  static_assert(sizeof flags / sizeof *flags == 26);
  // -1: every flag set; otherwise only flag n.
  for (int32_t n = -1; n < 26; n++)
  {
    SCOPED_TRACE(n);
    MissionHeader header;
    for (int32_t i = 0; i < 26; i++)
      header.*flags[i] = n < 0 || i == n;
    header._fileSizeL = int32_t(0xFFFFFFF0u);
    header._fileSizeH = 3;
    MissionHeader got;
    for (int32_t i = 0; i < 26; i++)
      got.*flags[i] = !(header.*flags[i]);
    ASSERT_EQ(session.scope.RoundTrip(header, got), 0);
    for (int32_t i = 0; i < 26; i++)
      EXPECT_EQ(got.*flags[i], header.*flags[i]) << "flag " << i;
    EXPECT_EQ(got._fileSizeL, int32_t(0xFFFFFFF0u));
    EXPECT_EQ(got._fileSizeH, 3);
  }
}

// A person the network does not know at all (no identity, not even a landscape id).
class ConnectionMissionMessagesLocalPerson : public Person
{
public:
  NetworkId GetNetworkId() const override { return NetworkId{0, 9}; }
  RefString GetLogName() const override { return RefString("local"); }
};

// A killer that has no network identity travels as no object: one line, an empty link, and
// the members around it arrive unchanged.
TEST(ConnectionMissionMessagesTest, TeamSwitchKillerWithoutIdentityArrivesEmpty)
{
  CaptureAppFrame capture;
  Person from, to;
  ConnectionMissionMessagesLocalPerson localKiller;
  from.SetNetworkId(NetworkId{2, 21});
  to.SetNetworkId(NetworkId{2, 22});
  RoundTripRegistry registry;
  RoundTripObjects table;
  table.objects = {&from, &to};
  RoundTripSession scope(table);
  ASSERT_TRUE(scope.Ready());

  TeamSwitchResultMessage sent;
  sent._player = 8;
  sent._from = &from;
  sent._to = &to;
  sent._killer = &localKiller;
  sent._respawn = true;
  sent._result = false;
  TeamSwitchResultMessage got;
  got._result = true;
  ASSERT_EQ(scope.RoundTrip(sent, got), 0);
  EXPECT_EQ(got._player, 8);
  EXPECT_EQ(got._from.GetLink(), &from);
  EXPECT_EQ(got._to.GetLink(), &to);
  EXPECT_EQ(got._killer.GetLink(), nullptr);
  EXPECT_TRUE(got._respawn);
  EXPECT_FALSE(got._result);
  EXPECT_EQ(capture.Logs(), std::vector<std::string>{"Ref to nonnetwork object local"});

  // A person id where an AI entity is asked for resolves; a group id where a person is
  // asked for does not.
  AIGroup group;
  group.SetNetworkId(NetworkId{3, 30});
  table.objects.push_back(&group);
  FinishTeamSwitchMessage finish;
  finish._from = &from;
  finish._killer = &to;
  finish._fromGroup = &group;
  FinishTeamSwitchMessage gotFinish;
  ASSERT_EQ(scope.RoundTrip(finish, gotFinish), 0);
  EXPECT_EQ(gotFinish._killer.GetLink(), &to);
  EXPECT_EQ(gotFinish._fromGroup.GetLink(), &group);
  NetworkMessageFinishTeamSwitch data;
  data._to = NetworkId{3, 30};
  FinishTeamSwitchMessage wrongClass;
  ASSERT_EQ(scope._client.ReceiveMsg(wrongClass, data), 0);
  EXPECT_EQ(wrongClass._to.GetLink(), nullptr);
}

} // namespace ConnectionMissionMessagesTestFile
