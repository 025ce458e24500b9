// The two roads by which messages reach a component's handler: received payloads (one
// message or a container of several) decoded by the registry's formats, and the local
// queue filled by the in-process peer; and the traffic counted per sender.
#include "network/NetworkComponent.h"
#include "network/formats/MessageFormats.h"

#include "../support/CaptureAppFrame.h"
#include "MessageTestTypes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// A data class of one array of embedded inner messages, to make a message whose items
// cannot be decoded (an array count larger than the payload).
class ReceiveMessagesTestList : public NetworkMessage
{
public:
  NetworkMessageArray _objects;
  static NetworkMessageFormat &CreateFormat(int32_t, NetworkMessageFormat &format)
  {
    *format.Specs(format.AddItem("objects", DataObjectArray, CompNone)).GetObjectRef() = MessageTestRegistry::InnerType;
    return format;
  }
  static void BindFormat(NetworkMessageFormatBase &format) { format.Bind("objects", &ReceiveMessagesTestList::_objects); }
  static NetworkMessage *New(int32_t) { return new ReceiveMessagesTestList(); }
};
constexpr int32_t ReceiveMessagesTestListType = 111;

struct ReceiveMessagesTestGot
{
  int32_t from;
  int32_t type;
  Ref<NetworkMessage> message;
};

// A component that records what its handler is given and the sizes CountReceived gets;
// player 2 is its in-process player. onMessage runs inside the handler.
class ReceiveMessagesTestComponent : public NetworkComponent
{
public:
  void OnMessage(int32_t from, NetworkMessage *message, int32_t type) override
  {
    _got.push_back({from, type, Ref<NetworkMessage>(message)});
    if (_onMessage)
      _onMessage(from, message, type);
  }
  void CountReceived(int32_t bytes) override { _counted.push_back(bytes); }
  bool IsLocalPlayer(int32_t player) const override { return player == PlayerLocalClientId; }

  std::vector<ReceiveMessagesTestGot> _got;
  std::vector<int32_t> _counted;
  std::function<void(int32_t, NetworkMessage *, int32_t)> _onMessage;
};

// The bytes of payloads: varints, the 32-bit time and encoded inner messages.
struct ReceiveMessagesTestBytes
{
  std::vector<uint8_t> bytes;
  ReceiveMessagesTestBytes &Var(uint32_t value)
  {
    MessageBuffer buffer;
    buffer.ResetForWriting(8);
    buffer.PutVarUInt(value);
    bytes.insert(bytes.end(), buffer.Data(), buffer.Data() + buffer.Size());
    return *this;
  }
  ReceiveMessagesTestBytes &Time(uint32_t time)
  {
    for (int32_t i = 0; i < 4; i++)
      bytes.push_back(uint8_t(time >> (8 * i)));
    return *this;
  }
  // The items of an inner message whose count is count.
  ReceiveMessagesTestBytes &Inner(int32_t count)
  {
    MessageTestInner inner;
    inner._count = count;
    inner._label = RefString("unit");
    MessageBuffer buffer;
    buffer.ResetForWriting(32);
    NetworkComponent encoder;
    encoder.EncodeItems(buffer, &inner, *GetMessageFormat(MessageTestRegistry::InnerType));
    bytes.insert(bytes.end(), buffer.Data(), buffer.Data() + buffer.Size());
    return *this;
  }
  ReceiveMessagesTestBytes &Raw(std::initializer_list<uint8_t> raw)
  {
    bytes.insert(bytes.end(), raw);
    return *this;
  }
};

constexpr uint32_t ReceiveMessagesTestInner = MessageTestRegistry::InnerType;

} // namespace

