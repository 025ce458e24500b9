#include "app/MessageTypeOwners.h"
#include "network/ClientInfoObject.h"
#include "network/NetworkClient.h"
#include "network/NetworkServerComponent.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/SessionMessages.h"
#include "world/World.h"

#include "../support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// A message object of a chosen type whose transfer answers a chosen result.
class SendPathTestObject : public NetworkSimpleObject
{
public:
  SendPathTestObject(int32_t type, int32_t result) : _type(type), _result(result) {}
  int32_t GetMessageType(int32_t) const override { return _type; }
  int32_t TransferMsg(NetworkMessageContext &context) override
  {
    if (auto *logout = dynamic_cast<NetworkMessageLogout *>(context._message))
      logout->_dpnid = 42;
    return _result;
  }
  int32_t _type, _result;
};

struct SendPathTestReceived
{
  int32_t from, type, size;
};

class SendPathTestServer : public NetworkServer
{
public:
  void OnReceived(int32_t from, NetworkMessage *message, int32_t type) override
  {
    _received.push_back({from, type, message->_size});
  }
  std::vector<SendPathTestReceived> _received;
};

class SendPathTestClient : public NetworkClient
{
public:
  void OnReceived(int32_t from, NetworkMessage *message, int32_t type) override
  {
    _received.push_back({from, type, message->_size});
  }
  std::vector<SendPathTestReceived> _received;
};

// A component whose transport takes or refuses what it is given.
class SendPathTestRemote : public NetworkComponent
{
public:
  bool SendRawData(int32_t, const uint8_t *, int32_t size, int32_t &messageId, int32_t) override
  {
    _sizes.push_back(size);
    messageId = int32_t(_sizes.size());
    return _accept;
  }
  bool _accept = true;
  std::vector<int32_t> _sizes;
};

struct SendPathTestRegistry
{
  SendPathTestRegistry()
  {
    if (AreMessageFormatsBuilt())
      return;
    InstallMessageTypeOwners();
    BuildMessageFormats();
  }
};

} // namespace

TEST(SendPathTest, InProcessMessagesAreQueuedUnencodedBothWays)
{
  SendPathTestRegistry registry;
  SendPathTestServer server;
  SendPathTestClient client;
  server.AddPlayer(PlayerLocalClientId, "host");
  server.StoreClientState(PlayerLocalClientId, ClientStateConnected);
  NetworkComponent::SetInProcessComponents(&server, &client);
  // The own client learns the formats as any client does, through its local queue.
  EXPECT_TRUE(server.SendFormats(PlayerLocalClientId));
  client.DeliverLocalMessages();
  EXPECT_EQ(client.GetReceivedFormatCount(), NMTCount - NMTFirstExchanged);
  EXPECT_TRUE(client._received.empty());
  SendPathTestObject logout(8, 0);
  for (int32_t flags : {0, SendGuaranteed, SendGuaranteed | SendUrgent})
  {
    EXPECT_EQ(client.SendMsg(PlayerServerId, &logout, flags), 0) << flags;
    EXPECT_EQ(server.SendMsg(PlayerLocalClientId, &logout, flags), 0) << flags;
  }
  server.DeliverLocalMessages();
  client.DeliverLocalMessages();
  NetworkComponent::SetInProcessComponents(nullptr, nullptr);
  ASSERT_EQ(server._received.size(), 3u);
  ASSERT_EQ(client._received.size(), 3u);
  for (const auto &r : server._received)
    EXPECT_TRUE(r.from == PlayerLocalClientId && r.type == 8 && r.size == 0);
  for (const auto &r : client._received)
    EXPECT_TRUE(r.from == PlayerServerId && r.type == 8 && r.size == 0);
  EXPECT_EQ(server.GetStats(PlayerLocalClientId).sentMessages, 0); // nothing reached a transport
}

