// Session enumeration: the requests of a search (the broadcast and own address, listed
// hosts, the port comb, no re-ask of a server that answered lately), the answers taken into
// a table of at most 16 sessions that age out after 15 s, both answer lengths, bounded texts
// and the translated text; and a search over loopback that finds a transport server in the
// process before and after a client joins.
#include "network/transport/NetSessionEnum.h"
#include "config/ParamFile.h"
#include "config/stringtable/Stringtable.h"
#include "network/transport/NetClient.h"
#include "network/transport/NetMessagePool.h"
#include "network/transport/NetSocket.h"
#include "network/transport/NetTransport.h"
#include "network/transport/TransportClock.h"
#include "tests/network/transport/TransportTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace NetSessionEnumTestFile
{

std::atomic<uint64_t> ManualTime{5000000000ull};
uint64_t ManualClock()
{
  return ManualTime.load();
}

// An enumeration that records its requests instead of sending them.
class RecordingEnum : public NetSessionEnum
{
public:
  std::vector<std::pair<std::string, uint16_t>> _requests;

protected:
  void SendRequest(const sockaddr_in &address) override
  {
    char dotted[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, dotted, sizeof(dotted));
    _requests.emplace_back(dotted, ntohs(address.sin_port));
  }
};

// A 446-byte (or cut) answer from a server with these fields.
std::vector<uint8_t> Answer(const std::string &name, uint32_t players, uint32_t size = SessionDescriptionSize)
{
  std::vector<uint8_t> data(SessionDescriptionSize, 0);
  WriteLE32(data.data(), MagicEnumAnswer);
  std::memcpy(data.data() + SessionField::Name, name.data(), std::min<size_t>(name.size(), 256));
  WriteLE32(data.data() + SessionField::ActualVersion, 110);
  WriteLE32(data.data() + SessionField::PlayerCount, players);
  WriteLE32(data.data() + SessionField::MaxPlayers, 9);
  WriteLE16(data.data() + SessionField::Password, 1);
  WriteLE16(data.data() + SessionField::Port, 1); // the source port counts, not this
  data[SessionField::LocalizedKind] = 32;
  std::memcpy(data.data() + SessionField::Mods, "Sample", 6);
  WriteLE16(data.data() + SessionField::EqualMods, 3);
  WriteLE32(data.data() + SessionField::Value2, 22);
  WriteLE32(data.data() + SessionField::Value3, 33);
  WriteLE32(data.data() + SessionField::Value4, 44);
  data.resize(size);
  return data;
}

class NetSessionEnumTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    SetTransportPorts(int32_t(FreeUdpPort()), true);
    _previousClock = SetTransportClock(&ManualClock);
    _enum = std::make_unique<RecordingEnum>();
    ASSERT_TRUE(_enum->Init(NetApplicationMagic));
  }
  void TearDown() override
  {
    _enum.reset();
    ShutdownTransport();
    SetTransportClock(_previousClock);
  }
  bool Deliver(const std::vector<uint8_t> &data, const char *ip, uint16_t port, uint16_t flags = 0x0801)
  {
    Ref<NetMessage> m = GetNetMessagePool()->newMessage(uint32_t(data.size()), nullptr);
    m->SetData(data.data(), uint32_t(data.size()));
    m->SetRawFlags(flags);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, ip, &from.sin_addr);
    from.sin_port = htons(port);
    m->SetAddress(from);
    return _enum->HandleAnswer(m.GetRef());
  }
  void Advance(uint64_t ms) { ManualTime += ms * 1000; }
  AutoArray<SessionInfo> Sessions()
  {
    AutoArray<SessionInfo> sessions;
    _enum->GetSessions(sessions);
    return sessions;
  }

  TransportClockFunction _previousClock = nullptr;
  std::unique_ptr<RecordingEnum> _enum;
};

