#include "network/NetworkClient.h"
#include "network/NetworkComponent.h"
#include "network/NetworkServerComponent.h"
#include "network/formats/ItemValueCodec.h"
#include "network/formats/MessageFormats.h"

#include "../support/CaptureAppFrame.h"
#include "MessageTestTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace
{

struct MessageCodecTestSend
{
  int32_t to;
  std::vector<uint8_t> bytes;
  int32_t flags;
};

struct MessageCodecTestReceived
{
  int32_t from;
  int32_t type;
  Ref<NetworkMessage> message;
};

// A component whose transport records what it is given and whose handler records what it
// decodes.
template <class Base> class MessageCodecTestComponent : public Base
{
public:
  bool SendRawData(int32_t to, const uint8_t *data, int32_t size, int32_t &messageId, int32_t flags) override
  {
    if (_refuse)
      return false;
    _sends.push_back({to, std::vector<uint8_t>(data, data + size), flags});
    messageId = int32_t(_sends.size());
    return true;
  }
  void OnReceived(int32_t from, NetworkMessage *message, int32_t type) override
  {
    _received.push_back({from, type, Ref<NetworkMessage>(message)});
  }
  // The client's formats go to the client; every other message is kept before any
  // handling of the client acts on it.
  void OnMessage(int32_t from, NetworkMessage *message, int32_t type) override
  {
    if (std::is_same_v<Base, NetworkClient> && type != NMTFormat)
      return OnReceived(from, message, type);
    Base::OnMessage(from, message, type);
  }

  std::vector<MessageCodecTestSend> _sends;
  std::vector<MessageCodecTestReceived> _received;
  bool _refuse = false;
};

using MessageCodecTestServer = MessageCodecTestComponent<NetworkServer>;
using MessageCodecTestClient = MessageCodecTestComponent<NetworkClient>;

// Fills every bound member of message with a random value of its data type.
void MessageCodecTestFill(NetworkMessage &message, const NetworkMessageFormatBase &format, std::mt19937 &random,
                          int32_t depth)
{
  auto pick = [&](int32_t n) { return int32_t(random() % uint32_t(n)); };
  auto number = [&]() -> int32_t {
    switch (pick(4))
    {
    case 0: return pick(128);
    case 1: return int32_t(random());
    case 2: return -pick(100000);
    default: return INT32_MIN;
    }
  };
  auto real = [&]() -> float {
    switch (pick(5))
    {
    case 0: return float(pick(1000)) / 250.0f - 2.0f;
    case 1: return std::numeric_limits<float>::quiet_NaN();
    case 2: return std::numeric_limits<float>::infinity();
    case 3: return -3e38f;
    default: return float(number());
    }
  };
  static const char *const texts[] = {"", "HandGrenade", "unit", "Stand", "amovpercmevasraswrfldf", "free text"};
  auto text = [&]() { return RefString(texts[pick(6)]); };
  for (int32_t i = 0; i < format.NItems(); i++)
  {
    const NetworkFormatItem &item = format.GetItem(i);
    if (item.offset < 0)
      continue;
    void *member = reinterpret_cast<char *>(&message) + item.offset;
    int32_t count = pick(4);
    switch (item.specs.GetType())
    {
    case DataBool: *static_cast<bool *>(member) = pick(2); break;
    case DataInteger:
    case DataTime: *static_cast<int32_t *>(member) = number(); break;
    case DataInt64: *static_cast<int64_t *>(member) = int64_t(random()) << 20; break;
    case DataFloat: *static_cast<float *>(member) = real(); break;
    case DataString: *static_cast<RefString *>(member) = text(); break;
    case DataRawBytes:
      for (int32_t n = 0; n < count; n++)
        static_cast<RawBytes *>(member)->Add(uint8_t(random()));
      break;
    case DataVector: *static_cast<Vector3P *>(member) = Vector3P(real(), real(), real()); break;
    case DataMatrix: static_cast<Matrix3P *>(member)->SetRotationY(float(pick(628)) / 100.0f); break;
    case DataBoolArray:
      for (int32_t n = 0; n < count; n++)
        static_cast<BoolArray *>(member)->Add(pick(2) == 1);
      break;
    case DataIntegerArray:
      for (int32_t n = 0; n < count; n++)
        static_cast<IntArray *>(member)->Add(number());
      break;
    case DataFloatArray:
      for (int32_t n = 0; n < count; n++)
        static_cast<FloatArray *>(member)->Add(real());
      break;
    case DataStringArray:
      for (int32_t n = 0; n < count; n++)
        static_cast<StringArray *>(member)->Add(text());
      break;
    case DataWeightedStringArray:
      for (int32_t n = 0; n < count; n++)
        static_cast<WeightedStringArray *>(member)->Add({text(), real()});
      break;
    case DataNetworkId: *static_cast<NetworkId *>(member) = {number(), number()}; break;
    case DataNetworkIdArray:
      for (int32_t n = 0; n < count; n++)
        static_cast<NetworkIdArray *>(member)->Add({number(), number()});
      break;
    case DataInt64Array:
      for (int32_t n = 0; n < count; n++)
        static_cast<Int64Array *>(member)->Add(int64_t(random()));
      break;
    case DataBlock36: static_cast<Block36 *>(member)->bytes[pick(36)] = uint8_t(random()); break;
    case DataRecord16Array:
      for (int32_t n = 0; n < count; n++)
        static_cast<Record16Array *>(member)->Append().bytes[3] = uint8_t(random());
      break;
    case DataLocalizedString: *static_cast<LocalizedString *>(member) = {text(), pick(3)}; break;
    case DataLocalizedStringArray:
      for (int32_t n = 0; n < count; n++)
        static_cast<LocalizedStringArray *>(member)->Add({text(), number()});
      break;
    case DataObject:
    case DataOptionalObject:
    case DataObjectArray:
    {
      int32_t embedded = *item.specs.GetObjectRef();
      const NetworkMessageFormatBase *inner = GetMessageFormat(embedded);
      auto make = [&]() {
        Ref<NetworkMessage> object = CreateNetworkMessage(embedded);
        if (object && inner && depth < 3)
          MessageCodecTestFill(*object, *inner, random, depth + 1);
        return object;
      };
      if (item.specs.GetType() == DataObjectArray)
        for (int32_t n = 0; n < count; n++)
          static_cast<NetworkMessageArray *>(member)->Add(pick(3) ? make() : Ref<NetworkMessage>());
      else if (item.specs.GetType() == DataObject || pick(2))
        *static_cast<Ref<NetworkMessage> *>(member) = make();
      break;
    }
    default: break;
    }
  }
}

// Encodes message of type alone, as the send path does, and answers the bytes.
std::vector<uint8_t> MessageCodecTestEncode(MessageCodecTestServer &server, NetworkMessage &message, int32_t type)
{
  server._sends.clear();
  server.EncodeAndSend(7, &message, type, SendGuaranteed);
  return server._sends.empty() ? std::vector<uint8_t>() : server._sends.back().bytes;
}

// A MessageTestAll with exact values (forms that do not quantise them).
Ref<NetworkMessage> MessageCodecTestExact()
{
  Ref<NetworkMessage> created = CreateNetworkMessage(MessageTestRegistry::AllType);
  auto &all = static_cast<MessageTestAll &>(*created);
  all._time = 1234;
  all._flag = true;
  all._plain = -5;
  all._unsigned = 300;
  all._signed = INT32_MIN;
  all._big = -1234567890123;
  all._f0 = 1.25f;
  all._f4 = 0.5f;
  all._text = "free text";
  all._tabled = "HandGrenade";
  all._move = "Stand";
  all._raw.Add(9);
  all._stamp = 99;
  all._vector = Vector3P(1, 2, 3);
  all._position = Vector3P(6400, 500, 6400);
  all._orientation.SetIdentity();
  all._matrix.SetRotationZ(0.5f);
  all._bools.Add(true);
  all._ints.Add(-64);
  all._strings.Add(RefString("unit"));
  all._weighted.Add({RefString("M16"), 0.25f});
  Ref<NetworkMessage> inner = CreateNetworkMessage(MessageTestRegistry::InnerType);
  static_cast<MessageTestInner &>(*inner)._count = 42;
  all._object = inner;
  all._objects.Add(Ref<NetworkMessage>());
  all._objects.Add(inner);
  all._id = {2, 300};
  all._bigs.Add(INT64_MIN);
  all._block.bytes[35] = 0xAB;
  all._records.Append().bytes[0] = 1;
  all._localized = {RefString("STR_TITLE"), 1};
  all._localizeds.Add({RefString("x"), 0});
  return created;
}

} // namespace

