// Test helper: the round trip of message objects between a server and a client component.
// The server sends player 5 its formats and the client decodes them; from then on message
// objects are sent by the server, decoded on the client and received into fresh objects,
// links resolving on both sides through one table of replicated objects.
// Run checks a whole class: a data object of the type is filled with values other than its
// items' defaults (links name objects the two components resolve), received into a message
// object on the server, sent from there, decoded on the client, received into a fresh
// object and sent back. Both sends must give the bytes of the filled data, so every member
// travels both ways and every link comes back to its object.
#pragma once

#include "app/MessageTypeOwners.h"
#include "network/NetworkClient.h"
#include "network/NetworkObject.h"
#include "network/NetworkServerComponent.h"
#include "network/formats/MessageFormats.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// The names of a format's items, checked against the space-separated names expected (in
// order); every item must be bound (the decoder has a member to put its value into).
// Returns the expected names.
inline std::vector<std::string> ExpectFormatItems(const NetworkMessageFormat &format, const char *items)
{
  std::vector<std::string> expected;
  std::istringstream names(items);
  for (std::string name; names >> name;)
    expected.push_back(name);
  std::vector<std::string> actual;
  for (int32_t i = 0; i < format.NItems(); i++)
  {
    const NetworkFormatItem &item = format.GetItem(i);
    actual.push_back(item.name.Text());
    EXPECT_GE(item.offset, 0) << item.name.Text();
  }
  EXPECT_EQ(actual, expected);
  return expected;
}

// The full registry of the owners of message types, built for one test and emptied after.
class RoundTripRegistry
{
public:
  RoundTripRegistry()
  {
    ReleaseMessageFormats();
    InstallMessageTypeOwners();
    _built = BuildMessageFormats();
  }
  ~RoundTripRegistry() { ReleaseMessageFormats(); }
  RoundTripRegistry(const RoundTripRegistry &) = delete;
  RoundTripRegistry &operator=(const RoundTripRegistry &) = delete;
  bool Built() const { return _built; }

private:
  bool _built = false;
};

// A replicated object that only has its network identity and, optionally, a name for log
// lines.
class RoundTripObject : public NetworkObject
{
public:
  explicit RoundTripObject(NetworkId id, RefString name = RefString()) : _id(id), _name(name) {}
  NetworkId GetNetworkId() const override { return _id; }
  RefString GetLogName() const override { return _name; }

private:
  NetworkId _id;
  RefString _name;
};

// The objects both components resolve ids to (not owned).
struct RoundTripObjects
{
  std::vector<NetworkObject *> objects;
  NetworkObject *Find(const NetworkId &id) const
  {
    for (NetworkObject *object : objects)
      if (object->GetNetworkId() == id)
        return object;
    return nullptr;
  }
};

// A server whose transport keeps the bytes it is given and that resolves the shared objects.
class RoundTripServer : public NetworkServer
{
public:
  explicit RoundTripServer(const RoundTripObjects &objects) : _objects(objects) {}
  bool SendRawData(int32_t, const uint8_t *data, int32_t size, int32_t &messageId, int32_t) override
  {
    _sends.emplace_back(data, data + size);
    messageId = int32_t(_sends.size());
    return true;
  }
  NetworkObject *GetObject(const NetworkId &id) override { return _objects.Find(id); }
  const RoundTripObjects &_objects;
  std::vector<std::vector<uint8_t>> _sends;
};

// A client that keeps what it decodes (and the type each was decoded as) and what it sends,
// and resolves the shared objects.
class RoundTripClient : public NetworkClient
{
public:
  explicit RoundTripClient(const RoundTripObjects &objects) : _objects(objects) {}
  // Formats go to the client; every other message is kept before any handling acts on it.
  void OnMessage(int32_t from, NetworkMessage *message, int32_t type) override
  {
    if (type == NMTFormat)
      return NetworkClient::OnMessage(from, message, type);
    _received.emplace_back(message);
    _types.push_back(type);
  }
  bool SendRawData(int32_t, const uint8_t *data, int32_t size, int32_t &messageId, int32_t) override
  {
    _sends.emplace_back(data, data + size);
    messageId = int32_t(_sends.size());
    return true;
  }
  NetworkObject *GetObject(const NetworkId &id) override { return _objects.Find(id); }
  const RoundTripObjects &_objects;
  std::vector<Ref<NetworkMessage>> _received;
  std::vector<int32_t> _types;
  std::vector<std::vector<uint8_t>> _sends;
};

// What the filler writes into items whose value matters to the receiver: the id of an
// object of the link's class, or a name a bank knows. An override without text of an item
// that is no id keeps the item's default.
struct RoundTripOverride
{
  int32_t type;     // message type, -1 for any
  const char *item; // item name
  NetworkId id;     // for DataNetworkId items
  const char *text; // for DataString items (null: not a string override)
};