TEST(ReceiveMessagesTest, PayloadsDeliverWhatTheyHoldUpToTheFirstUnreadableType)
{
  CaptureAppFrame capture;
  MessageTestRegistry registry({{ReceiveMessagesTestListType,
                                 {ReceiveMessagesTestList::CreateFormat, NMCCreate, ReceiveMessagesTestList::BindFormat,
                                  ReceiveMessagesTestList::New}}});
  ASSERT_TRUE(registry.Built());
  using B = ReceiveMessagesTestBytes;
  const uint32_t inner = ReceiveMessagesTestInner;
  // A delivered message: its type and, for inner messages, their count.
  struct Want
  {
    int32_t type;
    int32_t count;
  };
  struct Case
  {
    const char *what;
    std::vector<uint8_t> payload;
    std::vector<Want> delivered;
  };
  const Case cases[] = {
      {"single message", B().Var(inner).Time(70000).Inner(1).bytes, {{110, 1}}},
      {"trailing bytes ignored", B().Var(inner).Time(70000).Inner(1).Raw({0xDE, 0xAD, 0xBE}).bytes, {{110, 1}}},
      {"cut in the head", B().Var(inner).Raw({0x70, 0x11, 0x01}).bytes, {}},
      {"empty payload", {}, {}},
      {"single of an unknown type", B().Var(250).Time(70000).Inner(1).bytes, {}},
      {"single of a reserved type", B().Var(193).Time(70000).Inner(1).bytes, {}},
      {"single of a huge type", B().Var(0xFFFFFFFFu).Time(70000).Inner(1).bytes, {}},
      {"container without count", B().Var(3).Time(70000).bytes, {}},
      {"container of 0", B().Var(3).Time(70000).Var(0).Inner(1).bytes, {}},
      {"container of 2", B().Var(3).Time(70000).Var(2).Var(inner).Inner(1).Var(inner).Inner(2).bytes, {{110, 1}, {110, 2}}},
      {"count larger than the payload", B().Var(3).Time(70000).Var(9).Var(inner).Inner(1).Var(inner).Inner(2).bytes,
       {{110, 1}, {110, 2}}},
      {"count of 2^32 - 1", B().Var(3).Time(70000).Var(0xFFFFFFFFu).Var(inner).Inner(5).bytes, {{110, 5}}},
      {"unknown type second", B().Var(3).Time(70000).Var(3).Var(inner).Inner(1).Var(250).Var(inner).Inner(2).bytes,
       {{110, 1}}},
      {"reserved type second", B().Var(3).Time(70000).Var(3).Var(inner).Inner(1).Var(214).Var(inner).Inner(2).bytes,
       {{110, 1}}},
      // The list's array count (127) is more than the payload holds: that message is dropped
      // and the next one is read where the reader stands.
      {"undecodable message dropped, the next read",
       B().Var(3).Time(70000).Var(3).Var(ReceiveMessagesTestListType).Var(127).Var(inner).Inner(4).Var(inner).Inner(6).bytes,
       {{110, 4}, {110, 6}}},
      {"container inside a container is an empty message",
       B().Var(3).Time(70000).Var(2).Var(3).Var(inner).Inner(7).bytes, {{3, 0}, {110, 7}}},
  };
  for (const Case &c : cases)
  {
    ReceiveMessagesTestComponent component;
    component.DecodeReceivedMessages(9, c.payload.data(), int32_t(c.payload.size()));
    ASSERT_EQ(component._got.size(), c.delivered.size()) << c.what;
    for (size_t i = 0; i < c.delivered.size(); i++)
    {
      const ReceiveMessagesTestGot &got = component._got[i];
      EXPECT_EQ(got.from, 9) << c.what;
      EXPECT_EQ(got.type, c.delivered[i].type) << c.what;
      ASSERT_TRUE(got.message) << c.what;
      EXPECT_EQ(got.message->_time, 70000) << c.what; // every message takes the payload's time
      if (got.type == 110)
        EXPECT_EQ(static_cast<MessageTestInner &>(*got.message)._count, c.delivered[i].count) << c.what;
    }
    // The payload counts once, whatever it held.
    NetworkComponent::PeerStats stats = component.GetStats(9);
    EXPECT_EQ(stats.receivedMessages, 1) << c.what;
    EXPECT_EQ(stats.receivedBytes, int32_t(c.payload.size())) << c.what;
    EXPECT_EQ(component._counted, std::vector<int32_t>{int32_t(c.payload.size())}) << c.what;
  }
  // Unknown, reserved and undecodable types pass without a line.
  EXPECT_TRUE(capture.Logs().empty());
  EXPECT_TRUE(capture.Reports().empty());
}

TEST(ReceiveMessagesTest, CutItemsAreReportedAndTheReaderMovesOn)
{
  CaptureAppFrame capture;
  MessageTestRegistry registry;
  // An inner message cut after its count: the values that cannot be read are reported (the
  // decoder's rule) and the message arrives with what was read.
  std::vector<uint8_t> cut = ReceiveMessagesTestBytes().Var(ReceiveMessagesTestInner).Time(5).Raw({0x06}).bytes;
  ReceiveMessagesTestComponent component;
  component.DecodeReceivedMessages(4, cut.data(), int32_t(cut.size()));
  ASSERT_EQ(component._got.size(), 1u);
  EXPECT_EQ(static_cast<MessageTestInner &>(*component._got[0].message)._count, 3);
  EXPECT_FALSE(capture.Reports().empty());
  EXPECT_EQ(capture.Reports()[0], "Unexpected message data (message NetworkMessageMagazine, item label)");

  // An AllType message cut inside: every loop ends with the payload, whatever it read.
  MessageTestAll all;
  all._ints.Add(1);
  all._ints.Add(2);
  MessageBuffer buffer;
  buffer.ResetForWriting(256);
  buffer.PutVarUInt(MessageTestRegistry::AllType);
  buffer.PutU32(5);
  component.EncodeItems(buffer, &all, *GetMessageFormat(MessageTestRegistry::AllType));
  for (int32_t size = 0; size < buffer.Size(); size++)
  {
    ReceiveMessagesTestComponent each;
    MessageBuffer payload(buffer.Data(), size);
    each.DecodeReceivedMessages(4, payload);
    EXPECT_LE(payload.GetPos(), size);
    EXPECT_LE(each._got.size(), 1u);
  }
}

