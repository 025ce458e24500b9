// The server's per-frame sending of object updates, run in the harness over a lossy
// transport: what each player gets first, within which budget, how urgent damage and lost
// updates are handled and that the list of updates awaiting a report stays consistent.
#include "network/NetworkLimits.h"
#include "network/formats/ObjectMessages.h"

#include "../support/CaptureAppFrame.h"
#include "../support/NetworkServerHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace ServerUpdateSchedulingTestFile
{

constexpr int32_t PositionType = 96; // UpdatePositionMan, class 1
constexpr int32_t DamageType = 122;  // UpdateDamageObject, class 2
constexpr int32_t Owner = 5;

// The object updates a payload carries, in order: (type, object id).
struct DecodedUpdate
{
  int32_t type;
  int32_t id;
};
class UpdateDecoder : public NetworkComponent
{
public:
  void OnMessage(int32_t, NetworkMessage *message, int32_t type) override
  {
    auto *head = dynamic_cast<NetworkMessageNetworkObject *>(message);
    _updates.push_back({type, head ? head->_objectId : -1});
  }
  std::vector<DecodedUpdate> Decode(const std::vector<uint8_t> &bytes)
  {
    _updates.clear();
    DecodeReceivedMessages(1, bytes.data(), int32_t(bytes.size()));
    return _updates;
  }
  std::vector<DecodedUpdate> _updates;
};

// Limits the test sets, restored afterwards.
class SchedulingLimits
{
public:
  SchedulingLimits() : _saved(GetNetworkLimits())
  {
    NetworkLimits &limits = GetNetworkLimits();
    limits._maxMsgSend = 128;
    limits._minBandwidth = 256000;
    limits._maxBandwidth = 2147483647;
    limits._maxSizeGuaranteed = 512;
    limits._maxSizeNonguaranteed = 256;
    limits._minErrorToSend = 0.01f;
  }
  ~SchedulingLimits() { GetNetworkLimits() = _saved; }

private:
  NetworkLimits _saved;
};

Ref<NetworkMessage> MakeUpdate(int32_t type, int32_t id, int32_t time)
{
  auto *update = new NetworkMessageObjectHead(type);
  update->_objectCreator = 3;
  update->_objectId = id;
  update->_objectPosition = Vector3P(float(id % 10), 0, float(id / 10));
  update->_time = time;
  return Ref<NetworkMessage>(update);
}

void SetUpdate(NetworkServer &server, int32_t id, int32_t type, int32_t time, int32_t updateClass)
{
  Ref<NetworkMessage> update = MakeUpdate(type, id, time);
  ASSERT_NE(server.UpdateObjectInfo({3, id}, server.GetObjectOwner({3, id}), update.GetRef(), type, updateClass),
            nullptr);
}

void CreateObject(NetworkServer &server, int32_t id, int32_t time)
{
  ASSERT_NE(server.CreateObjectInfo({3, id}, Owner, nullptr, 63), nullptr);
  SetUpdate(server, id, PositionType, time, 1);
}

// Whether player's send state of the object holds the object's current message of
// updateClass as delivered.
bool HasCurrent(NetworkServer &server, int32_t id, int32_t player, int32_t updateClass)
{
  NetworkObjectInfo *info = server.FindObjectInfo({3, id});
  NetworkPlayerObjectInfo *playerObject = info ? info->FindPlayerObjectInfo(player) : nullptr;
  return playerObject && info->_current[updateClass]._message &&
         playerObject->_slots[updateClass]._lastDelivered == info->_current[updateClass]._message;
}

struct SchedulingFixture
{
  SchedulingFixture(int32_t port) : harness(&LossyFakeTransport::Create, 64, port)
  {
    EXPECT_TRUE(harness.Ready());
    server().StoreServerState(ServerStatePlaying);
    for (int32_t player : {Owner, 6, 7, 8})
      harness.AddRemotePlayer(player, "Player", ClientStateBriefingRead, 1000);
  }
  NetworkServer &server() { return harness.Server(); }
  LossyFakeTransport &transport() { return static_cast<LossyFakeTransport &>(harness.Transport()); }

  SchedulingLimits limits;
  NetworkServerHarness harness;
};

// Many frames at 30 % loss: never-sent objects go first, the budgets and aggregate sizes
// hold, urgent damage goes guaranteed at once, lost updates go again, and the awaited list
// stays consistent through a change of owner and a player leaving.
TEST(ServerUpdateSchedulingTest, ManyFramesOverALossyLink)
{
  SchedulingFixture f(2330);
  ASSERT_EQ(GetMessageTypeRow(DamageType).messageClass, NMCUpdateDamage);
  NetworkServer &server = f.server();
  LossyFakeTransport &transport = f.transport();
  transport._lossPercent = 30;
  UpdateDecoder decoder;
  const NetworkLimits &limits = GetNetworkLimits();
  std::vector<int32_t> receivers = {6, 7, 8};
  auto allDelivered = [&](int32_t from, int32_t to, int32_t updateClass) {
    for (int32_t player : receivers)
      for (int32_t id = from; id <= to; id++)
        if (!HasCurrent(server, id, player, updateClass))
          return false;
    return true;
  };
  // Runs a frame and checks what it sent: per player at most the message budget, the byte
  // budget reached only by the last transmission, aggregates within their size.
  auto frame = [&]() {
    size_t first = transport._sent.size();
    f.harness.Frame();
    EXPECT_TRUE(server.CheckPendingMessages());
    std::map<int32_t, std::vector<const LossyFakeTransport::Sent *>> byPlayer;
    for (size_t i = first; i < transport._sent.size(); i++)
      byPlayer[transport._sent[i].player].push_back(&transport._sent[i]);
    for (auto &[player, sends] : byPlayer)
    {
      int32_t maxMessages = 0, maxBytes = 0;
      server.GetSendBudget(player, server.GetPlayerCount(), maxMessages, maxBytes);
      EXPECT_LE(int32_t(sends.size()), maxMessages);
      int64_t bytesBeforeLast = 0;
      for (size_t i = 0; i < sends.size(); i++)
      {
        const LossyFakeTransport::Sent &sent = *sends[i];
        size_t count = decoder.Decode(sent.bytes).size();
        if (count > 1)
          EXPECT_LE(int32_t(sent.bytes.size()),
                    (sent.flags & SendGuaranteed) ? limits._maxSizeGuaranteed : limits._maxSizeNonguaranteed);
        if (!(sent.flags & SendGuaranteed) && i + 1 < sends.size())
          bytesBeforeLast += int64_t(sent.bytes.size());
      }
      EXPECT_LT(bytesBeforeLast, std::max(maxBytes, 1));
    }
    return first;
  };

  for (int32_t id = 1; id <= 60; id++)
    CreateObject(server, id, 1000);
  int32_t frames = 0;
  while (!allDelivered(1, 60, 1) && frames < 400)
    frame(), frames++;
  ASSERT_TRUE(allDelivered(1, 60, 1)) << "after " << frames << " frames";
  // 60 objects at 160 bytes per frame: the budget spreads them over frames; some sends
  // were lost on the way.
  EXPECT_GT(frames, 3);
  int32_t lost = 0;
  for (const LossyFakeTransport::Sent &sent : transport._sent)
    lost += sent.reported && !sent.delivered;
  EXPECT_GT(lost, 0);

  // Newer updates of the known objects (10 s on: errors above the minimum) and ten new
  // objects: the new ones reach each player before any of the old.
  for (int32_t id = 1; id <= 60; id++)
    SetUpdate(server, id, PositionType, 11000, 1);
  for (int32_t id = 101; id <= 110; id++)
    CreateObject(server, id, 11000);
  std::map<int32_t, std::vector<int32_t>> order; // player: object ids as they went
  for (frames = 0; !allDelivered(101, 110, 1) && frames < 200; frames++)
  {
    size_t first = frame();
    for (size_t i = first; i < transport._sent.size(); i++)
      for (const DecodedUpdate &update : decoder.Decode(transport._sent[i].bytes))
        order[transport._sent[i].player].push_back(update.id);
  }
  ASSERT_TRUE(allDelivered(101, 110, 1));
  for (int32_t player : receivers)
  {
    std::set<int32_t> seen;
    for (int32_t id : order[player])
    {
      if (seen.size() == 10)
        break;
      EXPECT_GT(id, 100) << "player " << player << ": an old object went before a new one";
      seen.insert(id);
    }
  }

  // Urgent damage: a first damage update goes to each player guaranteed in the same frame.
  SetUpdate(server, 7, DamageType, 12000, 2);
  size_t first = frame();
  for (int32_t player : receivers)
  {
    bool urgent = false;
    for (size_t i = first; i < transport._sent.size(); i++)
      if (transport._sent[i].player == player)
        for (const DecodedUpdate &update : decoder.Decode(transport._sent[i].bytes))
          urgent = urgent || (update.type == DamageType && update.id == 7 && (transport._sent[i].flags & SendGuaranteed));
    EXPECT_TRUE(urgent) << "player " << player;
    EXPECT_TRUE(HasCurrent(server, 7, player, 2));
  }

  // Reports held back: the awaited list stays consistent when objects change hands and a
  // player leaves while their updates are on their way.
  transport._holdReports = true;
  for (int32_t id = 1; id <= 60; id++)
    SetUpdate(server, id, PositionType, 40000, 1);
  for (int32_t i = 0; i < 5; i++)
    frame();
  EXPECT_GT(server.GetPendingMessageCount(), 0);
  for (int32_t id = 1; id <= 10; id++)
    server.ChangeOwner({3, id}, Owner, 6);
  EXPECT_TRUE(server.CheckPendingMessages());
  server.CleanupPlayer(7, 0, 0);
  server.RemovePlayer(7);
  receivers = {6, 8};
  EXPECT_TRUE(server.CheckPendingMessages());
  transport._holdReports = false;
  for (frames = 0; !(allDelivered(11, 60, 1) && HasCurrent(server, 1, 8, 1)) && frames < 400; frames++)
    frame();
  EXPECT_TRUE(allDelivered(11, 60, 1));
  EXPECT_TRUE(HasCurrent(server, 1, 8, 1));
  EXPECT_TRUE(server.CheckPendingMessages());
}

// A report that never comes: after 10 s on the server's tick the update counts as lost and
// goes again.
TEST(ServerUpdateSchedulingTest, UpdatesAwaitingAReportTooLongGoAgain)
{
  SchedulingFixture f(2331);
  NetworkServer &server = f.server();
  LossyFakeTransport &transport = f.transport();
  CreateObject(server, 1, 1000);
  transport._holdReports = true;
  f.harness.Frame();
  ASSERT_EQ(server.GetPendingMessageCount(), 3); // one for each of 6, 7 and 8
  size_t sends = transport._sent.size();
  f.harness.AdvanceTick(NetworkServer::InFlightTimeoutMs);
  f.harness.Frame();
  EXPECT_EQ(transport._sent.size(), sends); // still on its way
  f.harness.AdvanceTick(1);
  f.harness.Frame();
  EXPECT_EQ(transport._sent.size(), sends + 3);
  EXPECT_EQ(server.GetPendingMessageCount(), 3);
  EXPECT_TRUE(server.CheckPendingMessages());
  // The late report of the first sends settles nothing: their slots have moved on.
  transport._holdReports = false;
  for (size_t i = 0; i < sends; i++)
    server.OnMessageSent(int32_t(transport._sent[i].id), true);
  EXPECT_FALSE(HasCurrent(server, 1, 6, 1));
  EXPECT_EQ(server.GetPendingMessageCount(), 3);
  f.harness.Frame();
  EXPECT_TRUE(HasCurrent(server, 1, 6, 1));
  EXPECT_EQ(server.GetPendingMessageCount(), 0);

  // A queued update whose queue entry went never reaches the transport: it counts as lost
  // after the same time.
  auto sendsTo6 = [&](size_t from) {
    int32_t count = 0;
    for (size_t i = from; i < transport._sent.size(); i++)
      count += transport._sent[i].player == 6;
    return count;
  };
  SetUpdate(server, 1, PositionType, 20000, 1);
  ASSERT_GE(server.SendObjectUpdate(6, *server.FindObjectInfo({3, 1}), 1, 0), 0);
  server.NonGuaranteedQueue(6).Clear();
  sends = transport._sent.size();
  f.harness.Frame();
  EXPECT_EQ(sendsTo6(sends), 0);
  f.harness.AdvanceTick(NetworkServer::InFlightTimeoutMs + 1);
  f.harness.Frame();
  EXPECT_EQ(sendsTo6(sends), 1);
}

// One message queued for two players: each queue entry settles its own player's slot.
TEST(ServerUpdateSchedulingTest, OneMessageForTwoPlayersSettlesEachSlot)
{
  SchedulingFixture f(2332);
  NetworkServer &server = f.server();
  LossyFakeTransport &transport = f.transport();
  CreateObject(server, 1, 1000);
  NetworkObjectInfo &info = *server.FindObjectInfo({3, 1});
  ASSERT_GE(server.SendObjectUpdate(6, info, 1, 0), 0);
  ASSERT_GE(server.SendObjectUpdate(7, info, 1, 0), 0);
  transport._holdReports = true;
  server.SendUpdates();
  ASSERT_EQ(server.GetPendingMessageCount(), 3);
  // Player 6's transmission is lost, player 7's arrives.
  for (const LossyFakeTransport::Sent &sent : transport._sent)
    if (sent.player == 6 || sent.player == 7)
      server.OnMessageSent(int32_t(sent.id), sent.player == 7);
  EXPECT_FALSE(HasCurrent(server, 1, 6, 1));
  EXPECT_FALSE(info.FindPlayerObjectInfo(6)->_slots[1]._inFlight);
  EXPECT_TRUE(HasCurrent(server, 1, 7, 1));
  EXPECT_EQ(server.GetPendingMessageCount(), 1);
  EXPECT_TRUE(server.CheckPendingMessages());
}

// The error measures by table.
TEST(ServerUpdateSchedulingTest, AgeDistanceAndCoefficient)
{
  SchedulingFixture f(2333);
  NetworkServer &server = f.server();
  CaptureAppFrame capture;
  Ref<NetworkMessage> older = MakeUpdate(PositionType, 1, 1000), newer = MakeUpdate(PositionType, 1, 2000);
  struct AgeCase
  {
    int32_t type;
    float error;
    bool line;
  };
  for (const AgeCase &c : {AgeCase{96, 0.005f, false}, AgeCase{64, 0.002f, false}, AgeCase{300, 0, true}})
  {
    capture.Clear();
    EXPECT_FLOAT_EQ(server.GetAgeError(c.type, *newer, *older), c.error) << c.type;
    EXPECT_EQ(!capture.Logs().empty(), c.line) << c.type;
  }
  const Vector3P camera(0, 0, 0), noCamera(-3.4028235e38f, 0, 0);
  struct DistanceCase
  {
    int32_t type;
    Vector3P camera;
    float distance;
    float error;
  };
  const DistanceCase distances[] = {
      {64, camera, 10, 1.0f}, {64, camera, 40, 0.25f}, {64, noCamera, 40, 1.0f},
      {124, camera, 1000, 1.0f}, {58, camera, 10, 0.0f},
  };
  for (const DistanceCase &c : distances)
    EXPECT_FLOAT_EQ(server.GetDistanceError(c.type, c.camera, Vector3P(c.distance, 0, 0)), c.error) << c.type;
  // The unknown type is reported once, by its name.
  capture.Clear();
  server.GetDistanceError(58, camera, camera);
  EXPECT_TRUE(capture.Logs().empty());

  // The coefficient follows the newest kept message: no message at all is -1.
  ASSERT_NE(server.CreateObjectInfo({3, 1}, Owner, nullptr, 63), nullptr);
  EXPECT_EQ(server.GetUpdateCoef(6, *server.FindObjectInfo({3, 1})), -1.0f);
  server.SetPlayerCameraPosition(6, Vector3P(0, 0, 0));
  Ref<NetworkMessage> near = MakeUpdate(PositionType, 1, 1000), far = MakeUpdate(DamageType, 1, 2000);
  static_cast<NetworkMessageNetworkObject &>(*far)._objectPosition = Vector3P(0, 0, 40);
  server.UpdateObjectInfo({3, 1}, Owner, near.GetRef(), PositionType, 1);
  EXPECT_FLOAT_EQ(server.GetUpdateCoef(6, *server.FindObjectInfo({3, 1})), 1.0f);
  server.UpdateObjectInfo({3, 1}, Owner, far.GetRef(), DamageType, 2);
  EXPECT_FLOAT_EQ(server.GetUpdateCoef(6, *server.FindObjectInfo({3, 1})), 0.25f);
}

// A guaranteed message above the aggregate size goes alone; smaller ones share one.
TEST(ServerUpdateSchedulingTest, GuaranteedQueueAggregatesWithinTheSize)
{
  SchedulingFixture f(2334);
  NetworkServer &server = f.server();
  LossyFakeTransport &transport = f.transport();
  GetNetworkLimits()._maxSizeGuaranteed = 100;
  f.harness.SetFrameMs(1000); // a budget for everything
  CreateObject(server, 1, 1000);
  CreateObject(server, 2, 1000);
  NetworkObjectInfo &one = *server.FindObjectInfo({3, 1});
  NetworkObjectInfo &two = *server.FindObjectInfo({3, 2});
  const int32_t size = server.SendObjectUpdate(6, one, 1, SendGuaranteed);
  ASSERT_GT(size, 0);
  ASSERT_LE(size * 2, 100) << "the test needs two updates to fit one aggregate";
  server.SendObjectUpdate(6, two, 1, SendGuaranteed);
  server.SendObjectUpdate(6, one, 1, SendGuaranteed);
  server.StoreServerState(ServerStateLoadingGame); // the queues alone
  // Two fit one aggregate exactly, the third goes in the next.
  GetNetworkLimits()._maxSizeGuaranteed = 2 * size;
  size_t first = transport._sent.size();
  server.SendUpdates();
  UpdateDecoder decoder;
  std::vector<size_t> counts;
  for (size_t i = first; i < transport._sent.size(); i++)
    if (transport._sent[i].player == 6)
    {
      EXPECT_TRUE(transport._sent[i].flags & SendGuaranteed);
      counts.push_back(decoder.Decode(transport._sent[i].bytes).size());
    }
  EXPECT_EQ(counts, (std::vector<size_t>{2, 1}));
  // Each at or above the size: each alone.
  GetNetworkLimits()._maxSizeGuaranteed = size;
  server.SendObjectUpdate(6, one, 1, SendGuaranteed);
  server.SendObjectUpdate(6, two, 1, SendGuaranteed);
  first = transport._sent.size();
  server.SendUpdates();
  counts.clear();
  for (size_t i = first; i < transport._sent.size(); i++)
    if (transport._sent[i].player == 6)
      counts.push_back(decoder.Decode(transport._sent[i].bytes).size());
  EXPECT_EQ(counts, (std::vector<size_t>{1, 1}));
}


// The consistency check names each kind of disagreement between the awaited list and the
// slots.
TEST(ServerUpdateSchedulingTest, PendingCheckReportsEachDisagreement)
{
  struct Case
  {
    const char *name;
    void (*spoil)(NetworkServer &server, NetworkObjectInfo &info);
    const char *line;
  };
  const Case cases[] = {
      {"slot moved on", [](NetworkServer &, NetworkObjectInfo &info) { info.FindPlayerObjectInfo(6)->_slots[1]._messageId = 77; },
       "Pending message invalid ID"},
      {"send state gone", [](NetworkServer &, NetworkObjectInfo &info) { info.RemovePlayerObjectInfo(6); },
       "not found in playerObjects"},
      {"entry missing",
       [](NetworkServer &, NetworkObjectInfo &info) {
         NetworkUpdateSlot &slot = info.GetPlayerObjectInfo(6)->_slots[0];
         slot._inFlight = info._current[1]._message;
         slot._messageId = 99;
       },
       "Pending message 63 not found"},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.name);
    SchedulingFixture f(2335);
    NetworkServer &server = f.server();
    f.transport()._holdReports = true;
    CreateObject(server, 1, 1000);
    f.harness.Frame();
    ASSERT_TRUE(server.CheckPendingMessages());
    c.spoil(server, *server.FindObjectInfo({3, 1}));
    CaptureAppFrame capture;
    EXPECT_FALSE(server.CheckPendingMessages());
    bool found = false;
    for (const std::string &line : capture.Reports())
      found = found || line.find(c.line) != std::string::npos;
    EXPECT_TRUE(found);
  }
}