TEST(MessageCodecTest, PredictedSizeEqualsTheBytesWrittenForEveryRegisteredType)
{
  CaptureAppFrame capture; // silences the lines of missing objects and unsupported values
  MessageTestRegistry registry;
  ASSERT_TRUE(registry.Built());
  MessageCodecTestServer server;
  std::mt19937 random(41);
  for (int32_t round = 0; round < 20; round++)
    for (int32_t type = 0; type < NMTCount; type++)
    {
      Ref<NetworkMessage> message = CreateNetworkMessage(type);
      const NetworkMessageFormat *format = GetMessageFormat(type);
      ASSERT_NE(format, nullptr);
      if (!message)
        continue; // numbers without a data class
      MessageCodecTestFill(*message, *format, random, 0);
      int32_t predicted = server.CalculateMessageSize(message.GetRef(), type);
      std::vector<uint8_t> bytes = MessageCodecTestEncode(server, *message, type);
      ASSERT_EQ(predicted, int32_t(bytes.size())) << MessageTypeName(type) << " round " << round;
      EXPECT_EQ(message->_size, predicted);
    }
}

TEST(MessageCodecTest, ExchangedFormatsDecodeWhatTheServerEncodes)
{
  MessageTestRegistry registry;
  MessageCodecTestServer server;
  MessageCodecTestClient client;
  ASSERT_TRUE(server.SendFormats(5));
  EXPECT_EQ(server.GuaranteedQueue(5).Size(), NMTCount - NMTFirstExchanged);
  server.SendQueues(5);
  for (const MessageCodecTestSend &send : server._sends)
  {
    EXPECT_EQ(send.flags & SendGuaranteed, SendGuaranteed);
    client.DecodeReceivedMessages(1, send.bytes.data(), int32_t(send.bytes.size()));
  }
  EXPECT_EQ(client.GetReceivedFormatCount(), NMTCount - NMTFirstExchanged);
  EXPECT_TRUE(client._received.empty());
  for (int32_t type = NMTFirstExchanged; type < NMTCount; type++)
    ASSERT_NE(client.GetFormat(type), nullptr) << type;
  EXPECT_EQ(client.GetFormat(NMTFormat), GetMessageFormat(NMTFormat));

  // The client's bindings follow its own data class.
  const NetworkMessageFormatBase &received = *client.GetFormat(MessageTestRegistry::AllType);
  const NetworkMessageFormat &own = *GetMessageFormat(MessageTestRegistry::AllType);
  ASSERT_EQ(received.NItems(), own.NItems());
  for (int32_t i = 0; i < own.NItems(); i++)
    EXPECT_EQ(received.GetItem(i).offset, own.GetItem(i).offset) << own.GetItem(i).name.Text();

  Ref<NetworkMessage> sent = MessageCodecTestExact();
  std::vector<uint8_t> bytes = MessageCodecTestEncode(server, *sent, MessageTestRegistry::AllType);
  client.DecodeReceivedMessages(1, bytes.data(), int32_t(bytes.size()));
  ASSERT_EQ(client._received.size(), 1u);
  EXPECT_EQ(client._received[0].type, MessageTestRegistry::AllType);
  auto &got = static_cast<MessageTestAll &>(*client._received[0].message);
  auto &want = static_cast<MessageTestAll &>(*sent);
  EXPECT_EQ(got._time, 1234);
  EXPECT_EQ(got._plain, -5);
  EXPECT_EQ(got._signed, INT32_MIN);
  EXPECT_EQ(got._big, want._big);
  EXPECT_EQ(got._f4, 0.5f);
  EXPECT_TRUE(got._tabled == "HandGrenade");
  EXPECT_TRUE(got._move == "Stand");
  EXPECT_TRUE(got._weighted[0] == want._weighted[0]);
  ASSERT_EQ(got._objects.Size(), 2);
  EXPECT_TRUE(got._objects[0].IsNull());
  EXPECT_EQ(static_cast<MessageTestInner &>(*got._objects[1])._count, 42);
  EXPECT_EQ(got._objects[1]->_time, 1234); // embedded objects take the message's time
  EXPECT_TRUE(got._optional.IsNull());
  EXPECT_TRUE(got._block == want._block);
  EXPECT_TRUE(got._localized == want._localized);
  // Decoded and encoded again, the message gives the same bytes.
  EXPECT_EQ(MessageCodecTestEncode(server, got, MessageTestRegistry::AllType), bytes);

  // A copy is independent of its source.
  Ref<NetworkMessage> copy = CreateNetworkMessage(MessageTestRegistry::AllType);
  server.CopyMessage(*copy, got, own);
  auto &copied = static_cast<MessageTestAll &>(*copy);
  EXPECT_EQ(MessageCodecTestEncode(server, copied, MessageTestRegistry::AllType), bytes);
  ASSERT_EQ(copied._objects.Size(), 2);
  EXPECT_TRUE(copied._objects[0].IsNull());
  EXPECT_NE(copied._objects[1].GetRef(), got._objects[1].GetRef());
}

