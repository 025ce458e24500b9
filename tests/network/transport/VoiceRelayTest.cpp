// Voice on the transport: neutral answers before voice is on; a server and its own client
// in one process talk over the direct channel pair, not the transport; a pure client
// relays through its connection; the peer-to-peer channel binds from three ports above the
// network port; the transport's shutdown releases the voice system.
#include "config/ParamFile.h"
#include "network/transport/NetClient.h"
#include "network/transport/NetMessagePool.h"
#include "network/transport/NetPool.h"
#include "network/transport/NetTransport.h"
#include "network/voice/VoNSystem.h"
#include "tests/network/transport/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

namespace VoiceRelayTestFile
{

std::atomic<int> ServerEndMessages{0};
int32_t CountAtServerEnd(NetMessage *, int32_t event, void *)
{
  if (event == MsgStatusReceived)
    ServerEndMessages++;
  return MsgStatusReceived;
}

class VoiceRelayTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    _port = uint16_t(FreeUdpPort());
    SetTransportPorts(_port, true);
    ParamFile settings;
    _client.reset(CreateNetClient(settings));
  }
  void TearDown() override
  {
    _client.reset();
    _server.reset();
    ShutdownTransport();
    EXPECT_TRUE(GetVoiceSystem().IsNull());
  }
  void StartServer()
  {
    ParamFile settings;
    _server.reset(CreateNetServer(settings));
    NetVersionInfo version;
    ASSERT_TRUE(_server->Init("Voice", "", 0, _port, 0, 0, version, false, NetApplicationMagic));
  }
  void Join()
  {
    RefString address;
    int32_t port = _port, result = -1;
    NetVersionInfo version;
    ASSERT_TRUE(
        _client->Init(result, address, "", false, port, "Talker", version, NetApplicationMagic, nullptr));
  }
  uint16_t _port = 0;
  std::unique_ptr<NetServer> _server;
  std::unique_ptr<NetClient> _client;
};

TEST_F(VoiceRelayTest, ClientVoiceCallsAreNeutralBeforeVoiceIsOn)
{
  ASSERT_TRUE(GetVoiceSystem().IsNull());
  EXPECT_EQ(_client->GetVoicePort(), 0);
  EXPECT_EQ(_client->GetVoiceChannelState(), -1);
  EXPECT_FALSE(_client->HasVoiceValue(20));
  EXPECT_FALSE(_client->GetVoiceServerState());
  bool first = true, second = true;
  EXPECT_FALSE(_client->GetVoicePlayerFlags(20, first, second));
  EXPECT_FALSE(first || second);
  first = second = true;
  _client->QueryVoicePlayerFlags(20, first, second);
  EXPECT_FALSE(first || second);
  EXPECT_EQ(_client->GetVoiceBufferSize(100), 0);
  _client->SetVoiceOption1(1);
  _client->SetVoiceOption2(1);
  _client->ResetVoicePlayer(20);
  EXPECT_TRUE(GetVoiceSystem().IsNull());
}

