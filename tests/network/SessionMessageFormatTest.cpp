#include "network/NetworkClient.h"
#include "network/NetworkServerComponent.h"
#include "network/formats/MessageBuffer.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/SessionMessages.h"

#include "../support/CaptureAppFrame.h"
#include "MessageTestTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// A server whose transport keeps the bytes it is given.
class SessionFormatTestServer : public NetworkServer
{
public:
  bool SendRawData(int32_t, const uint8_t *data, int32_t size, int32_t &messageId, int32_t) override
  {
    _sends.emplace_back(data, data + size);
    messageId = int32_t(_sends.size());
    return true;
  }
  std::vector<std::vector<uint8_t>> _sends;
};

// A client that keeps what it decodes.
class SessionFormatTestClient : public NetworkClient
{
public:
  // Formats go to the client; every other message is kept before any handling acts on it.
  void OnMessage(int32_t from, NetworkMessage *message, int32_t type) override
  {
    if (type == NMTFormat)
      return NetworkClient::OnMessage(from, message, type);
    _received.emplace_back(message);
  }
  std::vector<Ref<NetworkMessage>> _received;
};

std::vector<uint8_t> SessionFormatTestEncode(SessionFormatTestServer &server, NetworkMessage &message, int32_t type)
{
  server._sends.clear();
  server.EncodeAndSend(7, &message, type, SendGuaranteed);
  return server._sends.empty() ? std::vector<uint8_t>() : server._sends.back();
}

// Gives every bound member of message a value other than its item's default.
void SessionFormatTestFill(NetworkMessage &message, const NetworkMessageFormatBase &format, int32_t seed)
{
  for (int32_t i = 0; i < format.NItems(); i++)
  {
    const NetworkFormatItem &item = format.GetItem(i);
    ASSERT_GE(item.offset, 0) << item.name.Text();
    void *member = reinterpret_cast<char *>(&message) + item.offset;
    int32_t value = seed * 100 + i + 1;
    switch (item.specs.GetType())
    {
    case DataBool: *static_cast<bool *>(member) = !*item.specs.GetBool(); break;
    case DataInteger: *static_cast<int32_t *>(member) = *item.specs.GetInt() + value; break;
    case DataInt64: *static_cast<int64_t *>(member) = (int64_t(value) << 40) + 3; break;
    case DataFloat: *static_cast<float *>(member) = 0.25f * float(value); break;
    case DataString: *static_cast<RefString *>(member) = RefString(std::to_string(value).c_str()); break;
    case DataRawBytes:
      static_cast<RawBytes *>(member)->Add(uint8_t(value));
      static_cast<RawBytes *>(member)->Add(0);
      break;
    case DataVector: *static_cast<Vector3P *>(member) = Vector3P(float(value), 20, 6400); break;
    default: FAIL() << "unexpected data type in " << item.name.Text();
    }
  }
}

struct SessionFormatTestDefault
{
  int32_t type;
  const char *item;
  float value;
};

} // namespace