TEST(MessageCodecTest, ReceivedFormatsThatDifferFromTheClientsOwn)
{
  CaptureAppFrame capture;
  MessageTestRegistry registry;
  MessageCodecTestClient client;
  // The server's inner format: "count" as a string (not bound), an extra item, "where";
  // no "label".
  Ref<NetworkMessage> created = CreateNetworkMessage(NMTFormat);
  auto &format = static_cast<NetworkMessageMsgFormat &>(*created);
  format._index = MessageTestRegistry::InnerType;
  auto addItem = [&](const char *name, int32_t type, int32_t compression) {
    Ref<NetworkMessage> item = CreateNetworkMessage(NMTFormatItem);
    auto &formatItem = static_cast<NetworkMessageMsgFormatItem &>(*item);
    formatItem._name = name;
    formatItem._specs.SetType(type, compression);
    formatItem._specs.Alloc();
    format._items.Add(item);
  };
  addItem("count", DataString, CompNone);
  addItem("extra", DataInteger, CompNone);
  addItem("where", DataVector, CompNone);
  client.ReceiveFormat(format);
  EXPECT_EQ(client.GetReceivedFormatCount(), MessageTestRegistry::InnerType - 3);
  EXPECT_EQ(client.GetFormat(MessageTestRegistry::InnerType - 1), nullptr);
  const NetworkMessageFormatBase &received = *client.GetFormat(MessageTestRegistry::InnerType);
  EXPECT_EQ(received.GetItem(0).offset, -1);
  EXPECT_EQ(received.GetItem(1).offset, -1);
  EXPECT_GE(received.GetItem(2).offset, 0);

  std::vector<uint8_t> bytes = {110, 1, 0, 0, 0, 'h', 'i', 0, 7, 0, 0, 0};
  float where[3] = {1, 2, 3};
  const uint8_t *raw = reinterpret_cast<const uint8_t *>(where);
  bytes.insert(bytes.end(), raw, raw + 12);
  client.DecodeReceivedMessages(1, bytes.data(), int32_t(bytes.size()));
  ASSERT_EQ(client._received.size(), 1u);
  auto &inner = static_cast<MessageTestInner &>(*client._received[0].message);
  EXPECT_EQ(inner._count, 0);
  EXPECT_TRUE(inner._label == "unit"); // the default of the client's own format
  EXPECT_EQ(inner._where.z, 3.0f);

  // Cut off inside "extra": the message still arrives, after three report lines for each
  // value that could not be read.
  client._received.clear();
  capture.Clear();
  client.DecodeReceivedMessages(1, bytes.data(), 10);
  ASSERT_EQ(client._received.size(), 1u);
  std::vector<std::string> reports = capture.Reports();
  ASSERT_EQ(reports.size(), 6u);
  EXPECT_EQ(reports[0], "Unexpected message data (message NetworkMessageMagazine, item extra)");
  EXPECT_EQ(reports[1], "Before (0x00000000): 6e 01 00 00 00 68 69 00");
  EXPECT_EQ(reports[2], "Current (0x00000008):");
  EXPECT_EQ(reports[5], "Current (0x00000008):");

  // Format messages for types that are fixed or do not exist change nothing.
  format._index = 2;
  client.ReceiveFormat(format);
  format._index = NMTCount;
  client.ReceiveFormat(format);
  EXPECT_EQ(client.GetReceivedFormatCount(), MessageTestRegistry::InnerType - 3);
}

