// The transport client: joining a transport server in the process and exchanging messages
// both ways (split ones too); against a server made of bare datagrams on a fast clock: the
// address forms, the request repeated until the wait ends, the first answer only, kicks,
// drops, reconnection and the leaving message; NAT negotiation through a stand-in kit.
#include "network/transport/NetClient.h"
#include "config/ParamFile.h"
#include "core/TimeFunctions.h"
#include "network/matchmaking/MatchmakingKit.h"
#include "network/transport/NetTransport.h"
#include "network/transport/TransportClock.h"
#include "tests/network/transport/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace NetClientTestFile
{

struct Collected
{
  std::vector<std::vector<uint8_t>> _messages;
  std::vector<int32_t> _players;
};
void OnServerMessage(int32_t player, const uint8_t *data, uint32_t size, void *context)
{
  auto *c = static_cast<Collected *>(context);
  c->_messages.emplace_back(data, data + size);
  c->_players.push_back(player);
}
void OnClientMessage(const uint8_t *data, uint32_t size, void *context)
{
  static_cast<Collected *>(context)->_messages.emplace_back(data, data + size);
}
struct PlayerChanges
{
  std::vector<int32_t> _created, _destroyed;
};
void OnCreated(int32_t player, bool, uint8_t, const char *, const char *, uint32_t, void *context)
{
  static_cast<PlayerChanges *>(context)->_created.push_back(player);
}
void OnDestroyed(int32_t player, void *context)
{
  static_cast<PlayerChanges *>(context)->_destroyed.push_back(player);
}

std::vector<uint8_t> Pattern(uint32_t size, uint8_t seed)
{
  std::vector<uint8_t> bytes(size);
  for (uint32_t i = 0; i < size; i++)
    bytes[i] = uint8_t(seed + i * 7);
  return bytes;
}

// A transport clock running Speed times faster than the monotonic one.
constexpr uint64_t Speed = 10;
std::atomic<uint64_t> FastStart{0};
uint64_t FastClock()
{
  uint64_t now = uint64_t(CurrentTimeMicroseconds());
  return 1000000000ull + (now - FastStart.load()) * Speed;
}

std::vector<std::string> ConsoleLines;
std::mutex ConsoleMutex;
void KeepConsole(const char *text)
{
  std::lock_guard<std::mutex> lock(ConsoleMutex);
  ConsoleLines.emplace_back(text);
}

class NetClientJoinTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    _port = uint16_t(FreeUdpPort());
    SetTransportPorts(_port, true);
    ParamFile settings;
    _server = CreateNetServer(settings);
    ASSERT_EQ(_server->GetPort(), _port);
    NetVersionInfo version;
    ASSERT_TRUE(_server->Init("Join session", "", 0, _port, 0, 0, version, false, NetApplicationMagic));
  }
  void TearDown() override
  {
    delete _server;
    ShutdownTransport();
  }
  PlayerChanges TakeChanges()
  {
    PlayerChanges changes;
    _server->ProcessPlayerChanges(&OnCreated, &OnDestroyed, &changes);
    return changes;
  }
  NetServer *_server = nullptr;
  uint16_t _port = 0;
};

