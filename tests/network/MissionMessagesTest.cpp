#include "network/NetworkReferenceTransfer.h"
#include "network/formats/MessageBuffer.h"
#include "network/formats/MissionMessages.h"
#include "network/formats/SignatureMessages.h"

#include "../support/CaptureAppFrame.h"
#include "MessageRoundTrip.h"
#include "MessageTestTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The replicated objects the links of the round trip point at, each of the class its
// links name (the unit answers links to brains and to units).
struct MissionMessagesTestObjects
{
  MissionMessagesTestObjects()
  {
    person.SetNetworkId(NetworkId{2, 11});
    other.SetNetworkId(NetworkId{2, 12});
    group.SetNetworkId(NetworkId{3, 13});
    brain.SetNetworkId(NetworkId{4, 14});
    killer.SetNetworkId(NetworkId{2, 15});
  }
  Person person;
  Person other;
  AIGroup group;
  AIUnit brain;
  Person killer;
};

LocalizedString MissionMessagesTestText(const char *text, int32_t kind)
{
  LocalizedString value;
  value.text = text;
  value.kind = kind;
  return value;
}

Record16 MissionMessagesTestRecord(uint8_t first)
{
  Record16 record;
  for (int32_t i = 0; i < 16; i++)
    record.bytes[i] = uint8_t(first + i);
  return record;
}

// One class of the catalogue: a filled object and an empty one.
struct MissionMessagesTestCase
{
  const char *name;
  int32_t type;
  std::function<std::unique_ptr<NetworkSimpleObject>(MissionMessagesTestObjects &)> filled;
  std::function<std::unique_ptr<NetworkSimpleObject>()> empty;
};

template <class T> std::unique_ptr<NetworkSimpleObject> MissionMessagesTestEmpty() { return std::make_unique<T>(); }

template <class T>
void MissionMessagesTestFillSwitch(T &m, MissionMessagesTestObjects &o)
{
  m._player = 9;
  m._from = &o.person;
  m._to = &o.other;
  m._killer = &o.killer;
  m._respawn = true;
}

