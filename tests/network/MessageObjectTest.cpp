#include "network/NetworkServerComponent.h"
#include "network/formats/MessageTransfer.h"
#include "network/formats/SessionMessages.h"

#include "../support/CaptureAppFrame.h"
#include "MessageTestTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The message object of the inner test type.
class MessageObjectTestInner : public NetworkSimpleObject
{
public:
  using RelocatableTag = void; // a number, a string handle and a vector
  int32_t _count = 0;
  RefString _label;
  Vector3P _where;

  int32_t GetMessageType(int32_t) const override { return MessageTestRegistry::InnerType; }
  int32_t TransferMsg(NetworkMessageContext &context) override
  {
    auto &data = static_cast<MessageTestInner &>(*context._message);
    TransferValue(context, _count, data._count);
    TransferValue(context, _label, data._label);
    TransferValue(context, _where, data._where);
    return _failWith;
  }
  int32_t _failWith = 0; // what the transfer answers
};

// The message object of the test type with every data type: a few plain members, an
// embedded object and an array of them.
class MessageObjectTestOuter : public NetworkSimpleObject
{
public:
  int32_t _plain = 0;
  RefString _text;
  StringArray _strings;
  MessageObjectTestInner _object;
  AutoArray<MessageObjectTestInner> _objects;

  int32_t GetMessageType(int32_t) const override { return MessageTestRegistry::AllType; }
  int32_t TransferMsg(NetworkMessageContext &context) override
  {
    auto &data = static_cast<MessageTestAll &>(*context._message);
    int32_t result = 0;
    if (!TransferGoesOn(result = TransferValue(context, _plain, data._plain)))
      return result;
    if (!TransferGoesOn(result = TransferValue(context, _text, data._text)))
      return result;
    if (!TransferGoesOn(result = TransferValue(context, _strings, data._strings)))
      return result;
    if (!TransferGoesOn(result = TransferEmbedded(context, _object, data._object)))
      return result;
    if (!TransferGoesOn(result = TransferEmbeddedArray(context, _objects, data._objects)))
      return result;
    return 0;
  }
};

// A message object whose steps answer the given results; counts the steps it ran.
class MessageObjectTestSteps : public NetworkSimpleObject
{
public:
  explicit MessageObjectTestSteps(std::vector<int32_t> results, int32_t type = MessageTestRegistry::AllType)
      : _results(std::move(results)), _type(type)
  {
  }
  int32_t GetMessageType(int32_t) const override { return _type; }
  int32_t TransferMsg(NetworkMessageContext &context) override
  {
    _contexts.push_back(context);
    _times.push_back(context._message->_time);
    for (int32_t result : _results)
    {
      _steps++;
      if (!TransferGoesOn(result))
        return result;
    }
    return 0;
  }
  std::vector<int32_t> _results;
  int32_t _type;
  int32_t _steps = 0;
  std::vector<NetworkMessageContext> _contexts; // the data object may be gone afterwards
  std::vector<int32_t> _times;                  // the data object's time during the transfer
};

// A server whose transport records every send.
class MessageObjectTestServer : public NetworkServer
{
public:
  bool SendRawData(int32_t, const uint8_t *, int32_t, int32_t &messageId, int32_t) override
  {
    messageId = ++_raw;
    return true;
  }
  int32_t _raw = 0;
};

} // namespace

TEST(MessageObjectTest, SendMsgRunsTheTransferAndSendsOnlyOnSuccess)
{
  CaptureAppFrame capture;
  MessageTestRegistry registry;
  MessageObjectTestServer server;
  server.AddPlayer(5, "Miller");
  server.StoreClientState(5, ClientStateConnected);
  SetGlobalNetworkTime(4321);

  EXPECT_EQ(server.SendMsg(5, nullptr, SendGuaranteed), -1);
  EXPECT_EQ(server.GuaranteedQueue(5).Size(), 0);

  struct Case
  {
    std::vector<int32_t> results;
    int32_t steps;  // steps run
    bool sent;
  };
  const Case cases[] = {
      {{0, 1, 0}, 3, true},
      {{1, 1}, 2, true},
      {{0, 7, 0}, 2, false},
      {{-1, 0}, 1, false},
  };
  for (const Case &c : cases)
  {
    MessageObjectTestSteps object(c.results);
    server.GuaranteedQueue(5).Clear();
    int32_t result = server.SendMsg(5, &object, SendGuaranteed);
    EXPECT_EQ(object._steps, c.steps);
    EXPECT_EQ(result, c.sent ? 0 : -1);
    ASSERT_EQ(server.GuaranteedQueue(5).Size(), c.sent ? 1 : 0);
    ASSERT_EQ(object._contexts.size(), 1u);
    const NetworkMessageContext &context = object._contexts[0];
    EXPECT_TRUE(context._sending);
    EXPECT_FALSE(context._second);
    EXPECT_EQ(context._messageClass, NMCUpdateGeneric);
    EXPECT_EQ(context._component, &server);
    EXPECT_EQ(object._times[0], 4321);
    if (c.sent)
    {
      EXPECT_EQ(server.GuaranteedQueue(5)[0].type, MessageTestRegistry::AllType);
      EXPECT_EQ(server.GuaranteedQueue(5)[0].message.GetRef(), context._message);
    }
  }
  SetGlobalNetworkTime(0);
}