// Fills the bound members of message (of type) with values other than the defaults; ids
// default to defaultId.
inline void RoundTripFill(NetworkMessage &message, int32_t type, NetworkId defaultId,
                          const std::vector<RoundTripOverride> &overrides, int32_t depth = 0)
{
  const NetworkMessageFormat &format = *GetMessageFormat(type);
  for (int32_t i = 0; i < format.NItems(); i++)
  {
    const NetworkFormatItem &item = format.GetItem(i);
    ASSERT_GE(item.offset, 0) << MessageTypeName(type) << " " << item.name.Text();
    void *member = reinterpret_cast<char *>(&message) + item.offset;
    const RoundTripOverride *special = nullptr;
    for (const RoundTripOverride &o : overrides)
      if ((o.type == -1 || o.type == type) && item.name == o.item)
        special = &o;
    int32_t value = type * 10 + i + 1;
    std::string text = "t" + std::to_string(value);
    if (special && special->text)
      text = special->text;
    NetworkId id = special ? special->id : defaultId;
    int32_t dataType = item.specs.GetType();
    if (special && !special->text && dataType != DataNetworkId && dataType != DataNetworkIdArray)
      continue;
    switch (item.specs.GetType())
    {
    case DataBool:
      *static_cast<bool *>(member) = !*item.specs.GetBool();
      break;
    case DataInteger:
      *static_cast<int32_t *>(member) = *item.specs.GetInt() + value;
      break;
    case DataFloat:
      *static_cast<float *>(member) = item.specs.GetCompression() == CompNone ? 0.25f * float(value) : 0.5f;
      break;
    case DataString:
      *static_cast<RefString *>(member) = RefString(text.c_str());
      break;
    case DataVector:
      *static_cast<Vector3P *>(member) = Vector3P(float(value), -2.5f, 640);
      break;
    case DataMatrix:
      *static_cast<Matrix3P *>(member) = Matrix3P(Vector3P(0, 1, 0), Vector3P(-1, 0, 0), Vector3P(0, 0, 1));
      break;
    case DataFloatArray:
      static_cast<FloatArray *>(member)->Add(0.5f);
      static_cast<FloatArray *>(member)->Add(float(value));
      break;
    case DataIntegerArray:
      static_cast<IntArray *>(member)->Add(1);
      static_cast<IntArray *>(member)->Add(value);
      break;
    case DataStringArray:
      static_cast<StringArray *>(member)->Add(RefString(text.c_str()));
      static_cast<StringArray *>(member)->Add(RefString("second"));
      break;
    case DataRawBytes:
      static_cast<RawBytes *>(member)->Add(uint8_t(value));
      static_cast<RawBytes *>(member)->Add(0xFF);
      break;
    case DataNetworkId:
      *static_cast<NetworkId *>(member) = id;
      break;
    case DataNetworkIdArray:
      static_cast<NetworkIdArray *>(member)->Add(id);
      static_cast<NetworkIdArray *>(member)->Add(id);
      break;
    case DataObject:
    case DataOptionalObject:
    {
      int32_t nested = *item.specs.GetObjectRef();
      Ref<NetworkMessage> data = CreateNetworkMessage(nested);
      ASSERT_TRUE(data);
      RoundTripFill(*data, nested, defaultId, overrides, depth + 1);
      *static_cast<Ref<NetworkMessage> *>(member) = data;
      break;
    }
    case DataObjectArray:
    {
      int32_t nested = *item.specs.GetObjectRef();
      for (int32_t n = 0; n < 2; n++)
      {
        Ref<NetworkMessage> data = CreateNetworkMessage(nested);
        ASSERT_TRUE(data);
        RoundTripFill(*data, nested, defaultId, overrides, depth + 1);
        static_cast<NetworkMessageArray *>(member)->Add(data);
      }
      break;
    }
    default:
      FAIL() << "unexpected data type in " << item.name.Text();
    }
  }
}

// One case of the round trip: a fresh, empty message object of the class.
struct RoundTripCase
{
  int32_t type;
  std::function<std::unique_ptr<NetworkSimpleObject>()> make;
};

// The two components, the formats exchanged, and the round trip of each case. The
// registry must be built before the session is made.
class RoundTripSession
{
public:
  explicit RoundTripSession(const RoundTripObjects &objects) : _server(objects), _client(objects)
  {
    _server.AddPlayer(ClientPlayer, "Miller");
    _formatsSent = _server.SendFormats(ClientPlayer);
    EXPECT_TRUE(_formatsSent);
    _server.SendQueues(ClientPlayer);
    for (const std::vector<uint8_t> &bytes : _server._sends)
      _client.DecodeReceivedMessages(PlayerServerId, bytes.data(), int32_t(bytes.size()));
    EXPECT_TRUE(_client._received.empty());
    _server._sends.clear();
  }

