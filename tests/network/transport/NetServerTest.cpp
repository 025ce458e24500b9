// The transport server over real loopback sockets: admission (id range, versions, mods,
// password, max players, id exhaustion, repeats, reconnection), enumeration answers, split
// and joined messages, ordering of received messages, tracked sends, kicks and the
// statistics line.
#include "config/ParamFile.h"
#include "network/transport/NetMessagePool.h"
#include "network/transport/NetTransport.h"
#include "tests/network/transport/TransportTestSupport.h"
#include "tests/support/CaptureAppFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace NetServerTestFile
{

struct Changes
{
  std::vector<int32_t> _created, _destroyed;
  std::vector<std::string> _names;
  std::vector<bool> _local;
};

void OnCreated(int32_t player, bool local, uint8_t, const char *name, const char *, uint32_t, void *context)
{
  auto *changes = static_cast<Changes *>(context);
  changes->_created.push_back(player);
  changes->_names.push_back(name);
  changes->_local.push_back(local);
}
void OnDestroyed(int32_t player, void *context) { static_cast<Changes *>(context)->_destroyed.push_back(player); }

struct Received
{
  std::vector<std::vector<uint8_t>> _messages;
  std::vector<int32_t> _players;
};
void OnReceived(int32_t player, const uint8_t *data, uint32_t size, void *context)
{
  auto *received = static_cast<Received *>(context);
  received->_messages.emplace_back(data, data + size);
  received->_players.push_back(player);
}

struct Results
{
  std::vector<std::pair<uint32_t, bool>> _results;
};
void OnResult(uint32_t id, bool delivered, void *context)
{
  static_cast<Results *>(context)->_results.emplace_back(id, delivered);
}

// A data message as the server sends it: no control bit, some data.
bool IsData(const RawDatagram &d) { return d.DataSize() > 0 && !(d.Flags() & MsgFlagControl); }

class NetServerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    _port = uint16_t(FreeUdpPort());
    SetTransportPorts(_port, true);
    ParamFile settings;
    _server = CreateNetServer(settings);
    ASSERT_EQ(_server->GetPort(), _port);
    Start(0, 0, 0, "", false);
  }
  void TearDown() override
  {
    delete _server;
    ShutdownTransport();
  }
  void Start(int32_t maxPlayers, int32_t actual, int32_t required, const char *mods, bool equalMods)
  {
    NetVersionInfo version;
    version._actualVersion = actual;
    version._requiredVersion = required;
    std::strncpy(version._modList, mods, sizeof(version._modList) - 1);
    ASSERT_TRUE(_server->Init("Test session", "secret", maxPlayers, _port, 7, 8, version, equalMods, NetApplicationMagic));
  }
  Changes TakeChanges()
  {
    Changes changes;
    _server->ProcessPlayerChanges(&OnCreated, &OnDestroyed, &changes);
    return changes;
  }
  // A client admitted with proposed; answers its id.
  int32_t Admit(RawTransportClient &client, int32_t proposed, const char *name = "Player")
  {
    int32_t id = -1;
    EXPECT_EQ(client.Connect(_port, proposed, name, "secret", &id), NetConnectAccepted);
    return id;
  }

  TransportLogCapture _log;
  CaptureAppFrame _frame;
  NetServer *_server = nullptr;
  uint16_t _port = 0;
};