std::vector<MissionMessagesTestCase> MissionMessagesTestCases()
{
  std::vector<MissionMessagesTestCase> cases;
  cases.push_back({"MissionHeaderMessage", 16, [](MissionMessagesTestObjects &) {
                     auto m = std::make_unique<MissionHeaderMessage>();
                     m->_gameType = "CTF";
                     m->_island = "Everon";
                     m->_name = MissionMessagesTestText("STR_MISSION", 1);
                     m->_description = MissionMessagesTestText("Hold the hill", 0);
                     m->_fileName = "hill";
                     m->_fileDir = "mpmissions";
                     m->_fileSizeL = -5;
                     m->_fileSizeH = 2;
                     m->_fileCRC = int32_t(0xFC891918u);
                     m->_respawn = 4;
                     m->_respawnDelay = 7.5f;
                     m->_respawnVehicleDelay = 30;
                     m->_teamSwitchEnabled = true;
                     m->_diffName = "veteran";
                     m->_enableAIDisable = false;
                     m->_noCopy = true;
                     m->_diff3rdPersonView = true;
                     m->_diffVonID = true;
                     m->_addOns.Add(RefString("weapons"));
                     m->_addOns.Add(RefString("vehicles"));
                     m->_estimatedEndTime = 600000;
                     m->_titleParam1 = MissionMessagesTestText("Time", 0);
                     m->_valuesParam1.Add(10);
                     m->_valuesParam1.Add(20);
                     m->_textsParam1.Add(MissionMessagesTestText("ten", 0));
                     m->_defValueParam1 = 20;
                     m->_titleParam2 = MissionMessagesTestText("STR_SCORE", 1);
                     m->_valuesParam2.Add(-1);
                     m->_textsParam2.Add(MissionMessagesTestText("STR_NONE", 1));
                     m->_defValueParam2 = -1;
                     m->_sizesParamArray.Add(2);
                     m->_textsParamArray.Add(MissionMessagesTestText("a", 0));
                     m->_valuesParamArray.Add(0.5f);
                     m->_titleParamArray.Add(MissionMessagesTestText("b", 1));
                     m->_defaultParamArray.Add(3);
                     return std::unique_ptr<NetworkSimpleObject>(std::move(m));
                   },
                   MissionMessagesTestEmpty<MissionHeaderMessage>});
  cases.push_back({"MissionHeader", 16, [](MissionMessagesTestObjects &) {
                     auto m = std::make_unique<MissionHeader>();
                     m->_island = "Kolgujev";
                     m->_estimatedEndTime = 5;
                     return std::unique_ptr<NetworkSimpleObject>(std::move(m));
                   },
                   MissionMessagesTestEmpty<MissionHeader>});
  cases.push_back({"PlayerRoleUpdateMessage", 228, [](MissionMessagesTestObjects &) {
                     auto m = std::make_unique<PlayerRoleUpdateMessage>();
                     m->_index = 3;
                     m->_player = 77;
                     m->_lifeState = 2;
                     return std::unique_ptr<NetworkSimpleObject>(std::move(m));
                   },
                   MissionMessagesTestEmpty<PlayerRoleUpdateMessage>});
  cases.push_back({"SelectPlayerMessage", 18, [](MissionMessagesTestObjects &) {
                     auto m = std::make_unique<SelectPlayerMessage>();
                     m->_player = 6;
                     m->_creator = 2;
                     m->_id = 40;
                     m->_position = Vector3P(1234.5f, 12.25f, -3.75f);
                     m->_respawn = true;
                     return std::unique_ptr<NetworkSimpleObject>(std::move(m));
                   },
                   MissionMessagesTestEmpty<SelectPlayerMessage>});
  cases.push_back({"JoinIntoUnitMessage", 142, [](MissionMessagesTestObjects &o) {
                     auto m = std::make_unique<JoinIntoUnitMessage>();
                     m->_dpnid = 1234567;
                     m->_roleIndex = 4;
                     m->_unit = &o.brain;
                     m->_group = &o.group;
                     return std::unique_ptr<NetworkSimpleObject>(std::move(m));
                   },
                   MissionMessagesTestEmpty<JoinIntoUnitMessage>});
  cases.push_back({"SetRoleIndexMessage", 168, [](MissionMessagesTestObjects &o) {
                     auto m = std::make_unique<SetRoleIndexMessage>();
                     m->_unit = &o.brain;
                     m->_roleIndex = 300;
                     return std::unique_ptr<NetworkSimpleObject>(std::move(m));
                   },
                   MissionMessagesTestEmpty<SetRoleIndexMessage>});
  cases.push_back({"VoteMissionMessage", 181, [](MissionMessagesTestObjects &) {
                     auto m = std::make_unique<VoteMissionMessage>();
                     m->_name = "hill.everon";
                     m->_diff = "cadet";
                     return std::unique_ptr<NetworkSimpleObject>(std::move(m));
                   },
                   MissionMessagesTestEmpty<VoteMissionMessage>});
  cases.push_back({"VotingMissionProgressMessage", 182, [](MissionMessagesTestObjects &) {
                     auto m = std::make_unique<VotingMissionProgressMessage>();
                     m->_missions.Add(MissionMessagesTestText("Hill", 0));
                     m->_missions.Add(MissionMessagesTestText("STR_VALLEY", 1));
                     m->_missionVotes.Add(3);
                     m->_missionVotes.Add(1);
                     m->_diff = "veteran";
                     return std::unique_ptr<NetworkSimpleObject>(std::move(m));
                   },
                   MissionMessagesTestEmpty<VotingMissionProgressMessage>});
  cases.push_back({"MissionStatsMessage", 207, [](MissionMessagesTestObjects &) {
                     auto m = std::make_unique<MissionStatsMessage>();
                     m->_toCreate = 500;
                     m->_toUpdate = 70000;
                     return std::unique_ptr<NetworkSimpleObject>(std::move(m));
                   },
                   MissionMessagesTestEmpty<MissionStatsMessage>});
  cases.push_back({"AskForTeamSwitchMessage", 215, [](MissionMessagesTestObjects &o) {
                     auto m = std::make_unique<AskForTeamSwitchMessage>();
                     MissionMessagesTestFillSwitch(*m, o);
                     return std::unique_ptr<NetworkSimpleObject>(std::move(m));
                   },
                   MissionMessagesTestEmpty<AskForTeamSwitchMessage>});
  cases.push_back({"TeamSwitchResultMessage", 216, [](MissionMessagesTestObjects &o) {
                     auto m = std::make_unique<TeamSwitchResultMessage>();
                     MissionMessagesTestFillSwitch(*m, o);
                     m->_result = false;
                     return std::unique_ptr<NetworkSimpleObject>(std::move(m));
                   },
                   MissionMessagesTestEmpty<TeamSwitchResultMessage>});
  cases.push_back({"FinishTeamSwitchMessage", 217, [](MissionMessagesTestObjects &o) {
                     auto m = std::make_unique<FinishTeamSwitchMessage>();
                     MissionMessagesTestFillSwitch(*m, o);
                     m->_fromGroup = &o.group;
                     m->_fromLeader = &o.brain;
                     return std::unique_ptr<NetworkSimpleObject>(std::move(m));
                   },
                   MissionMessagesTestEmpty<FinishTeamSwitchMessage>});
  cases.push_back({"AskForStatsWriteMessage", 178, [](MissionMessagesTestObjects &) {
                     auto m = std::make_unique<AskForStatsWriteMessage>();
                     m->_board = -3;
                     m->_stats.Add(MissionMessagesTestRecord(1));
                     m->_stats.Add(MissionMessagesTestRecord(100));
                     m->_boardTotal = 8;
                     m->_statsTotal.Add(MissionMessagesTestRecord(200));
                     return std::unique_ptr<NetworkSimpleObject>(std::move(m));
                   },
                   MissionMessagesTestEmpty<AskForStatsWriteMessage>});
  auto fillSegment = [](TransferFileMessage &m) {
    m._path = "squads\\alpha\\logo.paa";
    for (int32_t i = 0; i < 40; i++)
      m._data.Add(uint8_t(i * 7));
    m._totSize = 1000;
    m._offset = 462;
    m._totSegments = 3;
    m._curSegment = 1;
  };
  cases.push_back({"TransferFileMessage", 20, [fillSegment](MissionMessagesTestObjects &) {
                     auto m = std::make_unique<TransferFileMessage>();
                     fillSegment(*m);
                     return std::unique_ptr<NetworkSimpleObject>(std::move(m));
                   },
                   MissionMessagesTestEmpty<TransferFileMessage>});
  cases.push_back({"TransferMissionFileMessage", 22, [fillSegment](MissionMessagesTestObjects &) {
                     auto m = std::make_unique<TransferMissionFileMessage>();
                     fillSegment(*m);
                     return std::unique_ptr<NetworkSimpleObject>(std::move(m));
                   },
                   MissionMessagesTestEmpty<TransferMissionFileMessage>});
  cases.push_back({"TransferFileToServerMessage", 23, [fillSegment](MissionMessagesTestObjects &) {
                     auto m = std::make_unique<TransferFileToServerMessage>();
                     fillSegment(*m);
                     return std::unique_ptr<NetworkSimpleObject>(std::move(m));
                   },
                   MissionMessagesTestEmpty<TransferFileToServerMessage>});
  cases.push_back({"CustomFileListMessage", 225, [](MissionMessagesTestObjects &) {
                     auto m = std::make_unique<CustomFileListMessage>();
                     m->_player = 44;
                     m->_name = "Miller";
                     for (int32_t i = 0; i < 3; i++)
                     {
                       CustomFileInfo &file = m->_fileList.Append();
                       file._src = "tmp\\players\\miller\\face.paa";
                       file._dst = i == 0 ? "face.paa" : "sound.wss";
                       file._crc = int32_t(0x80000000u) + i;
                       file._len = 1000 * (i + 1);
                     }
                     return std::unique_ptr<NetworkSimpleObject>(std::move(m));
                   },
                   MissionMessagesTestEmpty<CustomFileListMessage>});
  cases.push_back({"CustomFilesWantedMessage", 226, [](MissionMessagesTestObjects &) {
                     auto m = std::make_unique<CustomFilesWantedMessage>();
                     m->_player = 44;
                     m->_filesWanted.Add(0);
                     m->_filesWanted.Add(2);
                     return std::unique_ptr<NetworkSimpleObject>(std::move(m));
                   },
                   MissionMessagesTestEmpty<CustomFilesWantedMessage>});
  cases.push_back({"DataSignatureAskMessage", 186, [](MissionMessagesTestObjects &) {
                     auto m = std::make_unique<DataSignatureAskMessage>();
                     m->_index = 17;
                     m->_level = 2;
                     return std::unique_ptr<NetworkSimpleObject>(std::move(m));
                   },
                   MissionMessagesTestEmpty<DataSignatureAskMessage>});
  cases.push_back({"DataSignatureAnswerMessage", 187, [](MissionMessagesTestObjects &) {
                     auto m = std::make_unique<DataSignatureAnswerMessage>();
                     m->_index = 17;
                     m->_filename = "addons\\weapons.pbo";
                     m->_keyName = "vexa";
                     m->_keyContent.Add(0x42);
                     m->_version = 2;
                     m->_level = 1;
                     m->_signatures[1].Add(9);
                     m->_signatures[1].Add(8);
                     m->_hash.Add(0xAB);
                     return std::unique_ptr<NetworkSimpleObject>(std::move(m));
                   },
                   MissionMessagesTestEmpty<DataSignatureAnswerMessage>});
  cases.push_back({"HackedDataMessage", 188, [](MissionMessagesTestObjects &) {
                     auto m = std::make_unique<HackedDataMessage>();
                     m->_type = 2;
                     m->_filename = "addons\\cheat.pbo";
                     return std::unique_ptr<NetworkSimpleObject>(std::move(m));
                   },
                   MissionMessagesTestEmpty<HackedDataMessage>});
  cases.push_back({"FileSignatureAskMessage", 240, [](MissionMessagesTestObjects &) {
                     auto m = std::make_unique<FileSignatureAskMessage>();
                     m->_file = "dta\\bin.pbo";
                     m->_level = 1;
                     return std::unique_ptr<NetworkSimpleObject>(std::move(m));
                   },
                   MissionMessagesTestEmpty<FileSignatureAskMessage>});
  cases.push_back({"FileSignatureAnswerMessage", 241, [](MissionMessagesTestObjects &) {
                     auto m = std::make_unique<FileSignatureAnswerMessage>();
                     m->_fileName = "dta\\bin.pbo";
                     m->_keyName = "vexa";
                     m->_keyContent.Add(1);
                     m->_dataToHash.Add(2);
                     m->_version = 1;
                     m->_level = 0;
                     m->_index = 3;
                     m->_signatures[0].Add(5);
                     return std::unique_ptr<NetworkSimpleObject>(std::move(m));
                   },
                   MissionMessagesTestEmpty<FileSignatureAnswerMessage>});
  cases.push_back({"IntegrityQuestionMessage", 116, [](MissionMessagesTestObjects &) {
                     auto m = std::make_unique<IntegrityQuestionMessage>();
                     m->_id = 5;
                     m->_type = 1;
                     m->_name = "bin\\config.bin";
                     m->_offset = 4096;
                     m->_size = 512;
                     return std::unique_ptr<NetworkSimpleObject>(std::move(m));
                   },
                   MissionMessagesTestEmpty<IntegrityQuestionMessage>});
  cases.push_back({"IntegrityAnswerMessage", 117, [](MissionMessagesTestObjects &) {
                     auto m = std::make_unique<IntegrityAnswerMessage>();
                     m->_id = 5;
                     m->_type = 1;
                     m->_answer = -123456;
                     return std::unique_ptr<NetworkSimpleObject>(std::move(m));
                   },
                   MissionMessagesTestEmpty<IntegrityAnswerMessage>});
  return cases;
}

} // namespace

