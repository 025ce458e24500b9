// The server peer's raw-datagram hook and the matchmaking kit behind it: NAT-negotiation
// datagrams always reach the kit, query datagrams only while answering is switched on,
// anything else is left to the peer; the null kit fails every negotiation.
#include "network/matchmaking/MatchmakingKit.h"
#include "network/transport/NetServer.h"
#include "network/transport/NetTransport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace MatchmakingHookTestFile
{

// A kit that records what it was given.
class RecordingKit : public NullMatchmakingKit
{
public:
  void ReceiveNatPacket(const uint8_t *bytes, uint32_t length, const sockaddr_in &) override
  {
    _nat.emplace_back(bytes, bytes + length);
  }
  void ReceiveQueryPacket(const uint8_t *bytes, uint32_t length, const sockaddr_in &) override
  {
    _queries.emplace_back(bytes, bytes + length);
  }
  std::vector<std::vector<uint8_t>> _nat, _queries;
};

TEST(MatchmakingHook, RoutesKitDatagramsAndLeavesTheRest)
{
  RecordingKit kit;
  IMatchmakingKit *previous = SetMatchmakingKit(&kit);
  sockaddr_in from{};
  std::vector<uint8_t> nat(NatNegotiationMagic, NatNegotiationMagic + 6);
  nat.push_back(1);
  const struct
  {
    std::vector<uint8_t> bytes;
    bool answering;
    bool taken;
  } cases[] = {
      {nat, false, true},
      {std::vector<uint8_t>(NatNegotiationMagic, NatNegotiationMagic + 5), false, false}, // too short for the magic
      {{';'}, false, false},
      {{';'}, true, true},
      {{';', 'x'}, true, true},
      {{0xFE, 0xFD, 0}, true, true},
      {{0xFE}, true, false},
      {{'x', ';'}, true, false},
  };
  size_t nats = 0, queries = 0;
  for (const auto &c : cases)
  {
    SetAnswerKitQueries(c.answering);
    EXPECT_EQ(ServerRawDatagramHook(c.bytes.data(), uint32_t(c.bytes.size()), from), c.taken);
    nats += c.taken && c.bytes.size() > 5 && std::memcmp(c.bytes.data(), NatNegotiationMagic, 6) == 0;
    queries += c.taken && !(c.bytes.size() > 5 && std::memcmp(c.bytes.data(), NatNegotiationMagic, 6) == 0);
  }
  SetAnswerKitQueries(false);
  SetMatchmakingKit(previous);
  EXPECT_EQ(kit._nat.size(), nats);
  EXPECT_EQ(kit._queries.size(), queries);
}

TEST(MatchmakingHook, NullKitCountsAndFails)
{
  NullMatchmakingKit kit;
  EXPECT_NE(kit.BeginNegotiation(3, 12345, 0, nullptr, nullptr), 0);
  sockaddr_in from{};
  kit.ReceiveNatPacket(nullptr, 0, from);
  kit.ReceiveQueryPacket(nullptr, 0, from);
  EXPECT_EQ(kit._natPackets.load(), 1u);
  EXPECT_EQ(kit._queryPackets.load(), 1u);
}

} // namespace MatchmakingHookTestFile