TEST(MessageCodecTest, AggregatesAndTheirFailures)
{
  CaptureAppFrame capture;
  MessageTestRegistry registry;
  MessageCodecTestServer server;
  // Three messages, the second of a type without a format: the first is handled, the
  // rest of the buffer is not.
  std::vector<uint8_t> bytes = {3, 9, 0, 0, 0, 3, 110, 2, 0, 0, 0, 0, 0, 0, 0xFA, 0x01, 110, 4, 0, 0, 0, 0, 0, 0};
  server.DecodeReceivedMessages(4, bytes.data(), int32_t(bytes.size()));
  ASSERT_EQ(server._received.size(), 1u);
  EXPECT_EQ(server._received[0].from, 4);
  EXPECT_EQ(server._received[0].message->_time, 9);
  EXPECT_EQ(static_cast<MessageTestInner &>(*server._received[0].message)._count, 1);

  // An embedded object that cannot be read drops its message; the aggregate goes on where
  // the reader stands, here the end of the payload.
  server._received.clear();
  bytes = {3, 9, 0, 0, 0, 2, 12, 1, 110, 2, 0, 0, 0, 0};
  server.DecodeReceivedMessages(4, bytes.data(), int32_t(bytes.size()));
  EXPECT_TRUE(server._received.empty());
  EXPECT_EQ(server.GetStats(4).receivedMessages, 2);
}