TEST_F(NetSessionEnumTest, EmptyHostAsksTheBroadcastAndOwnAddressOnTheComb)
{
  ASSERT_TRUE(_enum->StartSearch(RefString(), 2302, nullptr));
  EXPECT_TRUE(_enum->IsSearching());
  ASSERT_EQ(_enum->_requests.size(), 30u);
  sockaddr_in own;
  ASSERT_TRUE(GetLocalHostAddress(own, 0));
  char dotted[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &own.sin_addr, dotted, sizeof(dotted));
  for (int k = 0; k < 15; k++)
  {
    EXPECT_EQ(_enum->_requests[k], std::make_pair(std::string("255.255.255.255"), uint16_t(2302 + 12 * k)));
    EXPECT_EQ(_enum->_requests[15 + k], std::make_pair(std::string(dotted), uint16_t(2302 + 12 * k)));
  }
  _enum->StopSearch();
  EXPECT_FALSE(_enum->IsSearching());
}

TEST_F(NetSessionEnumTest, ListedHostsTheirPortsAndTheReaskRule)
{
  AutoArray<SessionSearchHost> hosts;
  hosts.Add(SessionSearchHost{RefString("127.0.0.2:2400"), 2302});  // the port after the colon counts
  hosts.Add(SessionSearchHost{RefString("127.0.0.3:70000"), 2302}); // skipped with a warning
  hosts.Add(SessionSearchHost{RefString("127.0.0.4"), 0});          // skipped too
  EXPECT_TRUE(_enum->StartSearch(RefString("127.0.0.1"), 2302, &hosts));
  ASSERT_EQ(_enum->_requests.size(), 30u);
  EXPECT_EQ(_enum->_requests[15], std::make_pair(std::string("127.0.0.2"), uint16_t(2400)));
  EXPECT_EQ(_enum->_requests[29], std::make_pair(std::string("127.0.0.2"), uint16_t(2400 + 168)));

  // A server that answered on 2314 is not asked again within 4 s.
  ASSERT_TRUE(Deliver(Answer("Near", 0), "127.0.0.1", 2314));
  Advance(3999);
  _enum->_requests.clear();
  _enum->StartSearch(RefString("127.0.0.1"), 2302, nullptr);
  EXPECT_TRUE(_enum->_requests.empty());
  Advance(1);
  _enum->StartSearch(RefString("127.0.0.1"), 2302, nullptr);
  EXPECT_EQ(_enum->_requests.size(), 15u);
  // Nothing can be asked: false.
  EXPECT_FALSE(_enum->StartSearch(RefString("127.0.0.1:0"), 2302, nullptr));
}

TEST_F(NetSessionEnumTest, TableHoldsSixteenSessionsForFifteenSeconds)
{
  for (uint16_t i = 0; i < 17; i++)
    ASSERT_TRUE(Deliver(Answer("S" + std::to_string(i), i), "127.0.0.1", uint16_t(3000 + i)));
  EXPECT_EQ(_enum->GetSessionCount(), NetSessionEnum::MaxSessions);
  // A repeated answer updates its entry in place.
  Advance(1);
  ASSERT_TRUE(Deliver(Answer("S0 again", 5), "127.0.0.1", 3000));
  AutoArray<SessionInfo> sessions = Sessions();
  ASSERT_EQ(sessions.Size(), 16);
  EXPECT_EQ(sessions[0]._name, "S0 again");
  EXPECT_EQ(sessions[15]._name, "S15");
  Advance(15000 - 1); // the others are 15000 ms old now, the first 14999
  EXPECT_EQ(Sessions().Size(), 16);
  Advance(1);
  sessions = Sessions();
  ASSERT_EQ(sessions.Size(), 1);
  EXPECT_EQ(sessions[0]._address, "127.0.0.1:3000");
  // Malformed answers are left alone.
  EXPECT_FALSE(Deliver(Answer("Cut", 0, 400), "127.0.0.1", 4000));
  EXPECT_FALSE(Deliver(Answer("Data", 0), "127.0.0.1", 4000, 0x0800));
  std::vector<uint8_t> wrong = Answer("Wrong", 0);
  WriteLE32(wrong.data(), MagicEnumRequest);
  EXPECT_FALSE(Deliver(wrong, "127.0.0.1", 4000));
  EXPECT_EQ(_enum->GetSessionCount(), 1);
  _enum->ClearSessions();
  EXPECT_EQ(_enum->GetSessionCount(), 0);
}