TEST_F(NetClientJoinTest, JoinsExchangesMessagesInOrderAndSaysGoodbye)
{
  TransportLogCapture log;
  ParamFile settings;
  std::unique_ptr<NetClient> client(CreateNetClient(settings));
  EXPECT_EQ(GetCurrentNetClient(), client.get());
  EXPECT_EQ(client->GetPlayerId(), 2);
  EXPECT_TRUE(client->IsSessionLost()); // no channel yet
  EXPECT_EQ(client->GetStatistics(), "No NetChannel is connected to this NetClient");

  RefString address;
  int32_t port = _port, result = -1;
  NetVersionInfo version;
  ASSERT_TRUE(
      client->Init(result, address, "", false, port, "Tester", version, NetApplicationMagic, nullptr));
  EXPECT_EQ(result, NetConnectAccepted);
  EXPECT_EQ(std::string(address.Text()), "127.0.0.1:" + std::to_string(_port));
  EXPECT_EQ(port, _port);
  int32_t id = client->GetPlayerId();
  EXPECT_GE(id, NetServer::MinPlayerId);
  EXPECT_FALSE(log.With("cli(connected,").empty());
  PlayerChanges changes = TakeChanges();
  ASSERT_EQ(changes._created, std::vector<int32_t>{id});
  EXPECT_FALSE(client->IsSessionLost());
  // A second Init on a client with a channel is refused.
  RefString again("127.0.0.1:1");
  int32_t otherPort = 1;
  EXPECT_FALSE(
      client->Init(result, again, "", false, otherPort, "Tester", version, NetApplicationMagic, nullptr));
  EXPECT_EQ(result, NetConnectFailed);

  // Both ways: small, split (over several payloads) and urgent guaranteed messages.
  std::vector<std::vector<uint8_t>> sent{Pattern(10, 1), Pattern(5000, 2), Pattern(1, 3), Pattern(3000, 4)};
  uint32_t messageId = 0;
  for (const auto &m : sent)
  {
    ASSERT_TRUE(client->SendMsg(m.data(), uint32_t(m.size()), messageId, NetSendGuaranteed));
    ASSERT_TRUE(_server->SendMsg(id, m.data(), uint32_t(m.size()), messageId, NetSendGuaranteed));
  }
  Collected atServer, atClient;
  ASSERT_TRUE(TransportWaitUntil(
      [&]
      {
        _server->ProcessReceivedMessages(&OnServerMessage, &atServer);
        client->ProcessReceivedMessages(&OnClientMessage, &atClient);
        return atServer._messages.size() >= sent.size() && atClient._messages.size() >= sent.size();
      }));
  EXPECT_EQ(atServer._messages, sent);
  EXPECT_EQ(atClient._messages, sent);
  EXPECT_EQ(atServer._players, std::vector<int32_t>(sent.size(), id));
  EXPECT_FALSE(log.With("rMerC(5000,").empty());

  // Unreliable sends: within the payload they go and are reported, beyond it they fail.
  std::vector<uint8_t> small = Pattern(20, 9), large = Pattern(2000, 9);
  ASSERT_TRUE(client->SendMsg(small.data(), uint32_t(small.size()), messageId, 0));
  EXPECT_FALSE(client->SendMsg(large.data(), uint32_t(large.size()), messageId, 0));
  EXPECT_FALSE(client->SendMsg(nullptr, 5, messageId, NetSendGuaranteed));
  EXPECT_FALSE(client->SendMsg(small.data(), 0, messageId, NetSendGuaranteed));
  std::vector<std::pair<uint32_t, bool>> results;
  ASSERT_TRUE(TransportWaitUntil(
      [&]
      {
        client->ProcessSendResults(
            [](uint32_t m, bool delivered, void *c)
            { static_cast<std::vector<std::pair<uint32_t, bool>> *>(c)->emplace_back(m, delivered); },
            &results);
        return !results.empty();
      }));
  EXPECT_EQ(results.front(), std::make_pair(messageId, true));

  int32_t latency = -1, bandwidth = -1;
  EXPECT_TRUE(client->GetConnectionInfo(latency, bandwidth));
  sockaddr_in server{};
  ASSERT_TRUE(client->GetServerAddress(server));
  EXPECT_EQ(ntohs(server.sin_port), _port);

  // Destruction tells the server the player leaves.
  client.reset();
  EXPECT_EQ(GetCurrentNetClient(), nullptr);
  PlayerChanges left;
  ASSERT_TRUE(TransportWaitUntil(
      [&]
      {
        PlayerChanges more = TakeChanges();
        left._destroyed.insert(left._destroyed.end(), more._destroyed.begin(), more._destroyed.end());
        return !left._destroyed.empty();
      }));
  EXPECT_EQ(left._destroyed, std::vector<int32_t>{id});
  EXPECT_FALSE(log.With(":~cli").empty());
}