TEST(SessionMessageFormatTest, ItemCountsDefaultsAndSharedDefinitions)
{
  MessageTestRegistry registry;
  ASSERT_TRUE(registry.Built());
  EXPECT_EQ(GetMessageFormat(NMTLogin)->NItems(), 17);
  EXPECT_EQ(GetMessageFormat(NMTPlayerUpdate)->NItems(), 9);
  EXPECT_EQ(GetMessageFormat(NMTPlayer)->NItems(), 9);

  // 232 is 124 with "dpnid" appended.
  const NetworkMessageFormat &info = *GetMessageFormat(NMTUpdateClientInfo);
  const NetworkMessageFormat &dpid = *GetMessageFormat(NMTUpdateClientInfoDpid);
  ASSERT_EQ(dpid.NItems(), info.NItems() + 1);
  for (int32_t i = 0; i < info.NItems(); i++)
  {
    EXPECT_TRUE(dpid.GetItem(i).name == info.GetItem(i).name.Text());
    EXPECT_EQ(dpid.GetItem(i).specs.GetType(), info.GetItem(i).specs.GetType());
    EXPECT_EQ(dpid.GetItem(i).specs.GetCompression(), info.GetItem(i).specs.GetCompression());
    EXPECT_EQ(dpid.GetError(i).kind, info.GetError(i).kind);
  }
  EXPECT_TRUE(dpid.GetItem(info.NItems()).name == "dpnid");
  EXPECT_EQ(dpid.GetError(info.NItems()).kind, 1);
  EXPECT_EQ(info.GetError(info.FindItem("cameraPosition")).kind, 2);
  EXPECT_EQ(info.GetError(info.FindItem("cameraPosition")).coefficient, 1.0f);
  for (int32_t type : {NMTUpdateClientInfo, NMTUpdateClientInfoDpid})
  {
    NetworkMessageFormat &format = *GetMessageFormat(type);
    const Vector3P &camera = *format.Specs(format.FindItem("cameraPosition")).GetVector();
    EXPECT_EQ(camera.x, InvalidPosition.x);
    EXPECT_EQ(camera.z, InvalidPosition.z);
  }

  const SessionFormatTestDefault defaults[] = {
      {NMTPlayer, "vonCodecQuality", 3}, {NMTLogin, "pitch", 1},
      {NMTPlayerUpdate, "minPing", 10},  {NMTPlayerUpdate, "avgPing", 100},
      {NMTPlayerUpdate, "maxPing", 1000}, {NMTPlayerUpdate, "minBandwidth", 2},
      {NMTPlayerUpdate, "avgBandwidth", 14}, {NMTPlayerUpdate, "maxBandwidth", 28},
      {NMTPlayerUpdate, "desync", 0},    {NMTServerTime, "endTime", 0},
  };
  for (const SessionFormatTestDefault &d : defaults)
  {
    const NetworkMessageFormat &format = *GetMessageFormat(d.type);
    int32_t index = format.FindItem(d.item);
    ASSERT_GE(index, 0) << d.item;
    const NetworkDataValue &specs = format.GetItem(index).specs;
    float value = specs.GetType() == DataFloat ? *specs.GetFloat() : float(*specs.GetInt());
    EXPECT_EQ(value, d.value) << MessageTypeName(d.type) << " " << d.item;
  }
  const NetworkMessageFormat &update = *GetMessageFormat(NMTPlayerUpdate);
  EXPECT_EQ(update.GetError(update.FindItem("avgPing")).coefficient, 10.0f);
  EXPECT_EQ(update.GetError(update.FindItem("minPing")).coefficient, 0.1f);
  EXPECT_EQ(update.GetError(update.FindItem("dpnid")).kind, 0);

  // The login sends its client state plain; the state messages compress theirs.
  auto compression = [](int32_t type, const char *item) {
    const NetworkMessageFormat &format = *GetMessageFormat(type);
    return format.GetItem(format.FindItem(item)).specs.GetCompression();
  };
  EXPECT_EQ(compression(NMTLogin, "clientState"), CompNone);
  EXPECT_EQ(compression(NMTClientState, "clientState"), CompUnsigned);
  EXPECT_EQ(compression(NMTPlayerClientState, "clientState"), CompUnsigned);
  EXPECT_EQ(compression(NMTServerTimeout, "timeout"), CompSigned);

  // Every member starts at zero, not at the item's default.
  Ref<NetworkMessage> login = CreateNetworkMessage(NMTLogin);
  EXPECT_EQ(static_cast<NetworkMessageLogin &>(*login)._pitch, 0.0f);
  Ref<NetworkMessage> player = CreateNetworkMessage(NMTPlayer);
  EXPECT_FALSE(static_cast<NetworkMessagePlayer &>(*player)._antiCheat);
}