TEST(MissionMessagesTest, EveryClassRoundTripsThroughServerAndClient)
{
  CaptureAppFrame capture;
  RoundTripRegistry registry;
  ASSERT_TRUE(registry.Built());
  MissionMessagesTestObjects objects;
  RoundTripObjects table;
  table.objects = {&objects.person, &objects.other, &objects.group, &objects.brain, &objects.killer};
  RoundTripSession scope(table);
  ASSERT_TRUE(scope.Ready());

  for (const MissionMessagesTestCase &c : MissionMessagesTestCases())
  {
    SCOPED_TRACE(c.name);
    std::unique_ptr<NetworkSimpleObject> sent = c.filled(objects);
    std::unique_ptr<NetworkSimpleObject> got = c.empty();
    for (int32_t messageClass : {NMCCreate, NMCUpdateGeneric, NMCUpdatePosition})
      EXPECT_EQ(sent->GetMessageType(messageClass), c.type);

    std::vector<uint8_t> bytes = scope.Send(*sent);
    ASSERT_FALSE(bytes.empty());
    std::unique_ptr<NetworkSimpleObject> blank = c.empty();
    EXPECT_NE(bytes, scope.Send(*blank)) << "the filled values travel";
    Ref<NetworkMessage> data = scope.Decode(bytes);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetMessageType(), c.type);
    EXPECT_EQ(scope._client._types[0], c.type);
    ASSERT_EQ(scope._client.ReceiveMsg(*got, *data), 0);
    // The received object sends exactly what the filled one sent: every member, the links
    // resolved to the same objects.
    std::vector<uint8_t> again = scope.Send(*got);
    EXPECT_EQ(again, bytes);
  }
  EXPECT_TRUE(capture.Logs().empty());
}

