// Message objects moving their members into message data and back on a stub component:
// links as network ids (empty, without identity, landscape, wrong class, unknown), locked
// links re-pointed, arrays keeping their indices, radio sentences shared, and a nested
// transfer whose answer stops the chain.
#include "network/NetworkReferenceTransfer.h"
#include "network/formats/MessageTransfer.h"

#include "../support/CaptureAppFrame.h"
#include "MessageTestTypes.h"
#include "PresenceTestObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A component that knows replicated objects by id and landscape objects (creator 1) by
// their ObjectId.
class MessageTransferTestComponent : public NetworkComponent
{
public:
  NetworkObject *GetObject(const NetworkId &id) override
  {
    for (PresenceTestObject *object : id.creator == 1 ? _landscape : _objects)
      if ((id.creator == 1 && object->_id.id == id.id) || object->_id == id)
        return object;
    return nullptr;
  }
  std::vector<PresenceTestObject *> _objects;
  std::vector<PresenceTestObject *> _landscape;
};

// A nested object travelling as the test's inner type; its transfer answers _result.
class MessageTransferTestNested : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return MessageTestRegistry::InnerType; }
  int32_t TransferMsg(NetworkMessageContext &context) override
  {
    auto *data = TransferData<MessageTestInner>(context);
    if (!data)
      return -1;
    TransferValue(context, _count, data->_count);
    return _result;
  }
  int32_t _count = 0;
  int32_t _result = 0;
};

// The data and the message object of the test: every reference kind, a sentence, the
// nested object and a value after it.
class MessageTransferTestData : public NetworkMessage
{
public:
  NetworkId _leader, _vehicle;
  NetworkIdArray _crew, _recipients;
  WeightedStringArray _sentence;
  Ref<NetworkMessage> _nested;
  int32_t _after = 0;
};
class MessageTransferTestMessage : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return MessageTestRegistry::AllType; }
  int32_t TransferMsg(NetworkMessageContext &context) override
  {
    auto *data = TransferData<MessageTransferTestData>(context);
    if (!data)
      return -1;
    int32_t result = context.TransferObjectRefArray(data->_recipients, _recipients);
    if (!TransferGoesOn(result))
      return result;
    return TransferMembers(context, _leader, data->_leader, _vehicle, data->_vehicle, _crew, data->_crew, _sentence,
                           data->_sentence, _nested, data->_nested, _after, data->_after);
  }
  SoftLink<PresenceTestPerson> _leader;
  LockedSoftLink<PresenceTestVehicle> _vehicle;
  AutoArray<SoftLink<PresenceTestPerson>> _crew;
  RefArray<NetworkObject> _recipients;
  WeightedStringArray _sentence;
  MessageTransferTestNested _nested;
  int32_t _after = 0;
};

NetworkMessageContext MessageTransferTestContext(NetworkComponent &component, NetworkMessage &data, bool sending)
{
  NetworkMessageContext context;
  context._message = &data;
  context._component = &component;
  context._sending = sending;
  return context;
}

} // namespace