TEST(MessageCodecTest, SendPathQueuesUpgradesAndAggregates)
{
  CaptureAppFrame capture;
  MessageTestRegistry registry;
  MessageCodecTestServer server;
  const int32_t type = MessageTestRegistry::InnerType;
  // An inner message of exactly size bytes (its label is plain text).
  auto sized = [&](int32_t size) {
    Ref<NetworkMessage> message = CreateNetworkMessage(type);
    auto &inner = static_cast<MessageTestInner &>(*message);
    for (int32_t length = 1; length < 4000; length++)
    {
      inner._label = RefString(std::string(size_t(length), 'x').c_str());
      if (server.CalculateMessageSize(message.GetRef(), type) >= size)
        break;
    }
    EXPECT_EQ(server.CalculateMessageSize(message.GetRef(), type), size);
    return message;
  };

  struct
  {
    int32_t size;
    int32_t flags;
  } upgrades[] = {{1438, 0}, {1439, SendGuaranteed | SendTrackCompletion}};
  for (const auto &c : upgrades)
  {
    server._sends.clear();
    server.EncodeAndSend(3, sized(c.size).GetRef(), type, 0);
    ASSERT_EQ(server._sends.size(), 1u);
    EXPECT_EQ(server._sends[0].flags, c.flags) << c.size;
    EXPECT_EQ(int32_t(server._sends[0].bytes.size()), c.size);
  }

  // One entry: a plain message, sent alone.
  NetworkMessageQueue single;
  single.Add(type, sized(20).GetRef());
  server._sends.clear();
  server.SendAggregate(3, single, 0, 1, SendGuaranteed);
  ASSERT_EQ(server._sends.size(), 1u);
  EXPECT_EQ(server._sends[0].bytes[0], type);
  EXPECT_EQ(server._sends[0].flags, SendGuaranteed | SendAlone);

  // Runs under "MaxSizeGuaranteed" 512: 200 + 200 go together, 150 on its own, 600 alone.
  server._sends.clear();
  for (int32_t size : {200, 200, 150, 600})
    EXPECT_EQ(server.SendMessageData(3, sized(size).GetRef(), type, SendGuaranteed), 0);
  server.SendQueues(3);
  ASSERT_EQ(server._sends.size(), 3u);
  EXPECT_EQ(server._sends[0].bytes[0], NMTMessages);
  EXPECT_EQ(server._sends[0].bytes[5], 2); // the count
  EXPECT_EQ(server._sends[0].flags, SendGuaranteed);
  EXPECT_EQ(server._sends[1].flags, SendGuaranteed | SendAlone);
  EXPECT_EQ(server._sends[2].flags, SendGuaranteed | SendAlone);
  EXPECT_EQ(server._sends[2].bytes.size(), 600u);
  EXPECT_EQ(server.GuaranteedQueue(3).Size(), 0);

  // Non-guaranteed messages queue (also urgent ones); urgent guaranteed ones leave at once.
  server._sends.clear();
  EXPECT_EQ(server.SendMessageData(3, sized(30).GetRef(), type, SendUrgent), 1);
  EXPECT_EQ(server.NonGuaranteedQueue(3).Size(), 1);
  EXPECT_EQ(server.SendMessageData(3, sized(30).GetRef(), type, SendGuaranteed | SendUrgent), 0);
  ASSERT_EQ(server._sends.size(), 1u);
  EXPECT_EQ(server._sends[0].flags, SendGuaranteed | SendUrgent | SendAlone);
  EXPECT_EQ(server.SendMessageData(3, sized(30).GetRef(), 300, 0), -1); // no format

  // A refused send names the player, or "<no>".
  capture.Clear();
  server._refuse = true;
  EXPECT_EQ(server.EncodeAndSend(9, sized(30).GetRef(), type, 0), -1);
  EXPECT_EQ(capture.Logs().back(), "Message not sent - error 0, message ID = ffffffff, to 9 (<no>)");
}