// Removing a record takes its awaited updates along; deleting tells every player past ROLE
// ASSIGNED but the owner, also for an id the server has no record of.
TEST(ServerUpdateSchedulingTest, RemovingAndDeletingObjects)
{
  SchedulingFixture f(2336);
  NetworkServer &server = f.server();
  LossyFakeTransport &transport = f.transport();
  transport._holdReports = true;
  CreateObject(server, 1, 1000);
  CreateObject(server, 2, 1000);
  f.harness.Frame();
  ASSERT_EQ(server.GetPendingMessageCount(), 6);
  EXPECT_EQ(server.RemoveObjectInfo({3, 1}), Owner);
  EXPECT_EQ(server.RemoveObjectInfo({3, 1}), 0);
  EXPECT_EQ(server.GetPendingMessageCount(), 3);
  EXPECT_TRUE(server.CheckPendingMessages());
  EXPECT_EQ(server.FindObjectInfo({3, 2})->_id.id, 2); // the index follows the removal
  f.harness.AddRemotePlayer(9, "Late", ClientStateRoleAssigned, 1000);
  for (NetworkId id : {NetworkId{3, 2}, NetworkId{3, 50}})
  {
    server.DeleteObject(id);
    EXPECT_EQ(server.FindObjectInfo(id), nullptr);
    for (int32_t player : {Owner, 6, 7, 8, 9})
    {
      bool queued = false;
      const NetworkMessageQueue &queue = server.GuaranteedQueue(player);
      for (int32_t i = 0; i < queue.Size(); i++)
        if (auto *message = dynamic_cast<NetworkMessageDeleteObject *>(queue[i].message.GetRef()))
          queued = queued || message->_id == id.id;
      bool expected = player != 9 && !(id.id == 2 && player == Owner);
      EXPECT_EQ(queued, expected) << "player " << player << ", object " << id.id;
    }
  }
  server.AddPersonUnitPair({3, 7}, {4, 1});
  server.AddPersonUnitPair({3, 8}, {4, 1});
  EXPECT_EQ(server.GetUnitOfPerson({3, 8}), (NetworkId{4, 1}));
  EXPECT_EQ(server.GetPersonOfUnit({4, 1}), (NetworkId{3, 7}));
  EXPECT_EQ(server.GetUnitOfPerson({3, 9}), NetworkId());
}