TEST(MissionMessagesTest, WireFormsThatDifferBetweenTypes)
{
  RoundTripRegistry registry;
  ASSERT_TRUE(registry.Built());
  RoundTripObjects noObjects;
  RoundTripSession scope(noObjects);
  ASSERT_TRUE(scope.Ready());

  // Type 18 sends its position as three plain floats, not as a packed position.
  SelectPlayerMessage select;
  select._position = Vector3P(1234.5f, 12.25f, -3.75f);
  std::vector<uint8_t> bytes = scope.Send(select);
  uint8_t floats[12];
  for (int32_t i = 0; i < 3; i++)
  {
    float value = i == 0 ? 1234.5f : i == 1 ? 12.25f : -3.75f;
    uint32_t word;
    std::memcpy(&word, &value, 4);
    for (int32_t b = 0; b < 4; b++)
      floats[i * 4 + b] = uint8_t(word >> (8 * b));
  }
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), floats, floats + 12), bytes.end());

  // "roleIndex" takes four plain bytes in type 142 and a varint in type 168.
  auto differing = [](const std::vector<uint8_t> &a, const std::vector<uint8_t> &b) {
    int32_t count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); i++)
      count += a[i] != b[i];
    return count;
  };
  JoinIntoUnitMessage join, joinLarge;
  join._roleIndex = 1;
  joinLarge._roleIndex = 200;
  SetRoleIndexMessage role, roleLarge;
  role._roleIndex = 1;
  roleLarge._roleIndex = 200;
  std::vector<uint8_t> joinBytes = scope.Send(join), joinLargeBytes = scope.Send(joinLarge);
  ASSERT_EQ(joinBytes.size(), joinLargeBytes.size());
  EXPECT_EQ(differing(joinBytes, joinLargeBytes), 1);
  EXPECT_EQ(scope.Send(roleLarge).size(), scope.Send(role).size() + 1);

  // Types 20, 22 and 23 share one format: the bytes of each decode as any other.
  TransferFileMessage file;
  file._path = "squads\\a.paa";
  file._data.Add(1);
  file._totSegments = 1;
  TransferMissionFileMessage mission;
  mission._path = file._path;
  mission._data = file._data;
  mission._totSegments = 1;
  std::vector<uint8_t> fileBytes = scope.Send(file);
  std::vector<uint8_t> missionBytes = scope.Send(mission);
  ASSERT_FALSE(fileBytes.empty());
  ASSERT_EQ(fileBytes.size(), missionBytes.size());
  EXPECT_EQ(fileBytes[0], NMTTransferFile);
  EXPECT_EQ(missionBytes[0], NMTTransferMissionFile);
  for (uint8_t type : {NMTTransferFile, NMTTransferMissionFile, NMTTransferFileToServer})
  {
    std::vector<uint8_t> retyped = fileBytes;
    retyped[0] = type;
    Ref<NetworkMessage> data = scope.Decode(retyped);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetMessageType(), type);
    TransferFileToServerMessage got;
    ASSERT_EQ(scope._client.ReceiveMsg(got, *data), 0);
    EXPECT_TRUE(got._path == "squads\\a.paa");
    ASSERT_EQ(got._data.Size(), 1);
    EXPECT_EQ(got._totSegments, 1);
    EXPECT_EQ(data->GetObjectSize(), CreateNetworkMessage(NMTTransferFile)->GetObjectSize());
  }
}