TEST(MessageTransferTest, SendingWritesIdsAndLogsEachReferenceWithoutIdentity)
{
  CaptureAppFrame capture;
  MessageTestRegistry registry;
  MessageTransferTestComponent component;
  PresenceTestPerson rifleman({2, 5}, "rifleman"), local({0, 9}, "local"), anonymous({0, 4}, "");
  PresenceTestVehicle truck({2, 6}, "truck");

  struct Case
  {
    const char *what;
    PresenceTestPerson *leader;
    std::vector<PresenceTestPerson *> crew;
    NetworkId leaderId;
    std::vector<NetworkId> crewIds;
    std::vector<std::string> logs;
  };
  const Case cases[] = {
      {"empty links", nullptr, {nullptr}, {0, 0}, {{0, 0}}, {}},
      {"identities", &rifleman, {&rifleman, nullptr}, {2, 5}, {{2, 5}, {0, 0}}, {}},
      {"without identity, once per reference",
       &local,
       {&local, &rifleman, &anonymous},
       {0, 9},
       {{0, 9}, {2, 5}, {0, 4}},
       {"Ref to nonnetwork object local", "Ref to nonnetwork object local", "Ref to nonnetwork object "}},
  };
  for (const Case &c : cases)
  {
    capture.Clear();
    MessageTransferTestMessage message;
    message._leader = c.leader;
    for (PresenceTestPerson *member : c.crew)
      message._crew.Append() = member;
    message._vehicle = LockedSoftLink<PresenceTestVehicle>(&truck);
    message._nested._count = 3;
    message._after = 8;
    MessageTransferTestData data;
    data._leader = {7, 7};
    NetworkMessageContext context = MessageTransferTestContext(component, data, true);
    EXPECT_EQ(message.TransferMsg(context), 0) << c.what; // still sent
    EXPECT_EQ(data._leader, c.leaderId) << c.what;
    EXPECT_EQ(data._vehicle, (NetworkId{2, 6})) << c.what;
    ASSERT_EQ(data._crew.Size(), int32_t(c.crewIds.size())) << c.what;
    for (size_t i = 0; i < c.crewIds.size(); i++)
      EXPECT_EQ(data._crew[int32_t(i)], c.crewIds[i]) << c.what << " " << i;
    ASSERT_TRUE(data._nested) << c.what;
    EXPECT_EQ(static_cast<MessageTestInner &>(*data._nested)._count, 3);
    EXPECT_EQ(data._after, 8);
    EXPECT_EQ(capture.Logs(), c.logs) << c.what;
  }
  EXPECT_EQ(truck._locks, truck._unlocks);
}