TEST(MessageCodecTest, InProcessDeliveryIsNotEncoded)
{
  MessageTestRegistry registry;
  MessageCodecTestServer server;
  MessageCodecTestClient client;
  // The client has the server's format of the type.
  Ref<NetworkMessage> created = CreateNetworkMessage(NMTFormat);
  auto &format = static_cast<NetworkMessageMsgFormat &>(*created);
  format._index = MessageTestRegistry::InnerType;
  NetworkMessageContext context;
  context._message = &format;
  GetMessageFormat(MessageTestRegistry::InnerType)->TransferMsg(context);
  client.ReceiveFormat(format);

  NetworkComponent::SetInProcessComponents(&server, &client);
  Ref<NetworkMessage> message = CreateNetworkMessage(MessageTestRegistry::InnerType);
  message->_size = 99;
  EXPECT_EQ(client.SendMessageData(PlayerServerId, message.GetRef(), MessageTestRegistry::InnerType, 0), 0);
  NetworkComponent::SetInProcessComponents(nullptr, nullptr);
  EXPECT_EQ(message->_size, 0);
  EXPECT_TRUE(client._sends.empty());
  server.DeliverLocalMessages();
  ASSERT_EQ(server._received.size(), 1u);
  EXPECT_EQ(server._received[0].from, PlayerLocalClientId);
  EXPECT_EQ(server._received[0].message.GetRef(), message.GetRef());
}

TEST(MessageCodecTest, FailureReportsAreLimitedPerSender)
{
  CaptureAppFrame capture;
  MessageTestRegistry registry;
  MessageCodecTestServer server;
  // A message of many items cut off after its time: every value fails.
  const uint8_t cut[] = {MessageTestRegistry::AllType, 1, 0, 0, 0};
  server.DecodeReceivedMessages(6, cut, int32_t(sizeof cut));
  size_t first = capture.Reports().size();
  EXPECT_GT(first, 0u);
  EXPECT_LE(first, 16u * 3);
  server.DecodeReceivedMessages(6, cut, int32_t(sizeof cut));
  EXPECT_EQ(capture.Reports().size(), first); // this sender's budget is spent
  server.DecodeReceivedMessages(7, cut, int32_t(sizeof cut));
  EXPECT_EQ(capture.Reports().size(), 2 * first); // another sender has its own
  EXPECT_TRUE(server._received.empty());
}

namespace
{

// A format whose three object items each embed the format's own type again.
NetworkMessageFormat &MessageCodecTestSelfEmbedding(int32_t, NetworkMessageFormat &format)
{
  for (const char *name : {"a", "b", "c"})
    *format.Specs(format.AddItem(name, DataObject, CompNone)).GetObjectRef() = 100;
  format.AddItem("value", DataInteger, CompSigned);
  return format;
}

} // namespace

TEST(MessageCodecTest, SelfEmbeddingFormatsStayBounded)
{
  CaptureAppFrame capture;
  MessageTestRegistry registry({{100, {MessageCodecTestSelfEmbedding, NMCCreate, nullptr, nullptr}}});
  MessageCodecTestServer server;
  Ref<NetworkMessage> message = CreateNetworkMessage(100);
  int32_t predicted = server.CalculateMessageSize(message.GetRef(), 100);
  std::vector<uint8_t> bytes = MessageCodecTestEncode(server, *message, 100);
  EXPECT_EQ(int32_t(bytes.size()), predicted);
  EXPECT_LT(bytes.size(), 3u * 4096 + 64);
  server.DecodeReceivedMessages(2, bytes.data(), int32_t(bytes.size()));
  EXPECT_LE(server._received.size(), 1u);
}