TEST_F(NetClientJoinTest, KickFromTheServerGivesItsReasonAndText)
{
  ParamFile settings;
  std::unique_ptr<NetClient> client(CreateNetClient(settings));
  RefString address;
  int32_t port = _port, result = -1;
  NetVersionInfo version;
  ASSERT_TRUE(
      client->Init(result, address, "", false, port, "Tester", version, NetApplicationMagic, nullptr));
  _server->KickOff(client->GetPlayerId(), NetKickServerShutdown, "Server is going down");
  ASSERT_TRUE(TransportWaitUntil([&] { return client->IsSessionLost(); }));
  EXPECT_EQ(client->GetDisconnectReason(), NetKickServerShutdown);
  EXPECT_EQ(client->GetDisconnectMessage(), "Server is going down");
}

// A client against a server made of a bare socket, on the fast clock.
class NetClientTableTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    SetTransportPorts(int32_t(FreeUdpPort()), true);
    FastStart = uint64_t(CurrentTimeMicroseconds());
    _previousClock = SetTransportClock(&FastClock);
    ParamFile settings;
    _client.reset(CreateNetClient(settings));
    ASSERT_NE(GetClientPeer(), nullptr);
    _clientPort = GetClientPeer()->GetPort();
  }
  void TearDown() override
  {
    if (_connect.joinable())
      _connect.join();
    _client.reset();
    ShutdownTransport();
    SetTransportClock(_previousClock);
  }
  // Starts Init towards address (port: the bare server's) on a thread of its own.
  void StartInit(const std::string &address, int32_t port)
  {
    _address = RefString(address.c_str());
    _port = port;
    _connect = std::thread(
        [this]
        {
          NetVersionInfo version;
          _client->Init(_result, _address, "", false, _port, "Tester", version, NetApplicationMagic, nullptr);
        });
  }
  int32_t FinishInit()
  {
    _connect.join();
    return _result;
  }
  // Sends control data from the bare server to the client, delivered at once.
  void Answer(const std::vector<uint8_t> &data)
  {
    _server.Send(data, MsgFlagControl | MsgFlagUnsequenced, _clientPort);
  }
  static std::vector<uint8_t> ConnectAnswer(int32_t result, int32_t id)
  {
    std::vector<uint8_t> data(12);
    WriteLE32(data.data(), MagicConnectAnswer);
    WriteLE32(data.data() + 4, uint32_t(result));
    WriteLE32(data.data() + 8, uint32_t(id));
    return data;
  }
  // Connects with an accepting answer carrying id.
  void Join(int32_t id)
  {
    StartInit("127.0.0.1:" + std::to_string(_server.Port()), 0);
    RawDatagram request;
    ASSERT_TRUE(_server.ReceiveControl(request, MagicConnectRequest));
    Answer(ConnectAnswer(NetConnectAccepted, id));
    ASSERT_EQ(FinishInit(), NetConnectAccepted);
  }

  TransportClockFunction _previousClock = nullptr;
  std::unique_ptr<NetClient> _client;
  uint16_t _clientPort = 0;
  RawTransportClient _server;
  std::thread _connect;
  RefString _address;
  int32_t _port = 0;
  int32_t _result = -1;
};

TEST_F(NetClientTableTest, RequestIsRepeatedEveryTwoSecondsUntilTheWaitEnds)
{
  uint64_t start = TransportTimeMicroseconds();
  StartInit("127.0.0.1:" + std::to_string(_server.Port()), 1);
  int requests = 0;
  RawDatagram request;
  while (_server.ReceiveControl(request, MagicConnectRequest, 1500))
  {
    requests++;
    ASSERT_EQ(request.DataSize(), ConnectRequestSize);
    EXPECT_EQ(request.Flags() & 0x0fff, MsgFlagControl | MsgFlagToDefault);
    uint32_t proposed = request.Word(ConnectProposedIdOffset);
    EXPECT_GE(proposed, uint32_t(NetServer::MinPlayerId));
    EXPECT_LE(proposed, uint32_t(NetServer::MaxProposedId));
  }
  EXPECT_EQ(FinishInit(), NetConnectFailed);
  EXPECT_GE(TransportTimeMicroseconds() - start, NetClient::AnswerWait);
  // At 0, 2, 4 and 6 s (and 8 s when the last check falls just short of it).
  EXPECT_GE(requests, 4);
  EXPECT_LE(requests, 5);
  EXPECT_EQ(_client->GetPlayerId(), 2);
}

