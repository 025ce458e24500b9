#include "app/MessageTypeOwners.h"
#include "network/NetworkServerComponent.h"
#include "network/formats/GroupMessages.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/ObjectMessages.h"
#include "network/formats/VariableMessages.h"

#include "../support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct RoutingTestSent
{
  int32_t to, type, flags;
  int32_t owner = 0;          // ChangeOwner: the new owner
  bool disconnected = false;  // ChangeOwner: the owner left
  int32_t messageClass = -1;  // an object update: its class
};

// A server that records what it would send instead of sending it.
class RoutingTestServer : public NetworkServer
{
public:
  int32_t SendMsg(int32_t to, NetworkSimpleObject *object, int32_t flags) override
  {
    RoutingTestSent sent{to, object->GetMessageType(NMCCreate), flags};
    if (auto *change = dynamic_cast<ChangeOwnerMessage *>(object))
      sent.owner = change->_owner, sent.disconnected = change->_disconnected;
    _sent.push_back(sent);
    return 0;
  }
  int32_t SendObjectUpdate(int32_t player, NetworkObjectInfo &info, int32_t messageClass, int32_t flags) override
  {
    if (!info._current[messageClass]._message)
      return -1;
    RoutingTestSent sent{player, info._current[messageClass]._type, flags};
    sent.messageClass = messageClass;
    _sent.push_back(sent);
    return 0;
  }
  std::vector<RoutingTestSent> _sent;
};

class ServerObjectRoutingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!AreMessageFormatsBuilt())
    {
      InstallMessageTypeOwners();
      BuildMessageFormats();
    }
    _server.StoreServerState(ServerStatePlaying);
    for (int32_t player : {5, 6, 7})
      _server.AddPlayer(player, "p");
    _server.StoreClientState(5, 8);
    _server.StoreClientState(6, 8);
    _server.StoreClientState(7, 3); // not in the game yet
  }
  // An object message of type naming creator:id at time.
  static Ref<NetworkMessage> Message(int32_t type, int32_t creator, int32_t id, int32_t time, bool guaranteed = false)
  {
    Ref<NetworkMessage> message = new NetworkMessageObjectHead(type);
    auto &head = static_cast<NetworkMessageNetworkObject &>(*message);
    head._objectCreator = creator;
    head._objectId = id;
    head._time = time;
    head._guaranteed = guaranteed;
    return message;
  }
  CaptureAppFrame _capture;
  RoutingTestServer _server;
};

constexpr int32_t RoutingTestCreate = 63;    // a create type
constexpr int32_t RoutingTestPosition = 96;  // a position update (class 1)

} // namespace

TEST_F(ServerObjectRoutingTest, UpdatesAreTakenFromTheOwnerOnlyAndNeverOlder)
{
  const NetworkId object{3, 10};
  ASSERT_NE(_server.CreateObjectInfo(object, 5, Message(RoutingTestCreate, 3, 10, 0).GetRef(), RoutingTestCreate),
            nullptr);
  struct Case
  {
    const char *name;
    NetworkId id;
    int32_t from, type, time;
    bool accepted;
    const char *line; // nullptr: no line
  };
  const Case cases[] = {
      {"record missing", {3, 99}, 5, RoutingTestPosition, 100, false, "Server: Object 3:99 not found (message 96)"},
      {"non-owner", object, 6, RoutingTestPosition, 100, false, "Server: Update of object 3:10 arrived from nonowner"},
      {"no format", object, 5, 300, 100, false, "Server: Bad message 300(Type_300) format"},
      {"first", object, 5, RoutingTestPosition, 500, true, nullptr},
      {"older dropped silently", object, 5, RoutingTestPosition, 400, false, nullptr},
      {"equal time replaces", object, 5, RoutingTestPosition, 500, true, nullptr},
      {"newer", object, 5, RoutingTestPosition, 501, true, nullptr},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    size_t before = _capture.Logs().size();
    Ref<NetworkMessage> message = Message(c.type, c.id.creator, c.id.id, c.time);
    NetworkObjectInfo *info = _server.UpdateObjectInfo(c.id, c.from, message.GetRef(), c.type, 1);
    EXPECT_EQ(info != nullptr, c.accepted);
    if (c.accepted)
    {
      EXPECT_EQ(info->_current[1]._message.GetRef(), message.GetRef());
    }
    std::vector<std::string> logs = _capture.Logs();
    ASSERT_EQ(logs.size(), before + (c.line ? 1 : 0));
    if (c.line)
    {
      EXPECT_EQ(logs.back(), c.line);
    }
  }

  // A new owner's clock may lag: any time is taken once, then the order holds again.
  _server.ChangeOwner(object, 5, 6);
  EXPECT_EQ(_server.UpdateObjectInfo(object, 5, Message(RoutingTestPosition, 3, 10, 900).GetRef(),
                                     RoutingTestPosition, 1),
            nullptr);
  EXPECT_NE(_server.UpdateObjectInfo(object, 6, Message(RoutingTestPosition, 3, 10, 20).GetRef(),
                                     RoutingTestPosition, 1),
            nullptr);
  EXPECT_EQ(_server.UpdateObjectInfo(object, 6, Message(RoutingTestPosition, 3, 10, 10).GetRef(),
                                     RoutingTestPosition, 1),
            nullptr);

  // A create message for a known object moves it only for its owner or the server's client.
  EXPECT_EQ(_server.CreateObjectInfo(object, 7, nullptr, RoutingTestCreate), nullptr);
  EXPECT_EQ(_server.FindObjectInfo(object)->_owner, 6);
  EXPECT_NE(_server.CreateObjectInfo(object, 2, nullptr, RoutingTestCreate), nullptr);
  EXPECT_EQ(_server.FindObjectInfo(object)->_owner, 2);
  EXPECT_EQ(_server.GetObjectInfoCount(), 1);
}

