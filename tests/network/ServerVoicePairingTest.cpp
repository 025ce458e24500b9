#include "network/formats/SoundVoiceMessages.h"

#include "../support/CaptureAppFrame.h"
#include "../support/NetworkServerHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ServerVoicePairingTestFile
{
using NatNeg = NetworkMessageConnectVoiceNatNeg;
const std::vector<int32_t> OneNatNeg = {NMTConnectVoiceNatNeg};

// Players in the game at the given addresses (IPv4, network order).
void AddPlayers(NetworkServerHarness &harness, const std::vector<std::pair<int32_t, uint32_t>> &players)
{
  for (const auto &[dpnid, address] : players)
  {
    harness.AddRemotePlayer(dpnid, "Player", 8, 10000);
    harness.Server().SetPlayerAddresses(dpnid, address, 2303);
  }
}

// The negotiation of a pair reaches both sides with one cookie: the first as client index 0
// naming the second, the second as index 1 naming the first.
void ExpectPair(NetworkServer &server, int32_t a, int32_t b)
{
  ASSERT_EQ(QueuedTypes(server, a), OneNatNeg);
  ASSERT_EQ(QueuedTypes(server, b), OneNatNeg);
  const NatNeg &toA = Queued<NatNeg>(server, a, 0);
  const NatNeg &toB = Queued<NatNeg>(server, b, 0);
  EXPECT_EQ(toA._dpnid, b);
  EXPECT_EQ(toB._dpnid, a);
  EXPECT_EQ(toA._clientIndex, 0);
  EXPECT_EQ(toB._clientIndex, 1);
  EXPECT_EQ(toA._cookie, toB._cookie);
}

// Two players behind one address: their pairs negotiate one after the other, the second
// once the first reports its result.
TEST(ServerVoicePairingTest, PlayersBehindOneAddressNegotiateOneAfterTheOther)
{
  NetworkServerHarness harness(32, 2340);
  ASSERT_TRUE(harness.Ready());
  NetworkServer &server = harness.Server();
  AddPlayers(harness, {{5, 0x0100000A}, {6, 0x0100000A}, {7, 0x0200000A}, {8, 0x0300000A}});
  PeerToPeerManager &pairing = server.GetPeerToPeerManager();
  pairing.AskConnect(5, 7);
  pairing.AskConnect(6, 8);
  harness.Frame();
  ExpectPair(server, 5, 7);
  EXPECT_TRUE(QueuedTypes(server, 6).empty());
  EXPECT_TRUE(QueuedTypes(server, 8).empty());
  EXPECT_EQ(pairing.GetWaitingPairCount(), 1);
  EXPECT_EQ(pairing.GetActiveNegotiationCount(), 2);
  EXPECT_EQ(pairing.GetNATInfoCount(), 3);
  ClearQueues(server);

  // Another player's report frees nothing.
  NetworkMessageNatNegResult result;
  harness.SendFromRemote(8, result, NMTNatNegResult);
  harness.Frame();
  EXPECT_EQ(pairing.GetWaitingPairCount(), 1);

  harness.SendFromRemote(5, result, NMTNatNegResult);
  harness.Frame();
  ExpectPair(server, 6, 8);
  EXPECT_EQ(pairing.GetWaitingPairCount(), 0);
  EXPECT_EQ(pairing.GetActiveNegotiationCount(), 3); // 7 has not reported yet
}

// A pair asked twice is queued twice: the second starts when the first negotiation is older
// than 20 s and its addresses are taken free. The tick wraps on the way: ages are
// differences.
TEST(ServerVoicePairingTest, AnOldNegotiationFreesItsAddresses)
{
  NetworkServerHarness harness(32, 2341);
  ASSERT_TRUE(harness.Ready());
  NetworkServer &server = harness.Server();
  harness.Server()._tickMs = 0xFFFFC000u; // 16.4 s before the wrap
  AddPlayers(harness, {{5, 0x0100000A}, {6, 0x0200000A}});
  PeerToPeerManager &pairing = server.GetPeerToPeerManager();
  pairing.AskConnect(5, 6);
  pairing.AskConnect(5, 6);
  harness.Frame();
  ExpectPair(server, 5, 6);
  ClearQueues(server);
  EXPECT_EQ(pairing.GetWaitingPairCount(), 1);

  harness.AdvanceTick(19000);
  harness.Frame();
  EXPECT_TRUE(QueuedTypes(server, 5).empty());
  EXPECT_EQ(pairing.GetWaitingPairCount(), 1);

  harness.AdvanceTick(1500); // 20.5 s
  harness.Frame();
  ExpectPair(server, 5, 6);
  EXPECT_EQ(pairing.GetWaitingPairCount(), 0);
  EXPECT_EQ(pairing.GetActiveNegotiationCount(), 2);
}

// A player who leaves takes its waiting pairs, its registration and its negotiation along;
// an address nobody is behind any more is forgotten, and the pairs that waited for it go on.
TEST(ServerVoicePairingTest, ALeavingPlayerLeavesNoPairOrSlotBehind)
{
  NetworkServerHarness harness(32, 2342);
  ASSERT_TRUE(harness.Ready());
  NetworkServer &server = harness.Server();
  AddPlayers(harness, {{5, 0x0100000A}, {6, 0x0200000A}, {7, 0x0300000A}, {9, 0x0100000A}});
  PeerToPeerManager &pairing = server.GetPeerToPeerManager();
  pairing.AskConnect(5, 6);
  pairing.AskConnect(5, 7);
  pairing.AskConnect(7, 6);
  pairing.AskConnect(9, 7);
  harness.Frame();
  ExpectPair(server, 5, 6);
  ClearQueues(server);
  EXPECT_EQ(pairing.GetWaitingPairCount(), 3);
  EXPECT_EQ(pairing.GetPlayerCount(), 4);

  server.RemovePlayer(5);
  harness.Frame();
  // 5's address is free: 9, behind it, negotiates with 7; (7, 6) still waits for 6.
  ExpectPair(server, 9, 7);
  EXPECT_EQ(pairing.GetWaitingPairCount(), 1);
  EXPECT_EQ(pairing.GetPlayerCount(), 3);
  EXPECT_EQ(pairing.GetActiveNegotiationCount(), 3);
  EXPECT_EQ(pairing.GetNATInfoCount(), 3);
  ClearQueues(server);

  for (int32_t player : {6, 7, 9})
    server.RemovePlayer(player);
  harness.Frame();
  EXPECT_EQ(pairing.GetWaitingPairCount(), 0);
  EXPECT_EQ(pairing.GetPlayerCount(), 0);
  EXPECT_EQ(pairing.GetActiveNegotiationCount(), 0);
  EXPECT_EQ(pairing.GetNATInfoCount(), 0);
}

// Requests for players the server has no record of, or for a player with itself, queue
// nothing; a player's waiting pairs are capped, with one line.
TEST(ServerVoicePairingTest, UnknownPlayersAndFloodsQueueNothingMore)
{
  NetworkServerHarness harness(32, 2343);
  ASSERT_TRUE(harness.Ready());
  NetworkServer &server = harness.Server();
  AddPlayers(harness, {{5, 0x0100000A}, {6, 0x0200000A}, {7, 0x0300000A}});
  PeerToPeerManager &pairing = server.GetPeerToPeerManager();
  EXPECT_EQ(pairing.AddPlayer(40), nullptr);
  pairing.AskConnect(5, 40);
  pairing.AskConnect(40, 5);
  pairing.AskConnect(5, 5);
  EXPECT_EQ(pairing.GetWaitingPairCount(), 0);

  CaptureAppFrame frame;
  for (int32_t i = 0; i < PeerToPeerManager::MaxWaitingPairsPerPlayer + 10; i++)
    pairing.AskConnect(5, 6);
  pairing.AskConnect(7, 5);
  EXPECT_EQ(pairing.GetWaitingPairCount(), PeerToPeerManager::MaxWaitingPairsPerPlayer);
  int32_t lines = 0;
  for (const std::string &line : frame.Logs())
    lines += line.find("Voice pairing") != std::string::npos;
  EXPECT_EQ(lines, 1);
  // The queue drains one negotiation at a time.
  harness.Frame();
  ExpectPair(server, 5, 6);
  EXPECT_EQ(pairing.GetWaitingPairCount(), PeerToPeerManager::MaxWaitingPairsPerPlayer - 1);
}
} // namespace ServerVoicePairingTestFile