TEST_F(NetClientTableTest, OnlyTheFirstAnswerCountsAndLowIdsAreRefused)
{
  struct Case
  {
    std::vector<std::vector<uint8_t>> _answers;
    int32_t _result, _id;
  };
  const Case cases[] = {
      {{ConnectAnswer(NetConnectAccepted, 40), ConnectAnswer(NetConnectBadPassword, 77)},
       NetConnectAccepted,
       40},
      {{ConnectAnswer(NetConnectBadPassword, 0), ConnectAnswer(NetConnectAccepted, 50)},
       NetConnectBadPassword,
       0},
      {{ConnectAnswer(NetConnectAccepted, 7)}, NetConnectFailed, 2},
  };
  for (const Case &c : cases)
  {
    _client.reset();
    ParamFile settings;
    _client.reset(CreateNetClient(settings));
    StartInit("127.0.0.1:" + std::to_string(_server.Port()), 0);
    RawDatagram request;
    ASSERT_TRUE(_server.ReceiveControl(request, MagicConnectRequest));
    for (const auto &answer : c._answers)
      Answer(answer);
    EXPECT_EQ(FinishInit(), c._result);
    // Only the first answer's id counts; an id no peer may hold leaves the client's.
    EXPECT_EQ(_client->GetPlayerId(), c._id);
  }
}

TEST_F(NetClientTableTest, AddressFormsAndPortWriteBack)
{
  // An empty address is this machine on the given port, written back.
  StartInit("", _server.Port());
  RawDatagram request;
  ASSERT_TRUE(_server.ReceiveControl(request, MagicConnectRequest));
  Answer(ConnectAnswer(NetConnectAccepted, 33));
  EXPECT_EQ(FinishInit(), NetConnectAccepted);
  EXPECT_EQ(std::string(_address.Text()), "127.0.0.1:" + std::to_string(_server.Port()));
  EXPECT_EQ(_port, _server.Port());

  // Malformed addresses fail at once, without a channel.
  for (const char *bad : {"127.0.0.1:0", "127.0.0.1:70000", "127.0.0.1:12x", ":2302"})
  {
    _client.reset();
    ParamFile settings;
    _client.reset(CreateNetClient(settings));
    RefString address(bad);
    int32_t port = 2302, result = -1;
    NetVersionInfo version;
    EXPECT_FALSE(_client->Init(result, address, "", false, port, "T", version, NetApplicationMagic, nullptr))
        << bad;
    EXPECT_EQ(result, NetConnectFailed) << bad;
    EXPECT_TRUE(_client->GetChannel().IsNull()) << bad;
  }
}

TEST_F(NetClientTableTest, KicksKeepTheirTextWithinBoundsAndTheMessage)
{
  struct Case
  {
    uint32_t _size;       // bytes of the kick message
    uint32_t _textLength; // the length word (when present)
    int32_t _reason;
    size_t _kept;
  };
  const Case cases[] = {
      {6, 0, NetKickOther, 0}, // no reason word
      {12, 0, 4, 0},           // reason, no text
      {12 + 600, 600, 5, 511}, // text cut to 511 bytes
      {12 + 10, 400, 6, 10},   // length beyond the message: only what it holds
  };
  for (const Case &c : cases)
  {
    _client.reset();
    ParamFile settings;
    _client.reset(CreateNetClient(settings));
    Join(40);
    std::vector<uint8_t> kick(c._size, 'k');
    WriteLE32(kick.data(), MagicKick);
    if (c._size >= 8)
      WriteLE32(kick.data() + 4, uint32_t(c._reason));
    if (c._size >= 12)
      WriteLE32(kick.data() + 8, c._textLength);
    Answer(kick);
    ASSERT_TRUE(TransportWaitUntil([&] { return _client->IsSessionLost(); })) << c._size;
    EXPECT_EQ(_client->GetDisconnectReason(), c._reason) << c._size;
    RefString text = _client->GetDisconnectMessage();
    EXPECT_EQ(size_t(text.GetLength()), c._kept) << c._size;
    EXPECT_EQ(text.IsEmpty(), c._kept == 0) << c._size;
  }
}