TEST(ReceiveMessagesTest, TrafficIsCountedPerSender)
{
  MessageTestRegistry registry;
  ReceiveMessagesTestComponent component;
  std::vector<uint8_t> one = ReceiveMessagesTestBytes().Var(ReceiveMessagesTestInner).Time(1).Inner(1).bytes;
  std::vector<uint8_t> two = ReceiveMessagesTestBytes()
                                 .Var(3).Time(1).Var(2)
                                 .Var(ReceiveMessagesTestInner).Inner(1)
                                 .Var(ReceiveMessagesTestInner).Inner(2)
                                 .bytes;
  component.DecodeReceivedMessages(5, one.data(), int32_t(one.size()));
  component.DecodeReceivedMessages(5, two.data(), int32_t(two.size()));
  component.DecodeReceivedMessages(6, one.data(), int32_t(one.size()));
  struct Want
  {
    int32_t player, messages, bytes;
  };
  const Want wants[] = {
      {5, 2, int32_t(one.size() + two.size())},
      {6, 1, int32_t(one.size())},
      {7, 0, 0},
  };
  for (const Want &w : wants)
  {
    NetworkComponent::PeerStats stats = component.GetStats(w.player);
    EXPECT_EQ(stats.receivedMessages, w.messages) << w.player;
    EXPECT_EQ(stats.receivedBytes, w.bytes) << w.player;
    EXPECT_EQ(stats.sentMessages, 0);
  }
  EXPECT_EQ(component._got.size(), 4u);
}

TEST(ReceiveMessagesTest, LocalQueueDeliversWhatHandlersQueueMeanwhileWithinItsRounds)
{
  CaptureAppFrame capture;
  MessageTestRegistry registry;
  ReceiveMessagesTestComponent server, client;
  NetworkComponent::SetInProcessComponents(&server, &client);
  const int32_t type = MessageTestRegistry::InnerType;
  auto send = [&](NetworkComponent &from, int32_t to, int32_t count) {
    Ref<NetworkMessage> message = CreateNetworkMessage(type);
    static_cast<MessageTestInner &>(*message)._count = count;
    EXPECT_EQ(from.SendMessageData(to, message.GetRef(), type, SendGuaranteed), 0);
  };

  // Two queued messages; the handler answers the first with a third, which arrives in the
  // same call, after the two.
  send(client, PlayerServerId, 1);
  send(client, PlayerServerId, 2);
  server._onMessage = [&](int32_t, NetworkMessage *message, int32_t) {
    if (static_cast<MessageTestInner &>(*message)._count == 1)
      send(client, PlayerServerId, 3);
    server.DeliverLocalMessages(); // a handler's own call delivers nothing
  };
  server.DeliverLocalMessages();
  ASSERT_EQ(server._got.size(), 3u);
  for (int32_t i = 0; i < 3; i++)
  {
    EXPECT_EQ(server._got[size_t(i)].from, PlayerLocalClientId);
    EXPECT_EQ(server._got[size_t(i)].type, type);
    EXPECT_EQ(static_cast<MessageTestInner &>(*server._got[size_t(i)].message)._count, i + 1);
  }
  EXPECT_EQ(server.GetLocalQueueSize(), 0);
  EXPECT_TRUE(client._got.empty());

  // The server's messages reach the client with sender 1.
  send(server, PlayerLocalClientId, 8);
  client.DeliverLocalMessages();
  ASSERT_EQ(client._got.size(), 1u);
  EXPECT_EQ(client._got[0].from, PlayerServerId);

  // A handler that always answers: each call delivers its rounds, logs the first time only,
  // and leaves the latest answer queued for the next call.
  server._got.clear();
  server._onMessage = [&](int32_t, NetworkMessage *message, int32_t) {
    send(client, PlayerServerId, static_cast<MessageTestInner &>(*message)._count + 1);
  };
  send(client, PlayerServerId, 0);
  capture.Clear();
  server.DeliverLocalMessages();
  EXPECT_EQ(int32_t(server._got.size()), NetworkComponent::MaxLocalDeliveryRounds);
  EXPECT_EQ(server.GetLocalQueueSize(), 1);
  EXPECT_EQ(capture.Logs(), std::vector<std::string>{
                                "Component: local messages still queued after 16 rounds of delivery, the rest waits"});
  server.DeliverLocalMessages();
  EXPECT_EQ(int32_t(server._got.size()), 2 * NetworkComponent::MaxLocalDeliveryRounds);
  EXPECT_EQ(static_cast<MessageTestInner &>(*server._got.back().message)._count,
            2 * NetworkComponent::MaxLocalDeliveryRounds - 1);
  EXPECT_EQ(capture.Logs().size(), 1u);
  server._onMessage = nullptr;
  server.DeliverLocalMessages();
  EXPECT_EQ(server.GetLocalQueueSize(), 0);

  // Messages still queued when the component goes are released undelivered.
  Ref<NetworkMessage> kept = CreateNetworkMessage(type);
  {
    ReceiveMessagesTestComponent gone;
    NetworkComponent::SetInProcessComponents(&gone, &client);
    EXPECT_EQ(client.SendMessageData(PlayerServerId, kept.GetRef(), type, 0), 0);
    EXPECT_EQ(kept->RefCounter(), 2);
  }
  EXPECT_EQ(kept->RefCounter(), 1);
  NetworkComponent::SetInProcessComponents(nullptr, nullptr);
}