TEST_F(NetServerTest, AdmissionChecksTheRequestInOrder)
{
  const struct
  {
    const char *what;
    int32_t serverActual, serverRequired;
    const char *serverMods;
    bool equalMods;
    int32_t proposed;
    std::string password, mods;
    int32_t actual, required;
    uint32_t application;
    int32_t result; // -1: no answer
  } cases[] = {
      {"id below 20", 0, 0, "", false, 19, "secret", "", 0, 0, NetApplicationMagic, -1},
      {"lowest id", 0, 0, "", false, 20, "secret", "", 0, 0, NetApplicationMagic, 0},
      {"id past the range", 0, 0, "", false, 2147483637, "secret", "", 0, 0, NetApplicationMagic, -1},
      {"highest id", 0, 0, "", false, 2147483636, "secret", "", 0, 0, NetApplicationMagic, 0},
      {"other application", 0, 0, "", false, 40, "secret", "", 0, 0, 0x12345678, -1},
      {"client too old", 5, 4, "", false, 40, "secret", "", 3, 0, NetApplicationMagic, 2},
      {"server too old", 5, 4, "", false, 40, "secret", "", 9, 6, NetApplicationMagic, 2},
      {"versions fit", 5, 4, "", false, 40, "secret", "", 4, 5, NetApplicationMagic, 0},
      {"other mods", 0, 0, "vexa;extra", true, 40, "secret", "vexa", 0, 0, NetApplicationMagic, 2},
      {"mods in other case", 0, 0, "vexa;extra", true, 40, "secret", "VEXA;Extra", 0, 0, NetApplicationMagic, 0},
      {"mods not compared", 0, 0, "vexa;extra", false, 40, "secret", "vexa", 0, 0, NetApplicationMagic, 0},
      {"wrong password", 0, 0, "", false, 40, "Secret", "", 0, 0, NetApplicationMagic, 1},
      {"password and more", 0, 0, "", false, 40, "secretx", "", 0, 0, NetApplicationMagic, 1},
  };
  int32_t index = 0;
  for (const auto &c : cases)
  {
    // Each case proposes ids of its own, so earlier players do not shift the answer.
    int32_t proposed = c.proposed == 40 ? 40 + 100 * index : c.proposed;
    index++;
    Start(0, c.serverActual, c.serverRequired, c.serverMods, c.equalMods);
    RawTransportClient client;
    client.Send(RawTransportClient::ConnectRequest(proposed, "Player", c.password, c.mods, c.actual, c.required, 0,
                                                   c.application),
                MsgFlagControl | MsgFlagToDefault, _port);
    RawDatagram answer;
    bool answered = client.ReceiveControl(answer, MagicConnectAnswer, c.result < 0 ? 300 : 3000);
    EXPECT_EQ(answered ? int32_t(answer.Word(4)) : -1, c.result) << c.what;
    if (answered)
    {
      EXPECT_EQ(int32_t(answer.Word(8)), c.result == 0 ? proposed : 0) << c.what;
    }
  }
}

TEST_F(NetServerTest, FullSessionsAndTakenIdsAreRefused)
{
  Start(10, 0, 0, "", false);
  std::vector<std::unique_ptr<RawTransportClient>> clients;
  for (int32_t i = 0; i < 9; i++)
  {
    clients.push_back(std::make_unique<RawTransportClient>());
    EXPECT_EQ(clients.back()->Connect(_port, 1000 + 100 * i, "P", "secret"), NetConnectAccepted) << i;
  }
  RawTransportClient tenth;
  EXPECT_EQ(tenth.Connect(_port, 5000, "P", "secret"), NetConnectFull);
  Start(0, 0, 0, "", false);
  EXPECT_EQ(tenth.Connect(_port, 5000, "P", "secret"), NetConnectAccepted);

  // Ids 2000 to 2011 taken: a proposal of 2000 finds none free.
  for (int32_t i = 0; i < 12; i++)
  {
    clients.push_back(std::make_unique<RawTransportClient>());
    int32_t id = 0;
    EXPECT_EQ(clients.back()->Connect(_port, 2000, "P", "secret", &id), NetConnectAccepted) << i;
    EXPECT_EQ(id, 2000 + i);
  }
  RawTransportClient last;
  EXPECT_EQ(last.Connect(_port, 2000, "P", "secret"), NetConnectFull);
  EXPECT_EQ(_server->GetPlayerCount(), 22);
  EXPECT_FALSE(TransportLogCapture::With("):ask(127.0.0.1:").empty());
  EXPECT_FALSE(TransportLogCapture::With("):acc(127.0.0.1:").empty());
}

