// PeerToPeerManager: the server's voice pairing. Players who should talk directly are
// queued in pairs; the server starts the NAT negotiation of a pair (one ConnectVoiceNatNeg
// to each side, sharing a cookie) only while no other negotiation runs for either side's
// address, since a router negotiates one mapping at a time.
#pragma once

#include "core/AutoArray.h"
#include "core/RefCount.h"

#include <cstdint>

class NetworkServer;

class PeerToPeerManager
{
public:
  // What the manager knows of one address: every player behind it shares it.
  class P2PNATInfo : public RefCount
  {
  public:
    uint32_t _address = 0;   // IPv4, as the player record holds it
    bool _busy = false;      // a negotiation involving this address runs
    uint32_t _startTime = 0; // tick (ms) the last negotiation started
  };
  // A registered player.
  class P2PPlayerInfo : public RefCount
  {
  public:
    int32_t _dpnid = 0;
    uint32_t _address = 0;
    Ref<P2PNATInfo> _nat;
  };

  explicit PeerToPeerManager(NetworkServer *server) : _server(server) {}
  PeerToPeerManager(const PeerToPeerManager &) = delete;
  PeerToPeerManager &operator=(const PeerToPeerManager &) = delete;

  // Registers player dpnid with the address of its record; null without a record.
  P2PPlayerInfo *AddPlayer(int32_t dpnid);
  // Queues the pair (a, b), registering either side first when needed. A player who already
  // waits in MaxWaitingPairsPerPlayer pairs gets no more (one log line for the manager).
  void AskConnect(int32_t a, int32_t b);
  // A player left: its waiting pairs, its registration and its negotiation go.
  void RemovePlayer(int32_t dpnid);
  // Player dpnid reports the end of its negotiation: its address is free again.
  void OnNatNegResult(int32_t dpnid);
  // The per-frame step at tick now (ms): negotiations older than NegotiationTimeoutMs are
  // dropped (checked every SweepIntervalMs), then every waiting pair whose addresses are
  // both free is started.
  void Simulate(uint32_t now);

  // The number of registered players, of running negotiations (each side counts), of
  // known addresses and of waiting pairs.
  int32_t GetPlayerCount() const;
  int32_t GetActiveNegotiationCount() const;
  int32_t GetNATInfoCount() const { return _natInfos.Size(); }
  int32_t GetWaitingPairCount() const { return _waitingPairs.Size(); }

  static constexpr uint32_t SweepIntervalMs = 500;
  static constexpr int32_t NegotiationTimeoutMs = 20000;
  // A client that asks again and again must not grow the queue without end.
  static constexpr int32_t MaxWaitingPairsPerPlayer = 32;

private:
  struct WaitingPair
  {
    using RelocatableTag = void; // two handles
    Ref<P2PPlayerInfo> a, b;
  };
  P2PPlayerInfo *FindPlayer(int32_t dpnid) const;
  int32_t CountWaitingPairs(int32_t dpnid) const;
  void StartNegotiation(const WaitingPair &pair, uint32_t now);

  NetworkServer *_server;                 // the owner
  AutoArray<Ref<P2PPlayerInfo>> _players; // registered players; slots may be null
  AutoArray<Ref<P2PPlayerInfo>> _active;  // players whose negotiation runs; slots may be null
  AutoArray<Ref<P2PNATInfo>> _natInfos;   // one per address
  AutoArray<WaitingPair> _waitingPairs;   // pairs in the order asked
  bool _dirty = false;                    // something changed since the last start
  bool _swept = false;                    // _lastSweep holds a time
  uint32_t _lastSweep = 0;                // tick (ms) of the last sweep
  bool _capReported = false;              // the line of a dropped pair was written
};