// The candidates are ordered only as far as asked; that part is the order a full sort gives.
TEST(ServerUpdateSchedulingTest, CandidatesOrderedAsFarAsAsked)
{
  NetworkUpdateCandidateList list, full;
  uint32_t seed = 99;
  for (int32_t i = 0; i < 1000; i++)
  {
    seed = seed * 1103515245u + 12345u;
    NetworkUpdateCandidate candidate;
    candidate._error = float((seed >> 8) % 5000); // with ties
    list.Add(candidate);
    full.Add(candidate);
  }
  full.SortAll();
  for (int32_t count : {1, 5, 40, 41, 300, 1000, 1200})
  {
    list.SortUpTo(count);
    ASSERT_GE(list.GetSortedCount(), std::min(count, 1000));
    for (int32_t i = 0; i < list.GetSortedCount(); i++)
      ASSERT_EQ(list[i]._error, full[i]._error) << "count " << count << ", entry " << i;
  }
}


// A damage update whose difference from the last delivered one is fixed by the test.
class FixedErrorDamage : public NetworkMessageObjectHead
{
public:
  explicit FixedErrorDamage(float error) : NetworkMessageObjectHead(DamageType), _error(error) {}
  float CalculateError(const NetworkMessage &) const override { return _error; }
  float _error;
};