TEST_F(NetServerTest, RepeatedRequestIsIgnoredInItsWindowAndReplacesThePlayerOtherwise)
{
  RawTransportClient client;
  EXPECT_EQ(Admit(client, 500), 500);
  // The same request again (its answer was lost, say): no second player, no answer.
  EXPECT_EQ(client.Connect(_port, 500, "Player", "secret", nullptr, 300), -1);
  EXPECT_EQ(client.Connect(_port, 511, "Player", "secret", nullptr, 300), -1);
  EXPECT_EQ(_server->GetPlayerCount(), 1);
  // A request outside the window starts over: the old player goes at once.
  EXPECT_EQ(Admit(client, 600), 600);
  EXPECT_EQ(_server->GetPlayerCount(), 1);
  Changes changes = TakeChanges();
  EXPECT_EQ(changes._created, std::vector<int32_t>{600}); // 500 was created and destroyed unseen
  EXPECT_TRUE(changes._destroyed.empty());
}

TEST_F(NetServerTest, TextFieldsAreReadWithinTheirBytesAndTheLocalFlagIsNotTrusted)
{
  RawTransportClient client;
  std::string name(40, 'n'); // no terminator: the password field follows at once
  client.Send(RawTransportClient::ConnectRequest(300, name, "secret", "", 0, 0, 1), MsgFlagControl | MsgFlagToDefault,
              _port);
  RawDatagram answer;
  ASSERT_TRUE(client.ReceiveControl(answer, MagicConnectAnswer));
  EXPECT_EQ(answer.Word(4), 0u);
  Changes changes = TakeChanges();
  ASSERT_EQ(changes._names.size(), 1u);
  EXPECT_EQ(changes._names[0], std::string(39, 'n'));
  EXPECT_FALSE(changes._local[0]);
  EXPECT_EQ(_server->GetLocalPlayer(), 0);
  bool reported = false;
  for (const std::string &line : _frame.Reports())
    reported |= line.find("truncating to '" + std::string(39, 'n') + "'") != std::string::npos;
  EXPECT_TRUE(reported);
  for (const std::string &line : TransportLogCapture::With("secret"))
    ADD_FAILURE() << "the password reached the log: " << line;
}

TEST_F(NetServerTest, ReconnectionMovesTheChannelOnlyFromTheSameAddressAndKeepsParts)
{
  RawTransportClient first;
  int32_t id = Admit(first, 700);
  // The first part of a split message arrives before the move.
  std::vector<uint8_t> head(100, 'a'), tail(50, 'b');
  first.Send(head, MsgFlagGuaranteed | MsgFlagSplit, _port);

  RawTransportClient other(0x7f000002); // another machine
  other.Send(RawTransportClient::Words(MagicReconnectRequest, uint32_t(id)), MsgFlagControl | MsgFlagToDefault, _port);
  RawDatagram answer;
  ASSERT_TRUE(other.ReceiveControl(answer, MagicConnectAnswer));
  EXPECT_EQ(answer.Word(4), uint32_t(NetConnectFailed));

  RawTransportClient moved; // the same machine, a new port
  moved.Send(RawTransportClient::Words(MagicReconnectRequest, uint32_t(id)), MsgFlagControl | MsgFlagToDefault, _port);
  ASSERT_TRUE(moved.ReceiveControl(answer, MagicConnectAnswer));
  EXPECT_EQ(answer.Word(4), uint32_t(NetConnectAccepted));
  EXPECT_EQ(answer.Word(8), uint32_t(id));
  sockaddr_in address;
  ASSERT_TRUE(_server->GetPlayerAddress(id, address));
  EXPECT_EQ(ntohs(address.sin_port), moved.Port());

  moved._nextSerial = first._nextSerial;
  moved.Send(tail, MsgFlagGuaranteed | MsgFlagSplit | MsgFlagSplitLast, _port);
  ASSERT_TRUE(TransportWaitUntil([&] { return _server->GetReceivedCount() == 1; }));
  Received received;
  _server->ProcessReceivedMessages(&OnReceived, &received);
  ASSERT_EQ(received._messages.size(), 1u);
  std::vector<uint8_t> joined = head;
  joined.insert(joined.end(), tail.begin(), tail.end());
  EXPECT_EQ(received._messages[0], joined);
  EXPECT_EQ(received._players[0], id);
}