  // Whether the server sent its formats and the client took them.
  bool Ready() const { return _formatsSent && _client.GetReceivedFormatCount() > 0; }

  // The bytes of data as the server encodes them.
  std::vector<uint8_t> Encode(NetworkMessage &data, int32_t type)
  {
    _server._sends.clear();
    _server.EncodeAndSend(ClientPlayer, &data, type, SendGuaranteed);
    return _server._sends.empty() ? std::vector<uint8_t>() : _server._sends.back();
  }
  // The message the client decodes from bytes, or none.
  Ref<NetworkMessage> Decode(const std::vector<uint8_t> &bytes)
  {
    _client._received.clear();
    _client._types.clear();
    _client.DecodeReceivedMessages(PlayerServerId, bytes.data(), int32_t(bytes.size()));
    return _client._received.size() == 1 ? _client._received[0] : Ref<NetworkMessage>();
  }
  // Sends object to the client's player through the guaranteed queue and answers the bytes
  // of the one message it became (empty when nothing or more was sent).
  std::vector<uint8_t> Send(NetworkSimpleObject &object)
  {
    _server._sends.clear();
    if (_server.SendMsg(ClientPlayer, &object, SendGuaranteed | SendAlone) != 0)
      return {};
    _server.SendQueues(ClientPlayer);
    return _server._sends.size() == 1 ? _server._sends[0] : std::vector<uint8_t>();
  }
  // Decodes bytes on the client and receives the one message into target; the transfer's
  // answer, or -2 when no single message arrived.
  int32_t Receive(const std::vector<uint8_t> &bytes, NetworkSimpleObject &target)
  {
    Ref<NetworkMessage> data = Decode(bytes);
    if (!data)
      return -2;
    return _client.ReceiveMsg(target, *data);
  }
  // Sends object and receives it into target on the client; the transfer's answer, or -2
  // when nothing arrived.
  int32_t RoundTrip(NetworkSimpleObject &object, NetworkSimpleObject &target)
  {
    return Receive(Send(object), target);
  }

  void Run(const RoundTripCase &c, NetworkId defaultId, const std::vector<RoundTripOverride> &overrides)
  {
    SCOPED_TRACE(MessageTypeName(c.type));
    std::unique_ptr<NetworkSimpleObject> probe = c.make();
    for (int32_t messageClass : {NMCCreate, NMCUpdateGeneric, NMCUpdatePosition})
      EXPECT_EQ(probe->GetMessageType(messageClass), c.type);

    Ref<NetworkMessage> filled = CreateNetworkMessage(c.type);
    ASSERT_TRUE(filled);
    ASSERT_EQ(filled->GetMessageType(), c.type);
    RoundTripFill(*filled, c.type, defaultId, overrides);
    filled->_time = Time;
    std::vector<uint8_t> expected = Encode(*filled, c.type);
    ASSERT_FALSE(expected.empty());
    Ref<NetworkMessage> blank = CreateNetworkMessage(c.type);
    blank->_time = Time;
    EXPECT_NE(Encode(*blank, c.type), expected);

    // Into an object on the server and out again.
    std::unique_ptr<NetworkSimpleObject> sent = c.make();
    ASSERT_EQ(_server.ReceiveMsg(*sent, *filled), 0);
    SetGlobalNetworkTime(Time);
    _server._sends.clear();
    ASSERT_EQ(_server.SendMsg(ClientPlayer, sent.get(), SendGuaranteed | SendUrgent), 0);
    ASSERT_EQ(_server._sends.size(), 1u);
    EXPECT_EQ(_server._sends[0], expected);

    // Decoded by the client, into a fresh object, and sent back.
    Ref<NetworkMessage> got = Decode(_server._sends[0]);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->GetMessageType(), c.type);
    std::unique_ptr<NetworkSimpleObject> received = c.make();
    ASSERT_EQ(_client.ReceiveMsg(*received, *got), 0);
    _client._sends.clear();
    ASSERT_EQ(_client.SendMsg(PlayerServerId, received.get(), SendGuaranteed | SendUrgent), 0);
    ASSERT_EQ(_client._sends.size(), 1u);
    EXPECT_EQ(_client._sends[0], expected);
    SetGlobalNetworkTime(0);
  }

  static constexpr int32_t ClientPlayer = 5;
  static constexpr int32_t Time = 123456;
  RoundTripServer _server;
  RoundTripClient _client;

private:
  bool _formatsSent = false;
};