TEST_F(ServerObjectRoutingTest, MissingRecordsAreReportedOnlyWhileTheGameLoadsOrRuns)
{
  struct Case
  {
    int32_t state;
    bool line;
  };
  const Case cases[] = {{4, false}, {5, true}, {6, true}, {7, true}, {8, false}, {9, false}};
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.state);
    _server.StoreServerState(c.state);
    size_t before = _capture.Logs().size();
    _server.ReportObjectNotFound(1, 2, 96);
    EXPECT_EQ(_capture.Logs().size(), before + (c.line ? 1 : 0));
  }
}

TEST_F(ServerObjectRoutingTest, RoutingTakesObjectMessagesAndPassesGuaranteedUpdatesOn)
{
  // Creation is taken in any state; updates only after the mission was sent.
  _server.StoreServerState(ServerStateSendingMission);
  EXPECT_TRUE(_server.RouteObjectMessage(5, Message(RoutingTestCreate, 3, 10, 0).GetRef(), RoutingTestCreate));
  ASSERT_NE(_server.FindObjectInfo({3, 10}), nullptr);
  EXPECT_TRUE(_server.RouteObjectMessage(5, Message(RoutingTestPosition, 3, 10, 50, true).GetRef(),
                                         RoutingTestPosition));
  EXPECT_FALSE(_server.FindObjectInfo({3, 10})->_current[1]._message);
  EXPECT_TRUE(_server._sent.empty());

  _server.StoreServerState(ServerStatePlaying);
  EXPECT_TRUE(_server.RouteObjectMessage(5, Message(RoutingTestPosition, 3, 10, 60).GetRef(), RoutingTestPosition));
  EXPECT_TRUE(_server._sent.empty()); // waits for the per-frame sending
  EXPECT_TRUE(_server.RouteObjectMessage(5, Message(RoutingTestPosition, 3, 10, 70, true).GetRef(),
                                         RoutingTestPosition));
  // Only player 6 is past ROLE ASSIGNED and not the sender.
  ASSERT_EQ(_server._sent.size(), 1u);
  EXPECT_EQ(_server._sent[0].to, 6);
  EXPECT_EQ(_server._sent[0].messageClass, 1);
  EXPECT_EQ(_server._sent[0].flags, SendGuaranteed);

  // Messages of other types are not the routing's.
  EXPECT_FALSE(_server.RouteObjectMessage(5, Message(58, 3, 10, 0).GetRef(), 58));
}