TEST_F(NetServerTest, EnumerationIsAnsweredFromTheDescriptionAndRationed)
{
  Start(10, 0, 0, "", false);
  RawTransportClient client;
  RawTransportClient unrelated;
  unrelated.Send(RawTransportClient::Words(MagicEnumRequest, 0x11111111), MsgFlagControl | MsgFlagToDefault, _port);
  client.Send(RawTransportClient::Words(MagicEnumRequest, NetApplicationMagic), MsgFlagControl | MsgFlagToDefault,
              _port);
  RawDatagram answer;
  ASSERT_TRUE(client.ReceiveControl(answer, MagicEnumAnswer));
  ASSERT_EQ(answer.DataSize(), SessionDescriptionSize);
  EXPECT_STREQ(reinterpret_cast<const char *>(answer.Data() + SessionField::Name), "Test session");
  EXPECT_EQ(ReadLE16(answer.Data() + SessionField::Port), _port);
  EXPECT_EQ(answer.Word(SessionField::MaxPlayers), 9u);
  EXPECT_EQ(ReadLE16(answer.Data() + SessionField::Password), 1u);
  EXPECT_EQ(answer.Word(SessionField::Serial), 1u);
  EXPECT_EQ(answer.Word(SessionField::Value2), 7u);
  // A second request from the same source right away is not answered.
  client.Send(RawTransportClient::Words(MagicEnumRequest, NetApplicationMagic), MsgFlagControl | MsgFlagToDefault,
              _port);
  RawDatagram none;
  EXPECT_FALSE(client.ReceiveControl(none, MagicEnumAnswer, 50));
  EXPECT_FALSE(unrelated.ReceiveControl(none, MagicEnumAnswer, 200));
}

TEST_F(NetServerTest, LargeGuaranteedMessagesAreSplitAtThePayloadLimit)
{
  uint32_t id = 99;
  std::vector<uint8_t> data(1439, 'x');
  EXPECT_TRUE(_server->SendMsg(0, data.data(), 10, id, NetSendGuaranteed)); // nobody there: nothing to do
  EXPECT_EQ(id, 0u);
  RawTransportClient client;
  int32_t player = Admit(client, 40);

  ASSERT_TRUE(_server->SendMsg(player, data.data(), 1438, id, NetSendGuaranteed));
  RawDatagram d;
  ASSERT_TRUE(client.Receive(d, IsData));
  EXPECT_EQ(d.DataSize(), 1438u);
  EXPECT_EQ(d.Flags() & (MsgFlagSplit | MsgFlagSplitLast), 0);

  ASSERT_TRUE(_server->SendMsg(player, data.data(), 1439, id, NetSendGuaranteed));
  ASSERT_TRUE(client.Receive(d, IsData));
  EXPECT_EQ(d.DataSize(), 1438u);
  EXPECT_EQ(d.Flags() & (MsgFlagSplit | MsgFlagSplitLast), MsgFlagSplit);
  ASSERT_TRUE(client.Receive(d, IsData));
  EXPECT_EQ(d.DataSize(), 1u);
  EXPECT_EQ(d.Flags() & (MsgFlagSplit | MsgFlagSplitLast), MsgFlagSplit | MsgFlagSplitLast);

  // Never split: to everybody, or unreliable.
  EXPECT_FALSE(_server->SendMsg(0, data.data(), 1439, id, NetSendGuaranteed));
  EXPECT_FALSE(_server->SendMsg(player, data.data(), 1439, id, 0));
  EXPECT_FALSE(_server->SendMsg(player + 1, data.data(), 10, id, NetSendGuaranteed));
  EXPECT_FALSE(_server->SendMsg(player, nullptr, 10, id, NetSendGuaranteed));
  EXPECT_EQ(TransportLogCapture::With(":tooLargeS(").size(), 2u);
}