TEST_F(NetSessionEnumTest, AnswerFieldsBothLengthsAndTheTranslatedText)
{
  std::vector<uint8_t> full = Answer(std::string(300, 'n'), 3);
  std::memset(full.data() + SessionField::Text8, 'x', 8);
  std::memset(full.data() + SessionField::Mods, 'm', 80);
  ASSERT_TRUE(Deliver(full, "127.0.0.1", 2302));
  std::vector<uint8_t> cut = Answer("Short", 4, SessionShortAnswerSize);
  cut[SessionField::LocalizedKind] = 33;
  std::memcpy(cut.data() + SessionField::LocalizedText, "STR_ENUM_MISSION", 16);
  StringtableSection *table = GetStringtable().FindTable("EnumTest");
  if (!table)
    table = GetStringtable().AddTable(RefString("EnumTest"), 0);
  table->AddItem(RefString("STR_ENUM_MISSION"), RefString("Translated mission"));
  ASSERT_TRUE(Deliver(cut, "127.0.0.1", 2314));

  AutoArray<SessionInfo> sessions = Sessions();
  ASSERT_EQ(sessions.Size(), 2);
  const SessionInfo &a = sessions[0];
  EXPECT_EQ(a._name.GetLength(), 255);
  EXPECT_EQ(a._text8, "xxxxxxx");
  EXPECT_EQ(a._mods.GetLength(), 79);
  EXPECT_TRUE(a._equalMods);
  EXPECT_EQ(a._address, "127.0.0.1:2302");
  EXPECT_EQ(a._playerCount, 3);
  EXPECT_EQ(a._maxPlayers, 9);
  EXPECT_EQ(a._actualVersion, 110);
  EXPECT_TRUE(a._password);
  EXPECT_EQ(a._value2, 22);
  EXPECT_EQ(a._value4, 44);
  EXPECT_EQ(a._separator, " ");
  EXPECT_TRUE(a._localizedText.GetLength() == 0);

  const SessionInfo &b = sessions[1];
  EXPECT_EQ(b._name, "Short");
  EXPECT_EQ(b._localizedText, "Translated mission");
  EXPECT_TRUE(b._mods.IsEmpty());
  EXPECT_FALSE(b._equalMods);
  EXPECT_EQ(b._value2, 0);
  EXPECT_EQ(b._value3, 0);
  EXPECT_EQ(b._value4, 0);
  EXPECT_EQ(b._playerCount, 4);
  RemoveStringtable("EnumTest");
}

TEST(NetSessionEnumLoopback, FindsTheServerBeforeAndAfterAClientJoins)
{
  uint16_t port = uint16_t(FreeUdpPort());
  SetTransportPorts(port, true);
  ParamFile settings;
  std::unique_ptr<NetServer> server(CreateNetServer(settings));
  NetVersionInfo version;
  ASSERT_TRUE(server->Init("Loopback session", "", 8, port, 0, 0, version, false, NetApplicationMagic));
  std::unique_ptr<NetSessionEnum> search(CreateNetSessionEnum(settings));
  ASSERT_TRUE(search->Init(NetApplicationMagic));
  AutoArray<SessionInfo> sessions;
  ASSERT_TRUE(search->StartSearch(RefString("127.0.0.1"), port, nullptr));
  ASSERT_TRUE(TransportWaitUntil(
      [&]
      {
        search->GetSessions(sessions);
        return sessions.Size() == 1;
      }));
  EXPECT_EQ(sessions[0]._name, "Loopback session");
  EXPECT_EQ(sessions[0]._playerCount, 0);
  EXPECT_EQ(sessions[0]._maxPlayers, 7);
  EXPECT_EQ(sessions[0]._address, ("127.0.0.1:" + std::to_string(port)).c_str());
  EXPECT_GE(sessions[0]._roundTrip, 0);

  std::unique_ptr<NetClient> client(CreateNetClient(settings));
  RefString address;
  int32_t clientPort = port, result = -1;
  ASSERT_TRUE(
      client->Init(result, address, "", false, clientPort, "Tester", version, NetApplicationMagic, nullptr));
  // A server that answered within 4 s is not asked again: the search waits that long.
  ASSERT_TRUE(TransportWaitUntil(
      [&]
      {
        search->StartSearch(RefString("127.0.0.1"), port, nullptr);
        search->GetSessions(sessions);
        return sessions.Size() == 1 && sessions[0]._playerCount == 1;
      },
      8000));
  client.reset();
  search.reset();
  server.reset();
  ShutdownTransport();
}

} // namespace NetSessionEnumTestFile