TEST(SendPathTest, RemoteSendsByFlagsAndFailures)
{
  SendPathTestRegistry registry;
  CaptureAppFrame frame;
  struct
  {
    const char *name;
    int32_t type, transferResult, flags;
    bool accept;
    int32_t result, guaranteedQueued, nonGuaranteedQueued, encoded;
  } cases[] = {
      {"non-guaranteed", 8, 0, 0, true, 1, 0, 1, 0},
      {"guaranteed", 8, 0, SendGuaranteed, true, 0, 1, 0, 0},
      {"urgent", 8, 0, SendGuaranteed | SendUrgent, true, 0, 0, 0, 1},
      {"urgent refused", 8, 0, SendGuaranteed | SendUrgent, false, -1, 0, 0, 1},
      {"failed transfer", 8, 2, SendGuaranteed, true, -1, 0, 0, 0},
      {"chained transfer result", 8, 1, SendGuaranteed, true, -1, 0, 0, 0},
      {"reserved type", 193, 0, SendGuaranteed, true, -1, 0, 0, 0},
  };
  for (const auto &c : cases)
  {
    SendPathTestRemote remote;
    remote._accept = c.accept;
    SendPathTestObject object(c.type, c.transferResult);
    EXPECT_EQ(remote.SendMsg(7, &object, c.flags), c.result) << c.name;
    EXPECT_EQ(remote.GuaranteedQueue(7).Size(), c.guaranteedQueued) << c.name;
    EXPECT_EQ(remote.NonGuaranteedQueue(7).Size(), c.nonGuaranteedQueued) << c.name;
    ASSERT_EQ(int32_t(remote._sizes.size()), c.encoded) << c.name;
    NetworkComponent::PeerStats stats = remote.GetStats(7);
    EXPECT_EQ(stats.sentMessages, c.encoded) << c.name;
    EXPECT_EQ(stats.sentBytes, c.encoded ? remote._sizes[0] : 0) << c.name;
    if (c.nonGuaranteedQueued)
      EXPECT_GT(remote.NonGuaranteedQueue(7)[0].message->_size, 0) << c.name;
  }
  SendPathTestRemote remote;
  EXPECT_EQ(remote.SendMsg(7, nullptr, SendGuaranteed), -1);

  // A client refuses a type whose format its server has not sent yet.
  SendPathTestClient client;
  SendPathTestObject logout(8, 0);
  EXPECT_EQ(client.SendMsg(7, &logout, SendGuaranteed), -1);
}

TEST(SendPathTest, TrafficRecordsCountBothDirectionsPerPlayer)
{
  SendPathTestRemote remote;
  remote.AddSentTraffic(3, 100);
  remote.AddSentTraffic(3, 20);
  remote.AddReceivedTraffic(3, 7);
  remote.AddReceivedTraffic(4, 9);
  NetworkComponent::PeerStats three = remote.GetStats(3), four = remote.GetStats(4);
  EXPECT_EQ(three.sentMessages, 2);
  EXPECT_EQ(three.sentBytes, 120);
  EXPECT_EQ(three.receivedMessages, 1);
  EXPECT_EQ(three.receivedBytes, 7);
  EXPECT_EQ(four.sentMessages, 0);
  EXPECT_EQ(four.receivedBytes, 9);
}

TEST(SendPathTest, CameraDistanceWeighsByTheSquareBeyondTwentyMetres)
{
  const float unknown = ClientInfoUnknownPosition;
  struct
  {
    Vector3P camera, position;
    float weight;
  } cases[] = {
      {{unknown, unknown, unknown}, {5000, 0, 0}, 1.0f},
      {{0, 0, 0}, {20, 0, 0}, 1.0f},
      {{0, 0, 0}, {0, 0, 40}, 0.25f},
      {{10, 10, 10}, {10, 210, 10}, 0.01f},
  };
  for (const auto &c : cases)
    EXPECT_FLOAT_EQ(CameraDistanceWeight(c.camera, c.position), c.weight);
}

TEST(SendPathTest, ClientInfoMovesCameraAndPlayerAndWeighsTheMove)
{
  int32_t savedClock = GGameClockMs;
  GGameClockMs = 5000;
  ClientInfoObject info;
  EXPECT_EQ(info.GetMessageType(NMCCreate), -1);
  EXPECT_EQ(info.GetMessageType(NMCUpdateGeneric), 124);
  EXPECT_EQ(info.GetMessageType(NMCUpdatePosition), 232);
  EXPECT_EQ(info.GetMessageType(NMCUpdateDamage), -1);

  info._player = 17;
  info._networkId = {3, 4};
  NetworkMessageUpdateClientInfoDpid dpid;
  NetworkMessageContext context;
  context._message = &dpid;
  context._messageClass = NMCUpdatePosition;
  context._sending = true;
  EXPECT_EQ(info.TransferMsg(context), 0);
  EXPECT_EQ(dpid._dpnid, 17);
  EXPECT_EQ(dpid._objectCreator, 3);
  ClientInfoObject copy;
  context._sending = false;
  EXPECT_EQ(copy.TransferMsg(context), 0);
  EXPECT_EQ(copy._player, 17);

  // No camera on the server: the position is unknown, so a last message 10 m away from it
  // is far beyond the cap.
  NetworkMessageUpdateClientInfo last;
  last._time = 5000;
  context._message = &last;
  context._messageClass = NMCUpdateGeneric;
  last._cameraPosition = ClientInfoObject::CurrentCameraPosition();
  EXPECT_FLOAT_EQ(info.CalculateError(context), 0.0f);
  last._cameraPosition.x += 1e37f;
  EXPECT_FLOAT_EQ(info.CalculateError(context), 1000000.0f);
  context._sending = true;
  last._cameraPosition = ClientInfoObject::CurrentCameraPosition();
  EXPECT_FLOAT_EQ(info.CalculateError(context), 1000000.0f);
  context._messageClass = NMCUpdatePosition;
  EXPECT_FLOAT_EQ(info.CalculateError(context), 0.0f);
  GGameClockMs = savedClock;
}