TEST_F(NetServerTest, ReceivedMessagesAreProcessedInSerialOrder)
{
  RawTransportClient client;
  int32_t player = Admit(client, 40);
  for (uint32_t serial : {7u, 5u, 6u})
    client.SendBytes(RawTransportClient::Datagram({uint8_t(serial)}, MsgFlagGuaranteed, serial), _port);
  ASSERT_TRUE(TransportWaitUntil([&] { return _server->GetReceivedCount() == 3; }));
  Received received;
  _server->ProcessReceivedMessages(&OnReceived, &received);
  ASSERT_EQ(received._messages.size(), 3u);
  EXPECT_EQ(received._messages[0], std::vector<uint8_t>{5});
  EXPECT_EQ(received._messages[1], std::vector<uint8_t>{6});
  EXPECT_EQ(received._messages[2], std::vector<uint8_t>{7});
  EXPECT_EQ(received._players, (std::vector<int32_t>{player, player, player}));
  EXPECT_EQ(_server->GetReceivedCount(), 0);
}

TEST_F(NetServerTest, TrackedSendsAreReportedOnce)
{
  RawTransportClient client;
  int32_t player = Admit(client, 40);
  uint8_t data[16] = {1};
  uint32_t guaranteed = 0, unreliable = 0, untracked = 0;
  ASSERT_TRUE(_server->SendMsg(player, data, sizeof(data), guaranteed, NetSendGuaranteed | NetSendReport));
  ASSERT_TRUE(_server->SendMsg(player, data, sizeof(data), unreliable, NetSendReport));
  ASSERT_TRUE(_server->SendMsg(player, data, sizeof(data), untracked, NetSendGuaranteed));
  // The client never acknowledges: the guaranteed message goes out again and again.
  RawDatagram d;
  int copies = 0;
  while (client.Receive(d, [](const RawDatagram &r) { return IsData(r) && r.DataSize() == 16; }, 2500))
    copies++;
  EXPECT_GE(copies, 3);
  Results results;
  _server->ProcessSendResults(&OnResult, &results);
  ASSERT_EQ(results._results.size(), 2u);
  for (const auto &result : results._results)
  {
    EXPECT_TRUE(result.first == guaranteed || result.first == unreliable);
    EXPECT_TRUE(result.second);
  }
  results._results.clear();
  _server->ProcessSendResults(&OnResult, &results);
  EXPECT_TRUE(results._results.empty());
}

TEST_F(NetServerTest, KicksDuringAdmissionAndLeavingPlayers)
{
  RawTransportClient kicked, leaving;
  int32_t first = Admit(kicked, 40);
  int32_t second = Admit(leaving, 80);
  _server->KickOff(first, 3, "bye");
  RawDatagram d;
  ASSERT_TRUE(kicked.ReceiveControl(d, MagicKick));
  EXPECT_EQ(d.Word(4), 3u);
  EXPECT_EQ(d.Word(8), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(d.Data() + 12), d.DataSize() - 12), "bye");
  // The kick's completion runs on the network thread right after the send.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // The creation was not reported yet: the kicked player appears neither way.
  Changes changes = TakeChanges();
  EXPECT_EQ(changes._created, std::vector<int32_t>{second});
  EXPECT_TRUE(changes._destroyed.empty());

  // A message and then the goodbye within one frame: the message outlives its channel.
  leaving.Send(std::vector<uint8_t>{1, 2, 3}, MsgFlagGuaranteed, _port);
  leaving.Send(std::vector<uint8_t>{0x72, 0x50, 0xD1, 0xDD}, MsgFlagControl | MsgFlagGuaranteed, _port);
  ASSERT_TRUE(TransportWaitUntil([&] { return _server->GetPlayerCount() == 0; }));
  changes = TakeChanges();
  EXPECT_EQ(changes._destroyed, std::vector<int32_t>{second});
  Received received;
  _server->ProcessReceivedMessages(&OnReceived, &received);
  EXPECT_TRUE(received._messages.empty());

  _server->KickOff(12345, 3, nullptr);
  bool reported = false;
  for (const std::string &line : _frame.Reports())
    reported |= line == "NetServer::KickOff: player=12345 - !users.get";
  EXPECT_TRUE(reported);
}