TEST_F(NetClientTableTest, SilenceDropsTheSessionReconnectAndLeavingMessage)
{
  Join(40);
  EXPECT_FALSE(_client->IsSessionLost());
  // The default "dropGap" of 90 s passes in 9 s of the fast clock: instead the clock jumps.
  FastStart = FastStart.load() - (100000000ull / Speed);
  EXPECT_TRUE(_client->IsSessionLost());
  EXPECT_EQ(_client->GetDisconnectReason(), 0);

  // Reconnection from the same address.
  std::thread reconnect([this] { _client->Reconnect(_result); });
  RawDatagram request;
  ASSERT_TRUE(_server.ReceiveControl(request, MagicReconnectRequest));
  EXPECT_EQ(request.DataSize(), 8u);
  EXPECT_EQ(request.Word(4), 40u);
  Answer(ConnectAnswer(NetConnectAccepted, 40));
  reconnect.join();
  EXPECT_EQ(_result, NetConnectAccepted);

  // A client destroyed while connected says goodbye.
  _client.reset();
  ParamFile settings;
  _client.reset(CreateNetClient(settings));
  Join(41);
  _client.reset();
  ASSERT_TRUE(_server.ReceiveControl(request, MagicPlayerLeaving));
  EXPECT_EQ(request.DataSize(), 4u);
  EXPECT_TRUE(request.Flags() & MsgFlagControl);
}

// A kit that starts every negotiation and never finishes one.
class SilentKit : public NullMatchmakingKit
{
public:
  int32_t BeginNegotiation(int socket, int32_t cookie, int32_t, NatNegotiationDone, void *) override
  {
    _socket = socket;
    _cookie = cookie;
    return 0;
  }
  void CancelNegotiation(int32_t cookie) override { _cancelled.push_back(cookie); }
  int _socket = -1;
  int32_t _cookie = 0;
  std::vector<int32_t> _cancelled;
};

std::atomic<int> WaitCalls{0};
bool CancelOnThirdCall()
{
  return ++WaitCalls < 3;
}

TEST_F(NetClientTableTest, NatNegotiationEndsWithTheKitsFailures)
{
  {
    std::lock_guard<std::mutex> lock(ConsoleMutex);
    ConsoleLines.clear();
  }
  WaitCalls = 0;
  NetClientConsolePrint previous = SetNetClientConsolePrint(&KeepConsole);
  NetVersionInfo version;
  int32_t port = 2302, result = -1;
  // The null kit cannot start.
  RefString address("10.0.0.1:2302#12345");
  EXPECT_FALSE(_client->Init(result, address, "", false, port, "T", version, NetApplicationMagic, nullptr));
  EXPECT_EQ(result, NetConnectFailed);

  SilentKit kit;
  IMatchmakingKit *before = SetMatchmakingKit(&kit);
  // The wait callback cancels (4), then the time limit ends it (2); both end Init with 3.
  RefString cancelled("10.0.0.1:2302#9#12345");
  EXPECT_FALSE(_client->Init(result, cancelled, "", false, port, "T", version, NetApplicationMagic,
                             &CancelOnThirdCall));
  EXPECT_EQ(result, NetConnectFailed);
  EXPECT_EQ(kit._cookie, 12345);
  EXPECT_EQ(kit._socket, GetClientPeer()->GetSocket());
  uint64_t start = TransportTimeMicroseconds();
  RefString timed("10.0.0.1:2302#777");
  EXPECT_FALSE(_client->Init(result, timed, "", false, port, "T", version, NetApplicationMagic, nullptr));
  EXPECT_EQ(result, NetConnectFailed);
  EXPECT_GE(TransportTimeMicroseconds() - start, NetClient::NegotiationWait);
  EXPECT_EQ(kit._cancelled, (std::vector<int32_t>{12345, 777}));
  SetMatchmakingKit(before);
  SetNetClientConsolePrint(previous);

  std::lock_guard<std::mutex> lock(ConsoleMutex);
  ASSERT_EQ(ConsoleLines.size(), 3u);
  EXPECT_EQ(ConsoleLines[0], "  NAT Negotiation failed (NNBeginNegotiationWithSocket) - error 1");
  EXPECT_EQ(ConsoleLines[1], "  NAT Negotiation failed (NNThink - result 4)");
  EXPECT_EQ(ConsoleLines[2], "  NAT Negotiation failed (NNThink - result 2)");
}