TEST(MissionMessagesTest, ReceivedSegmentsAndFileListsKeepWhatIsLocal)
{
  RoundTripRegistry registry;
  ASSERT_TRUE(registry.Built());
  RoundTripObjects noObjects;
  RoundTripSession scope(noObjects);
  ASSERT_TRUE(scope.Ready());

  // A received segment owns a copy of the bytes.
  TransferFileMessage sent;
  sent._path = "x.paa";
  sent._data.Add(7);
  sent._data.Add(8);
  Ref<NetworkMessage> data = scope.Decode(scope.Send(sent));
  ASSERT_TRUE(data);
  TransferFileMessage got;
  ASSERT_EQ(scope._client.ReceiveMsg(got, *data), 0);
  static_cast<NetworkMessageTransferFile &>(*data)._data[0] = 99;
  EXPECT_EQ(got._data[0], 7);

  // The source path of a custom file never leaves the sender; entries received into a list
  // that holds more are cut, into one that holds fewer are added empty.
  CustomFileListMessage list;
  list._name = "Miller";
  for (int32_t i = 0; i < 2; i++)
  {
    CustomFileInfo &file = list._fileList.Append();
    file._src = "C:\\secret\\folder\\face.paa";
    file._dst = "face.paa";
    file._len = 10 + i;
  }
  std::vector<uint8_t> bytes = scope.Send(list);
  const char *secret = "secret";
  EXPECT_EQ(std::search(bytes.begin(), bytes.end(), secret, secret + 6), bytes.end());
  for (int32_t before : {0, 1, 4})
  {
    SCOPED_TRACE(before);
    CustomFileListMessage received;
    for (int32_t i = 0; i < before; i++)
      received._fileList.Append()._dst = "stale";
    ASSERT_EQ(scope.RoundTrip(list, received), 0);
    ASSERT_EQ(received._fileList.Size(), 2);
    for (int32_t i = 0; i < 2; i++)
    {
      EXPECT_TRUE(received._fileList[i]._dst == "face.paa");
      EXPECT_EQ(received._fileList[i]._len, 10 + i);
    }
    EXPECT_TRUE(received._fileList[0]._src.IsEmpty());
    EXPECT_TRUE(received._fileList[1]._src.IsEmpty());
  }
}