TEST_F(NetServerTest, OversizeChainOfPartsIsDroppedAndItsPlayerKicked)
{
  RawTransportClient client;
  int32_t player = Admit(client, 40);
  TakeChanges();
  std::vector<uint8_t> part(1438, 'p');
  RawDatagram kick;
  bool kicked = false;
  // Sent in small bursts until the kick comes: a burst larger than the server's socket
  // buffer would be lost in part.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!kicked && std::chrono::steady_clock::now() < end)
  {
    for (int i = 0; i < 8; i++)
      client.Send(part, MsgFlagGuaranteed | MsgFlagSplit, _port);
    kicked = client.ReceiveControl(kick, MagicKick, 1);
  }
  ASSERT_TRUE(kicked);
  EXPECT_EQ(kick.Word(4), uint32_t(NetKickOther));
  ASSERT_TRUE(TransportWaitUntil([&] { return !TakeChanges()._destroyed.empty() || _server->GetPlayerCount() == 0; }));
  EXPECT_EQ(_server->GetPlayerCount(), 0);
  EXPECT_FALSE(_server->GetPlayerChannel(player));
}

// A channel whose figures are set by the test.
class FixedFiguresChannel : public NetChannel
{
public:
  int32_t Open(NetPeer *, const sockaddr_in &) override { return 0; }
  int32_t SetAddress(const sockaddr_in &) override { return 0; }
  void GetAddress(sockaddr_in &address) const override { address = sockaddr_in{}; }
  uint64_t GetLatency(uint64_t *actual, uint64_t *minimal) const override
  {
    if (actual)
      *actual = 25500;
    if (minimal)
      *minimal = 9999;
    return 30999;
  }
  uint32_t GetBandwidthInfo(ChannelBandwidthInfo *info) override
  {
    if (info)
    {
      *info = ChannelBandwidthInfo();
      info->_growClass = -2;
      info->_latencyClass = 0;
      info->_lossClass = 3;
      info->_goodAckRate = 12800;
    }
    return _bandwidth;
  }
  uint64_t GetLastArrivalTime() override { return 0; }
  void GetQueueSizes(uint32_t &a, uint32_t &b, uint32_t &c, uint32_t &d) override
  {
    a = c = 0;
    b = 100;
    d = 200;
  }
  void ProcessDatagram(const uint8_t *, uint32_t, const sockaddr_in &) override {}
  void Send(NetMessage *, bool) override {}
  Ref<NetMessage> GetLastGuaranteed(bool) override { return Ref<NetMessage>(); }
  void AddSendStatistics(SendQueueStatistics &) override {}
  bool IsReadyToSend(const SendQueueStatistics *) override { return false; }
  uint64_t PrepareSend(uint64_t) override { return 0; }
  void AfterSend() override {}
  uint64_t GetSendTime(uint32_t) override { return 0; }
  void CancelAllMessages() override {}
  void Tick(uint64_t) override {}
  bool IsDropped() override { return false; }
  void Update() override {}
  void Close() override {}
  uint32_t _bandwidth = 0;
};

TEST(NetServerStatistics, LineShowsKilobytesBelowAndMegabytesFromTheLimit)
{
  const struct
  {
    uint32_t bandwidth;
    const char *shown;
  } cases[] = {{1179647, " 9216Kb("}, {1179648, "    9Mb("}, {64, "    1Kb("}};
  for (const auto &c : cases)
  {
    Ref<FixedFiguresChannel> channel = new FixedFiguresChannel;
    channel->_bandwidth = c.bandwidth;
    std::string line = FormatChannelStatistics(*channel).Text();
    EXPECT_NE(line.find(std::string("BWacf") + c.shown), std::string::npos) << line;
    EXPECT_EQ(line.find("ping  30ms(  25,   9)"), 0u) << line;
    EXPECT_NE(line.find("( 100,   0,   0) lost 0.0%%(  0) queue 100B( 200) ackWait  0(0.0,0.0)"), std::string::npos)
        << line;
  }
}

} // namespace NetServerTestFile