// A kit that ends each negotiation on its third Think with the result and address it is given.
class NegotiatingKit : public NullMatchmakingKit
{
public:
  int32_t BeginNegotiation(int socket, int32_t cookie, int32_t, NatNegotiationDone done, void *context) override
  {
    _socket = socket;
    _cookie = cookie;
    _done = done;
    _context = context;
    _thinks = 0;
    return 0;
  }
  void Think() override
  {
    if (++_thinks == 3 && _done)
    {
      NatNegotiationDone done = _done;
      _done = nullptr;
      done(_result, _hasAddress ? &_address : nullptr, _context);
    }
  }
  void CancelNegotiation(int32_t cookie) override { _cancelled.push_back(cookie); }
  int32_t _result = 0;
  bool _hasAddress = true;
  sockaddr_in _address{};
  int _socket = -1;
  int32_t _cookie = 0;
  int _thinks = 0;
  NatNegotiationDone _done = nullptr;
  void *_context = nullptr;
  std::vector<int32_t> _cancelled;
};

TEST_F(NetClientJoinTest, NatNegotiationConnectsToTheNegotiatedAddress)
{
  {
    std::lock_guard<std::mutex> lock(ConsoleMutex);
    ConsoleLines.clear();
  }
  NetClientConsolePrint previousPrint = SetNetClientConsolePrint(&KeepConsole);
  NegotiatingKit kit;
  IMatchmakingKit *before = SetMatchmakingKit(&kit);
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(_port);
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  kit._address = server;
  std::string loopback = "127.0.0.1:" + std::to_string(_port);
  // The address before the cookie is never used when the kit gives one (a port nobody serves).
  struct Case
  {
    std::string address;
    int32_t kitResult;
    bool kitAddress;
    bool accepted;
  };
  const Case cases[] = {
      {"192.0.2.1:9#4242", 5, true, false}, // the kit's failure ends Init
      {"192.0.2.1:9#4242", 0, true, true},  // success: the kit's address is the server
      {loopback + "#4242", 0, false, true}, // success without an address: the text before it
  };
  size_t failures = 0;
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.address);
    kit._result = c.kitResult;
    kit._hasAddress = c.kitAddress;
    ParamFile settings;
    std::unique_ptr<NetClient> client(CreateNetClient(settings));
    RefString address(c.address.c_str());
    int32_t port = 1, result = -1;
    NetVersionInfo version;
    EXPECT_EQ(client->Init(result, address, "", false, port, "Nat", version, NetApplicationMagic, nullptr),
              c.accepted);
    EXPECT_EQ(kit._cookie, 4242);
    EXPECT_EQ(kit._socket, GetClientPeer()->GetSocket());
    EXPECT_TRUE(kit._cancelled.empty()); // the kit ended it: nothing to cancel
    if (!c.accepted)
    {
      EXPECT_EQ(result, NetConnectFailed);
      failures++;
      continue;
    }
    EXPECT_EQ(result, NetConnectAccepted);
    EXPECT_EQ(port, _port);
    sockaddr_in remote{};
    ASSERT_TRUE(client->GetServerAddress(remote));
    EXPECT_EQ(remote.sin_addr.s_addr, server.sin_addr.s_addr);
    EXPECT_EQ(remote.sin_port, server.sin_port);
    EXPECT_GT(kit._thinks, 3); // the kit keeps working during the connection wait
    PlayerChanges changes = TakeChanges();
    EXPECT_EQ(changes._created, std::vector<int32_t>{client->GetPlayerId()});
  }
  SetMatchmakingKit(before);
  SetNetClientConsolePrint(previousPrint);
  std::lock_guard<std::mutex> lock(ConsoleMutex);
  ASSERT_EQ(ConsoleLines.size(), failures);
  EXPECT_EQ(ConsoleLines[0], "  NAT Negotiation failed (NNThink - result 5)");
}

} // namespace NetClientTestFile