TEST_F(VoiceRelayTest, ServerAndOwnClientTalkOverTheDirectChannel)
{
  StartServer();
  ASSERT_TRUE(_server->InitVoice());
  Join();
  ASSERT_TRUE(_client->InitVoice(nullptr, _port, false));
  Ref<VoNSystem> voice = GetVoiceSystem();
  ASSERT_TRUE(voice.NotNull());
  EXPECT_TRUE(voice->IsRelay());
  Ref<VoNClient> voiceClient = voice->GetClient();
  ASSERT_TRUE(voiceClient.NotNull());
  EXPECT_EQ(voiceClient->_playerId, _client->GetPlayerId());
  EXPECT_EQ(voiceClient->GetRelayChannel(), nullptr); // not the transport
  // The peer-to-peer channel binds from three ports above the network port.
  int32_t voicePort = _client->GetVoicePort();
  ASSERT_GE(voicePort, _port + 3);
  EXPECT_EQ((voicePort - (_port + 3)) % 12, 0);
  EXPECT_GE(_client->GetVoiceChannelState(), 0);

  Ref<DirectChannel> serverEnd = voice->GetServerEnd(), clientEnd = voice->GetClientEnd();
  ASSERT_TRUE(serverEnd.NotNull() && clientEnd.NotNull());
  auto *voiceServer = static_cast<VoiceServer *>(voice->GetServer().GetRef());
  EXPECT_EQ(voiceServer->GetVoiceChannel(2).GetRef(), serverEnd.GetRef());
  EXPECT_EQ(voiceServer->GetVoiceChannel(_client->GetPlayerId()).GetRef(),
            _server->GetPlayerChannel(_client->GetPlayerId()).GetRef());

  serverEnd->SetDefaultHandler(&CountAtServerEnd, nullptr);
  ServerEndMessages = 0;
  uint64_t before = _client->GetChannel()->GetLastArrivalTime();
  uint8_t packet[64] = {1, 2, 3};
  Ref<NetMessage> m = GetNetMessagePool()->newMessage(sizeof(packet), clientEnd.GetRef());
  m->SetData(packet, sizeof(packet));
  m->SetFlags(0xffff, MsgFlagVoice);
  m->Send(false);
  EXPECT_EQ(ServerEndMessages.load(), 1);
  EXPECT_EQ(serverEnd->GetReceivedCount(), 1u);
  EXPECT_EQ(m->GetStatus(), MsgStatusSent);
  // Too large for one payload: refused.
  std::vector<uint8_t> large(2000, 7);
  Ref<NetMessage> big = GetNetMessagePool()->newMessage(uint32_t(large.size()), clientEnd.GetRef());
  big->SetData(large.data(), uint32_t(large.size()));
  big->Send(false);
  EXPECT_EQ(big->GetStatus(), MsgStatusSendFailed);
  EXPECT_EQ(ServerEndMessages.load(), 1);
  EXPECT_EQ(_client->GetChannel()->GetLastArrivalTime(), before);
  EXPECT_EQ(_client->GetVoiceBufferSize(100), 0); // a relay plays nothing
}

void CollectPending(uint32_t first, uint32_t second, void *context)
{
  static_cast<std::vector<std::pair<uint32_t, uint32_t>> *>(context)->emplace_back(first, second);
}

TEST_F(VoiceRelayTest, ModuleOperationsReachTheVoiceSystemOnlyWhenItExists)
{
  // Without voice: nothing happens, nothing is made.
  std::vector<std::pair<uint32_t, uint32_t>> pending;
  VoiceSetServerFlag(1);
  VoiceUpdateTopology();
  VoiceForEachPending(&CollectPending, &pending);
  EXPECT_TRUE(VoiceServerDiagnostics(20).IsEmpty());
  AddServerTraffic(20, 100);
  EXPECT_TRUE(GetVoiceSystem().IsNull());
  EXPECT_TRUE(pending.empty());

  StartServer();
  ASSERT_TRUE(_server->InitVoice());
  Join();
  ASSERT_TRUE(_client->InitVoice(nullptr, _port, false));
  VoiceSetServerFlag(3);
  EXPECT_EQ(GetVoiceSystem()->GetServer()->GetServerFlag(), 3);
  Ref<VoNClient> voiceClient = GetVoiceSystem()->GetClient();
  voiceClient->AddPending(1, 2);
  voiceClient->AddPending(3, 4);
  VoiceForEachPending(&CollectPending, &pending);
  VoiceForEachPending(&CollectPending, &pending); // emptied by the first pass
  EXPECT_EQ(pending, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 2}, {3, 4}}));
  // Relayed voice counts in the player's channel figures.
  AddServerTraffic(_client->GetPlayerId(), 5000);
}

TEST_F(VoiceRelayTest, PureClientRelaysThroughItsConnectionAndLeavesTheSystem)
{
  StartServer(); // without voice: the process has no voice server
  Join();
  ASSERT_TRUE(_client->InitVoice(nullptr, _port, true));
  Ref<VoNSystem> voice = GetVoiceSystem();
  ASSERT_TRUE(voice.NotNull());
  ASSERT_TRUE(voice->GetClient().NotNull());
  EXPECT_EQ(voice->GetClient()->GetRelayChannel(), _client->GetChannel().GetRef());
  EXPECT_TRUE(voice->GetServerEnd().IsNull());
  _client.reset();
  EXPECT_TRUE(voice->GetClient().IsNull());
  voice.Free();
  ShutdownTransport();
  EXPECT_TRUE(GetVoiceSystem().IsNull());
  EXPECT_EQ(GetNetPool()->GetPeerCount(), 0u);
}

} // namespace VoiceRelayTestFile