TEST(SessionMessageFormatTest, EveryTypeRoundTripsWithValuesOtherThanItsDefaults)
{
  MessageTestRegistry registry;
  SessionFormatTestServer server;
  SessionFormatTestClient client;
  ASSERT_TRUE(server.SendFormats(5));
  server.SendQueues(5);
  for (const std::vector<uint8_t> &bytes : server._sends)
    client.DecodeReceivedMessages(1, bytes.data(), int32_t(bytes.size()));
  ASSERT_TRUE(client._received.empty());

  const int32_t types[] = {NMTPlayer, NMTServerState, NMTClientState, NMTPlayerClientState, NMTLogin,
                           NMTPlayerUpdate, NMTLogout, NMTSquad, NMTUpdateClientInfo, NMTUpdateClientInfoDpid,
                           NMTCleanupPlayer, NMTServerTimeout, NMTDisconnect, NMTServerTime, NMTServerAdmin,
                           NMTLocPlayerInfo, NMTNetworkCommand};
  for (int32_t type : types)
  {
    SCOPED_TRACE(MessageTypeName(type));
    const NetworkMessageFormat &format = *GetMessageFormat(type);
    Ref<NetworkMessage> blank = CreateNetworkMessage(type);
    Ref<NetworkMessage> sent = CreateNetworkMessage(type);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->GetMessageType(), ReportedMessageType(type));
    SessionFormatTestFill(*sent, format, type);
    std::vector<uint8_t> bytes = SessionFormatTestEncode(server, *sent, type);
    ASSERT_FALSE(bytes.empty());
    EXPECT_NE(bytes, SessionFormatTestEncode(server, *blank, type));

    client._received.clear();
    client.DecodeReceivedMessages(1, bytes.data(), int32_t(bytes.size()));
    ASSERT_EQ(client._received.size(), 1u);
    NetworkMessage &got = *client._received[0];
    EXPECT_EQ(got.GetMessageType(), ReportedMessageType(type));
    EXPECT_EQ(SessionFormatTestEncode(server, got, type), bytes);
  }

  // A few members read back by name.
  Ref<NetworkMessage> login = CreateNetworkMessage(NMTLogin);
  auto &sentLogin = static_cast<NetworkMessageLogin &>(*login);
  sentLogin._dpnid = -7;
  sentLogin._name = "Miller";
  sentLogin._pitch = 0.75f;
  std::vector<uint8_t> bytes = SessionFormatTestEncode(server, sentLogin, NMTLogin);
  client._received.clear();
  client.DecodeReceivedMessages(1, bytes.data(), int32_t(bytes.size()));
  ASSERT_EQ(client._received.size(), 1u);
  auto &gotLogin = static_cast<NetworkMessageLogin &>(*client._received[0]);
  EXPECT_EQ(gotLogin._dpnid, -7);
  EXPECT_TRUE(gotLogin._name == "Miller");
  EXPECT_EQ(gotLogin._pitch, 0.75f);
}

TEST(SessionMessageFormatTest, SizesAndUpdateErrorEstimates)
{
  MessageTestRegistry registry;
  struct SizeCase
  {
    int32_t type;
    size_t size;
  };
  const SizeCase sizes[] = {
      {NMTFormatItem, sizeof(NetworkMessageMsgFormatItem)}, {NMTPlayer, sizeof(NetworkMessagePlayer)},
      {NMTLogin, sizeof(NetworkMessageLogin)},               {NMTPlayerUpdate, sizeof(NetworkMessagePlayerUpdate)},
      {NMTUpdateClientInfoDpid, sizeof(NetworkMessageUpdateClientInfoDpid)},
      {NMTNetworkCommand, sizeof(NetworkMessageNetworkCommand)},
  };
  for (const SizeCase &c : sizes)
    EXPECT_EQ(CreateNetworkMessage(c.type)->GetObjectSize(), int32_t(c.size)) << MessageTypeName(c.type);

  // The statistics weigh 0.1, 10 or 0.1 per unit; the player id does not count.
  NetworkMessagePlayerUpdate a, b;
  b._dpnid = 99;
  EXPECT_EQ(a.CalculateError(b), 0.0f);
  b._minPing = 10;        // 1
  b._avgPing = -3;        // 30
  b._maxBandwidth = 20;   // 2
  b._desync = 1;          // 10
  b._rights = 2;          // 20
  EXPECT_FLOAT_EQ(a.CalculateError(b), 63.0f);
  EXPECT_FLOAT_EQ(b.CalculateError(a), 63.0f);
  EXPECT_EQ(a.CalculateErrorScaled(b, 5.0f), 0.0f);
  b._avgPing = INT32_MIN;
  a._avgPing = INT32_MAX;
  EXPECT_GT(a.CalculateError(b), 4e10f);

  // Client information: the distance of the camera positions; the player id of 232 does
  // not count, and a message of another class weighs nothing.
  NetworkMessageUpdateClientInfoDpid c, d;
  c._cameraPosition = Vector3P(1, 2, 3);
  d._cameraPosition = Vector3P(4, 6, 3);
  d._dpnid = 12;
  EXPECT_NEAR(c.CalculateError(d), 5.0f, 0.01f);
  EXPECT_EQ(c.CalculateError(c), 0.0f);
  EXPECT_EQ(c.CalculateErrorScaled(d, 2.0f), 0.0f);
  EXPECT_EQ(c.CalculateError(a), 0.0f);
  EXPECT_EQ(a.CalculateError(c), 0.0f);
  NetworkMessageLogin login;
  EXPECT_EQ(login.CalculateError(login), 0.0f);
}