// Damage goes guaranteed at once only when both its weighed error (at least 100) and its
// raw error (at least 10000) are large; otherwise it waits for the ordinary pass.
TEST(ServerUpdateSchedulingTest, UrgentDamageNeedsBothErrorsLarge)
{
  struct Case
  {
    float rawError;
    float distance; // metres from player 6's camera: beyond 20 m the error shrinks with d^2
    bool urgent;
  };
  // 400 / 230.94^2 = 0.0075: 20000 weighs 150.
  const Case cases[] = {{20000, 230.94f, true}, {9000, 0, false}, {20000, 400, false}, {20000, 10, true}};
  for (const Case &c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.rawError << " at " << c.distance << " m");
    SchedulingFixture f(2337);
    NetworkServer &server = f.server();
    LossyFakeTransport &transport = f.transport();
    UpdateDecoder decoder;
    CreateObject(server, 1, 1000);
    Ref<NetworkMessage> first = new FixedErrorDamage(0);
    first->_time = 1000;
    ASSERT_NE(server.UpdateObjectInfo({3, 1}, Owner, first.GetRef(), DamageType, 2), nullptr);
    f.harness.Frame(); // never sent: urgent, and delivered
    ASSERT_TRUE(HasCurrent(server, 1, 6, 2));
    auto *next = new FixedErrorDamage(c.rawError);
    Ref<NetworkMessage> keep = next;
    next->_time = 1001; // the newest kept message, so its position weighs; hardly any age
    next->_objectPosition = Vector3P(0, 0, c.distance);
    ASSERT_NE(server.UpdateObjectInfo({3, 1}, Owner, next, DamageType, 2), nullptr);
    f.harness.SetFrameMs(0); // no budget for the ordinary pass
    size_t from = transport._sent.size();
    f.harness.Frame();
    bool guaranteed = false;
    for (size_t i = from; i < transport._sent.size(); i++)
      if (transport._sent[i].player == 6 && (transport._sent[i].flags & SendGuaranteed))
        for (const DecodedUpdate &update : decoder.Decode(transport._sent[i].bytes))
          guaranteed = guaranteed || update.type == DamageType;
    EXPECT_EQ(guaranteed, c.urgent);
    EXPECT_EQ(HasCurrent(server, 1, 6, 2), c.urgent);
  }
}

} // namespace ServerUpdateSchedulingTestFile