TEST_F(ServerObjectRoutingTest, ChangesOfOwnerAndALeavingOwner)
{
  for (int32_t id : {1, 2, 3})
    _server.CreateObjectInfo({4, id}, 5, nullptr, RoutingTestCreate);
  _server.CreateObjectInfo({4, 9}, 6, nullptr, RoutingTestCreate);
  _server.UpdateObjectInfo({4, 1}, 5, Message(RoutingTestPosition, 4, 1, 10).GetRef(), RoutingTestPosition, 1);

  // The same owner, no creator, or no record: nothing goes out.
  _server.ChangeOwner({4, 1}, 5, 5);
  _server.ChangeOwner({0, 1}, 5, 6);
  _server.ChangeOwner({4, 77}, 5, 6);
  EXPECT_TRUE(_server._sent.empty());
  ASSERT_EQ(_capture.Reports().size(), 1u);
  EXPECT_EQ(_capture.Reports()[0], "Server: Object info 4:77 not found.");

  // A change: the kept message to the new owner, then ChangeOwner to both.
  _server.ChangeOwner({4, 1}, 5, 6);
  ASSERT_EQ(_server._sent.size(), 3u);
  EXPECT_EQ(_server._sent[0].to, 6);
  EXPECT_EQ(_server._sent[0].messageClass, 1);
  for (size_t i : {1u, 2u})
  {
    EXPECT_EQ(_server._sent[i].type, 58);
    EXPECT_EQ(_server._sent[i].owner, 6);
    EXPECT_FALSE(_server._sent[i].disconnected);
    EXPECT_EQ(_server._sent[i].flags, SendGuaranteed);
  }
  EXPECT_EQ(_server._sent[1].to, 5);
  EXPECT_EQ(_server._sent[2].to, 6);
  _server.ChangeOwner({4, 1}, 6, 5); // back to 5: it owns three again
  _server._sent.clear();

  // Player 5 leaves owning three objects: three ChangeOwner to the server's client, then
  // one CleanupPlayer; player 6's object stays.
  _server.CleanupPlayer(5, 0, 0);
  ASSERT_EQ(_server._sent.size(), 4u);
  for (size_t i = 0; i < 3; i++)
  {
    EXPECT_EQ(_server._sent[i].to, 2);
    EXPECT_EQ(_server._sent[i].type, 58);
    EXPECT_EQ(_server._sent[i].owner, 2);
    EXPECT_TRUE(_server._sent[i].disconnected);
  }
  EXPECT_EQ(_server._sent[3].to, 2);
  EXPECT_EQ(_server._sent[3].type, 148);
  for (int32_t id : {1, 2, 3})
    EXPECT_EQ(_server.FindObjectInfo({4, id})->_owner, 2);
  EXPECT_EQ(_server.FindObjectInfo({4, 9})->_owner, 6);

  _server.DestroyAllObjectInfos();
  EXPECT_EQ(_server.GetObjectInfoCount(), 0);
}

TEST_F(ServerObjectRoutingTest, RecordsAreFoundByIdInListOrderAfterGrowthAndClearing)
{
  for (int32_t i = 0; i < 1000; i++)
    ASSERT_NE(_server.CreateObjectInfo({1 + i % 7, i}, 5, nullptr, RoutingTestCreate), nullptr);
  for (int32_t i = 0; i < 1000; i++)
  {
    NetworkObjectInfo *info = _server.FindObjectInfo({1 + i % 7, i});
    ASSERT_NE(info, nullptr) << i;
    EXPECT_EQ(info->_id.id, i);
  }
  EXPECT_EQ(_server.FindObjectInfo({2, 0}), nullptr);
  EXPECT_EQ(_server.FindObjectInfo({0, 0}), nullptr);
  EXPECT_EQ(_server.GetObjectInfoCount(), 1000);
  _server.DestroyAllObjectInfos();
  EXPECT_EQ(_server.FindObjectInfo({1, 0}), nullptr);
  ASSERT_NE(_server.CreateObjectInfo({1, 0}, 6, nullptr, RoutingTestCreate), nullptr);
  EXPECT_EQ(_server.FindObjectInfo({1, 0})->_owner, 6);
}

namespace
{

Ref<NetworkMessage> RoutingTestVariable(const char *name)
{
  auto *message = new NetworkMessagePublicVariable();
  message->_name = name;
  return Ref<NetworkMessage>(message);
}

Ref<NetworkMessage> RoutingTestAirport(int32_t airport, int32_t side)
{
  auto *message = new NetworkMessageAskForAirportSetSide();
  message->_airportId = airport;
  message->_side = side;
  return Ref<NetworkMessage>(message);
}

} // namespace