TEST(MessageObjectTest, ServerRefusesUnknownPlayersAndTypesAboveThreeBeforeFormats)
{
  CaptureAppFrame capture;
  MessageTestRegistry registry;
  MessageObjectTestServer server;
  MessageObjectTestSteps chat({0});
  MessageObjectTestSteps player({0}, NMTPlayer);

  EXPECT_EQ(server.SendMsg(9, &chat, SendGuaranteed), -1);
  EXPECT_EQ(chat._steps, 0);
  server.AddPlayer(9, "Miller");
  EXPECT_EQ(server.GetClientState(9), 0);
  EXPECT_EQ(server.SendMsg(9, &chat, SendGuaranteed), -1);
  EXPECT_EQ(chat._steps, 0);
  EXPECT_EQ(server.SendMsg(9, &player, SendGuaranteed), 0);
  EXPECT_EQ(capture.Logs(), (std::vector<std::string>{
                                "Server: cannot send message - player 9 is not known.",
                                "Server: cannot send message - player's Miller messages are not registred yet."}));

  ASSERT_TRUE(server.SendFormats(9));
  EXPECT_EQ(server.GetClientState(9), ClientStateConnected);
  EXPECT_EQ(server.SendMsg(9, &chat, SendGuaranteed), 0);
  EXPECT_EQ(chat._steps, 1);
  server.RemovePlayer(9);
  EXPECT_EQ(server.GetClientState(9), -1);
}

TEST(MessageObjectTest, NestedObjectsAndArraysTravelBothWays)
{
  MessageTestRegistry registry;
  MessageObjectTestServer server;
  MessageObjectTestOuter sent;
  sent._plain = -12;
  sent._text = "free text";
  sent._strings.Add(RefString("unit"));
  sent._object._count = 7;
  sent._object._label = "leader";
  for (int32_t i = 0; i < 3; i++)
  {
    MessageObjectTestInner &element = sent._objects.Append();
    element._count = 100 + i;
    element._where = Vector3P(float(i), 0, 0);
  }
  Ref<NetworkMessage> data = CreateNetworkMessage(MessageTestRegistry::AllType);
  data->_time = 55;
  NetworkMessageContext sending{data.GetRef(), &server, NMCUpdateGeneric, true, false};
  ASSERT_EQ(sent.TransferMsg(sending), 0);
  auto &all = static_cast<MessageTestAll &>(*data);
  ASSERT_EQ(all._objects.Size(), 3);
  ASSERT_TRUE(all._object);
  EXPECT_EQ(static_cast<MessageTestInner &>(*all._object)._count, 7);
  EXPECT_EQ(all._objects[2]->_time, 55);
  EXPECT_EQ(static_cast<MessageTestInner &>(*all._objects[2])._count, 102);
  EXPECT_EQ(all._text.GetBlock(), sent._text.GetBlock()); // the string is shared

  // Three elements received into arrays of two and of four.
  for (int32_t before : {2, 4})
  {
    SCOPED_TRACE(before);
    MessageObjectTestOuter got;
    for (int32_t i = 0; i < before; i++)
      got._objects.Append()._label = "stale";
    EXPECT_EQ(server.ReceiveMsg(got, *data), 0);
    EXPECT_EQ(got._plain, -12);
    EXPECT_TRUE(got._text == "free text");
    ASSERT_EQ(got._strings.Size(), 1);
    EXPECT_EQ(got._object._count, 7);
    EXPECT_TRUE(got._object._label == "leader");
    ASSERT_EQ(got._objects.Size(), 3);
    for (int32_t i = 0; i < 3; i++)
    {
      EXPECT_EQ(got._objects[i]._count, 100 + i);
      EXPECT_TRUE(got._objects[i]._label.IsEmpty()); // each element is set from its data
      EXPECT_EQ(got._objects[i]._where.x, float(i));
    }
  }

  // A failing element ends the transfer with its answer; the elements before it are set.
  sent._objects[1]._failWith = 9;
  sent._objects[0]._count = 1;
  EXPECT_EQ(sent.TransferMsg(sending), 9);
  EXPECT_EQ(static_cast<MessageTestInner &>(*all._objects[0])._count, 1);
}