TEST(MessageTransferTest, ReceivingResolvesByClassKeepsIndicesAndStopsAtAFailedNestedStep)
{
  CaptureAppFrame capture;
  MessageTestRegistry registry;
  MessageTransferTestComponent component;
  PresenceTestPerson rifleman({2, 5}, "rifleman"), medic({3, 1}, "medic");
  PresenceTestPerson tower({1, 400}, "tower"); // a landscape object, ObjectId 400
  PresenceTestVehicle truck({2, 6}, "truck"), jeep({2, 8}, "jeep");
  component._objects = {&rifleman, &medic, &truck, &jeep};
  component._landscape = {&tower};
  // The recipients hold counted references: the test keeps one of its own on these.
  medic.AddRef();
  truck.AddRef();

  struct Case
  {
    const char *what;
    NetworkId leader;
    NetworkId vehicle;
    std::vector<NetworkId> crew;
    int32_t nestedResult;
    PresenceTestObject *expectedLeader;
    PresenceTestObject *expectedVehicle;
    std::vector<PresenceTestObject *> expectedCrew;
    int32_t result;
    int32_t after; // 1 when the value after the nested step arrived
  };
  const Case cases[] = {
      {"known ids", {2, 5}, {2, 8}, {{3, 1}, {2, 5}}, 0, &rifleman, &jeep, {&medic, &rifleman}, 0, 1},
      {"landscape object", {1, 400}, {2, 6}, {}, 0, &tower, &truck, {}, 0, 1},
      {"creator 0 is none", {0, 400}, {0, 6}, {{0, 5}}, 0, nullptr, nullptr, {nullptr}, 0, 1},
      {"wrong class", {2, 6}, {2, 5}, {{2, 8}}, 0, nullptr, nullptr, {nullptr}, 0, 1},
      {"unknown ids keep their index", {9, 9}, {9, 9}, {{3, 1}, {9, 9}, {2, 5}}, 0, nullptr, nullptr,
       {&medic, nullptr, &rifleman}, 0, 1},
      {"nested answer 1 goes on", {2, 5}, {2, 8}, {}, 1, &rifleman, &jeep, {}, 0, 1},
      {"nested answer 2 stops", {2, 5}, {2, 8}, {}, 2, &rifleman, &jeep, {}, 2, 0},
      {"nested answer -7 stops", {2, 5}, {2, 8}, {}, -7, &rifleman, &jeep, {}, -7, 0},
  };
  for (const Case &c : cases)
  {
    MessageTransferTestData data;
    data._leader = c.leader;
    data._vehicle = c.vehicle;
    for (const NetworkId &id : c.crew)
      data._crew.Add(id);
    data._recipients.Add({3, 1});
    data._recipients.Add({0, 0});
    data._recipients.Add({2, 6}); // recipients take any class
    data._nested = CreateNetworkMessage(MessageTestRegistry::InnerType);
    static_cast<MessageTestInner &>(*data._nested)._count = 4;
    data._after = 1;

    MessageTransferTestMessage message;
    message._leader = &medic;                    // replaced by what arrives
    message._vehicle = LockedSoftLink<PresenceTestVehicle>(&truck);
    for (int32_t i = 0; i < 5; i++)
      message._crew.Append() = &medic;           // surplus links released
    message._nested._result = c.nestedResult;
    NetworkMessageContext context = MessageTransferTestContext(component, data, false);
    EXPECT_EQ(message.TransferMsg(context), c.result) << c.what;
    EXPECT_EQ(message._leader.GetLink(), c.expectedLeader) << c.what;
    EXPECT_EQ(message._vehicle.GetLink(), c.expectedVehicle) << c.what;
    EXPECT_EQ(message._vehicle.GetLockCount(), 1) << c.what;
    ASSERT_EQ(message._crew.Size(), int32_t(c.expectedCrew.size())) << c.what;
    for (size_t i = 0; i < c.expectedCrew.size(); i++)
      EXPECT_EQ(message._crew[int32_t(i)].GetLink(), c.expectedCrew[i]) << c.what << " " << i;
    ASSERT_EQ(message._recipients.Size(), 3);
    EXPECT_EQ(message._recipients[0].GetRef(), &medic);
    EXPECT_EQ(message._recipients[1].GetRef(), nullptr);
    EXPECT_EQ(message._recipients[2].GetRef(), &truck);
    EXPECT_EQ(message._nested._count, 4) << c.what;
    EXPECT_EQ(message._after, c.after) << c.what;
  }
  // Every locked link let go of what it locked; unresolved ids are no error.
  for (PresenceTestObject *object : std::vector<PresenceTestObject *>{&truck, &jeep})
    EXPECT_EQ(object->_locks, object->_unlocks) << object->_name.Text();
  EXPECT_TRUE(capture.Logs().empty());
}

TEST(MessageTransferTest, SentencesAreCopiedBothWaysWithTheirTextsShared)
{
  MessageTransferTestComponent component;
  WeightedStringArray sentence;
  sentence.Append() = {RefString("enemy"), 1.0f};
  sentence.Append() = {RefString("north"), 0.5f};
  MessageTransferTestData data;
  data._sentence.Append() = {RefString("stale"), 9.0f};
  NetworkMessageContext sending = MessageTransferTestContext(component, data, true);
  EXPECT_EQ(sending.TransferSentence(sentence, data._sentence), 0);
  ASSERT_EQ(data._sentence.Size(), 2);
  EXPECT_EQ(data._sentence[1].weight, 0.5f);
  EXPECT_EQ(data._sentence[0].text.Text(), sentence[0].text.Text()); // one string block

  WeightedStringArray received;
  for (int32_t i = 0; i < 4; i++)
    received.Append() = {RefString("old"), 2.0f};
  NetworkMessageContext receiving = MessageTransferTestContext(component, data, false);
  EXPECT_EQ(TransferMember(receiving, received, data._sentence), 0);
  ASSERT_EQ(received.Size(), 2);
  EXPECT_TRUE(received[0] == sentence[0]);
  EXPECT_TRUE(received[1] == sentence[1]);
  EXPECT_EQ(received[1].text.Text(), sentence[1].text.Text());
}