TEST_F(ServerObjectRoutingTest, ReplayedMessagesAreSupersededCappedAndIndexesFollow)
{
  AutoArray<Ref<NetworkMessage>> &list = _server.GetInitMessages();
  _server.ReplaceReplayedMessage(10, RoutingTestVariable("a").GetRef());
  _server.ReplaceReplayedMessage(211, RoutingTestAirport(1, 0).GetRef());
  _server.ReplaceReplayedMessage(10, RoutingTestVariable("b").GetRef());
  Ref<NetworkMessage> init = new NetworkMessageObjectHead(43); // never superseded
  _server.ReplaceReplayedMessage(43, init.GetRef());
  _server.ReplaceReplayedMessage(43, init.GetRef());
  ASSERT_EQ(list.Size(), 5);

  // "a" again replaces the first entry; indexes behind it move down, those before stay.
  int32_t atStart = 0, atAirport = 1, atEnd = 4;
  int32_t *indexes[] = {&atStart, &atAirport, &atEnd, nullptr};
  Ref<NetworkMessage> newer = RoutingTestVariable("a");
  EXPECT_TRUE(_server.ReplaceReplayedMessage(10, newer.GetRef(), indexes));
  ASSERT_EQ(list.Size(), 5);
  EXPECT_EQ(list[4].GetRef(), newer.GetRef());
  EXPECT_EQ(atStart, -1); // pointed at the removed entry itself
  EXPECT_EQ(atAirport, 0);
  EXPECT_EQ(atEnd, 3);
  // The airport by its id, the side does not matter.
  _server.ReplaceReplayedMessage(211, RoutingTestAirport(1, 2).GetRef());
  _server.ReplaceReplayedMessage(211, RoutingTestAirport(2, 2).GetRef());
  EXPECT_EQ(list.Size(), 6);

  // Filling the list: remote players are refused past the cap with one line; the server's
  // own additions and those that replace an entry still go in.
  while (list.Size() < NetworkServer::ReplayedMessagesMaxCount)
    list.Add(init);
  size_t lines = _capture.Logs().size();
  EXPECT_FALSE(_server.ReplaceReplayedMessage(43, init.GetRef(), nullptr, 5));
  EXPECT_FALSE(_server.ReplaceReplayedMessage(10, RoutingTestVariable("new").GetRef(), nullptr, 6));
  EXPECT_EQ(_capture.Logs().size(), lines + 1);
  EXPECT_TRUE(_server.ReplaceReplayedMessage(10, RoutingTestVariable("b").GetRef(), nullptr, 6));
  EXPECT_EQ(list.Size(), NetworkServer::ReplayedMessagesMaxCount);
  EXPECT_TRUE(_server.ReplaceReplayedMessage(43, init.GetRef(), nullptr, 2));
  EXPECT_EQ(list.Size(), NetworkServer::ReplayedMessagesMaxCount + 1);

  _server.DestroyAllObjectInfos();
  EXPECT_EQ(list.Size(), 0);
}

namespace
{

Ref<NetworkMessage> RoutingTestGroupUpdate(const NetworkId &group, const NetworkId &leader, int32_t time)
{
  auto *message = new NetworkMessageUpdateAIGroup();
  message->_objectCreator = group.creator;
  message->_objectId = group.id;
  message->_time = time;
  message->_leader = leader;
  return Ref<NetworkMessage>(message);
}

Ref<NetworkMessage> RoutingTestSubgroupUpdate(const NetworkId &subgroup, const NetworkId &group,
                                              std::initializer_list<NetworkId> units)
{
  auto *message = new NetworkMessageUpdateAISubgroup();
  message->_objectCreator = subgroup.creator;
  message->_objectId = subgroup.id;
  message->_group = group;
  for (const NetworkId &unit : units)
    message->_units.Add(unit);
  return Ref<NetworkMessage>(message);
}

} // namespace