TEST(MissionMessagesTest, MessageObjectsReleaseWhatTheyHold)
{
  // A mission header is a mission header message under its own name: nothing more to
  // release; the strings it shares go back to one holder when it is destroyed.
  static_assert(sizeof(MissionHeader) == sizeof(MissionHeaderMessage));
  RefString island("Everon");
  {
    auto header = std::make_unique<MissionHeader>();
    header->_island = island;
    header->_addOns.Add(island);
    LocalizedString text;
    text.text = island;
    header->_textsParam1.Add(text);
    std::unique_ptr<MissionHeaderMessage> asBase(header.release());
    EXPECT_EQ(island.GetBlock()->RefCounter(), 5); // island, text and the three members
  }
  EXPECT_EQ(island.GetBlock()->RefCounter(), 1);

  // A queue releases each message it holds once.
  Ref<NetworkMessage> first = CreateNetworkMessage(NMTVoteMission);
  Ref<NetworkMessage> second = CreateNetworkMessage(NMTMissionStats);
  {
    NetworkMessageQueue queue;
    queue.Add(NMTVoteMission, first.GetRef());
    queue.Add(NMTMissionStats, second.GetRef());
    queue.Add(NMTVoteMission, first.GetRef());
    EXPECT_EQ(first->RefCounter(), 3);
  }
  EXPECT_EQ(first->RefCounter(), 1);
  EXPECT_EQ(second->RefCounter(), 1);

  // A shared role update lives while a Ref holds it.
  Ref<PlayerRoleUpdate> update(new PlayerRoleUpdate());
  update->_index = 2;
  EXPECT_EQ(update->GetMessageType(NMCCreate), NMTPlayerRoleUpdate);
}

TEST(MissionMessagesTest, DataOfAnotherClassEndsTheTransfer)
{
  MessageTestRegistry registry;
  NetworkClient client;
  // A data object of another type, directly or nested where a custom file belongs (a
  // server's format may name any embedded type): the transfer answers -1 and takes nothing
  // from it.
  VoteMissionMessage vote;
  vote._name = "kept";
  Ref<NetworkMessage> stats = CreateNetworkMessage(NMTMissionStats);
  EXPECT_EQ(client.ReceiveMsg(vote, *stats), -1);
  EXPECT_TRUE(vote._name == "kept");

  Ref<NetworkMessage> list = CreateNetworkMessage(NMTCustomFileList);
  auto &data = static_cast<NetworkMessageCustomFileList &>(*list);
  data._name = "Miller";
  data._fileList.Add(CreateNetworkMessage(NMTCustomFile));
  data._fileList.Add(CreateNetworkMessage(NMTMissionHeader));
  static_cast<NetworkMessageCustomFile &>(*data._fileList[0])._dst = "face.paa";
  CustomFileListMessage got;
  EXPECT_EQ(client.ReceiveMsg(got, *list), -1);
  ASSERT_EQ(got._fileList.Size(), 2);
  EXPECT_TRUE(got._fileList[0]._dst == "face.paa");
  EXPECT_TRUE(got._fileList[1]._dst.IsEmpty());
}