TEST_F(ServerObjectRoutingTest, AGroupChangesHandsOnlyThroughItsOwnersUpdate)
{
  const NetworkId group{4, 1}, leader{4, 2}, subgroup{4, 3}, unitA{4, 4}, unitB{4, 5}, played{4, 6};
  const NetworkId otherGroup{4, 7}, otherSubgroup{4, 8}, otherUnit{4, 9}, formerLeader{4, 10};
  for (const NetworkId &id : {group, subgroup, unitA, unitB, played, otherGroup, otherSubgroup, otherUnit,
                              formerLeader})
    _server.CreateObjectInfo(id, 5, nullptr, RoutingTestCreate);
  _server.CreateObjectInfo(leader, 6, nullptr, RoutingTestCreate);
  _server.UpdateObjectInfo(subgroup, 5, RoutingTestSubgroupUpdate(subgroup, group, {unitA, played, unitB}).GetRef(),
                           82, 0);
  _server.UpdateObjectInfo(otherSubgroup, 5, RoutingTestSubgroupUpdate(otherSubgroup, otherGroup, {otherUnit}).GetRef(),
                           82, 0);
  _server.SetPlayerUnits(5, {4, 20}, played);
  _server.SetPlayerUnits(6, {4, 21}, leader);
  _server.SetPlayerUnits(7, {4, 22}, formerLeader);
  // Player 7's unit led the group so far (player 5 keeps owning it).
  _server.TransferGroupOwnership(group, formerLeader);
  ASSERT_EQ(_server.GetPlayerLedGroup(7), group);
  ASSERT_EQ(_server.FindObjectInfo(group)->_owner, 5);
  _server._sent.clear();

  struct Case
  {
    const char *name;
    int32_t from, type;
    NetworkId leader;
    bool handedOver;
  };
  const Case cases[] = {
      {"asking for arbitration carries only a nonce", 6, 212, leader, false},
      {"an update from a non-owner", 6, 79, leader, false},
      {"an update naming no leader", 5, 79, {0, 0}, false},
      {"a leader without a record: the group stays", 5, 79, {4, 99}, false},
      {"the owner's update names the new leader", 5, 79, leader, true},
  };
  int32_t time = 100;
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    _server._sent.clear();
    Ref<NetworkMessage> message = RoutingTestGroupUpdate(group, c.leader, time++);
    if (c.type == 212)
      message = new NetworkMessageObjectHead(212);
    _server.OnMessage(c.from, message.GetRef(), c.type);
    int32_t wantOwner = c.handedOver ? 6 : 5;
    EXPECT_EQ(_server.FindObjectInfo(group)->_owner, wantOwner);
    EXPECT_EQ(_server.FindObjectInfo(subgroup)->_owner, wantOwner);
    EXPECT_EQ(_server.FindObjectInfo(unitA)->_owner, wantOwner);
    EXPECT_EQ(_server.FindObjectInfo(unitB)->_owner, wantOwner);
    if (!c.handedOver)
    {
      EXPECT_TRUE(_server._sent.empty());
      continue;
    }
    // A unit a player plays stays with it; other groups' objects do not move.
    EXPECT_EQ(_server.FindObjectInfo(played)->_owner, 5);
    for (const NetworkId &id : {otherGroup, otherSubgroup, otherUnit})
      EXPECT_EQ(_server.FindObjectInfo(id)->_owner, 5);
    // Four changes of owner (group, subgroup, two units), each told to both owners; the
    // kept updates of the group and the subgroup go to their new owner.
    int32_t changes = 0, updates = 0;
    for (const RoutingTestSent &sent : _server._sent)
    {
      if (sent.type == 58)
      {
        changes++;
        EXPECT_EQ(sent.owner, 6);
        EXPECT_FALSE(sent.disconnected);
      }
      else if (sent.messageClass == 0)
        updates++;
    }
    EXPECT_EQ(changes, 8);
    EXPECT_EQ(updates, 2);
    // The player whose unit leads the group leads it; the former leader's player no more.
    EXPECT_EQ(_server.GetPlayerLedGroup(6), group);
    EXPECT_EQ(_server.GetPlayerLedGroup(7), (NetworkId{0, 0}));
  }
  // The new owner's next update naming the same leader moves nothing.
  _server._sent.clear();
  _server.OnMessage(6, RoutingTestGroupUpdate(group, leader, time++).GetRef(), 79);
  EXPECT_TRUE(_server._sent.empty());
  EXPECT_EQ(_server.GetPlayerLedGroup(6), group);

  _server.DestroyAllObjectInfos();
  EXPECT_EQ(_server.GetPlayerLedGroup(6), (NetworkId{0, 0}));
  EXPECT_EQ(_server.GetPlayerUnit(6), (NetworkId{0, 0}));
}
