// The server's per-frame update sending: one SendUpdates frame for 64 players and 2,000
// replicated objects whose owners have moved them since each player last heard (every
// player's candidates are weighed and sorted, and its budget filled). Every send of a frame
// is reported lost afterwards, so each frame finds the same work.
#include "bench/MessageBenchSupport.h"
#include "network/NetworkLimits.h"
#include "network/NetworkServerComponent.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace ServerUpdatesBenchFile
{

constexpr int32_t Players = 64;
constexpr int32_t Objects = 2000;
constexpr int32_t PositionType = 96; // a position update (class 1)
constexpr int32_t FirstPlayer = 10;

// A server whose transport takes every send and remembers its id, with 20 ms frames.
class BenchServer : public NetworkServer
{
public:
  float GetAverageFrameMs() const override { return 20.0f; }
  bool SendRawData(int32_t, const uint8_t *, int32_t, int32_t &messageId, int32_t) override
  {
    messageId = ++_nextId;
    _sent.push_back(messageId);
    return true;
  }
  int32_t _nextId = 0;
  std::vector<int32_t> _sent;
};

Ref<NetworkMessage> MakeUpdate(int32_t id, int32_t time)
{
  auto *update = new NetworkMessageObjectHead(PositionType);
  update->_objectCreator = 3;
  update->_objectId = id;
  update->_objectPosition = Vector3P(float(id % 50) * 8, 0, float(id / 50) * 8);
  update->_time = time;
  return Ref<NetworkMessage>(update);
}

void BM_ServerSendUpdatesFrame(benchmark::State &state)
{
  MessageBenchSetup();
  const NetworkLimits saved = GetNetworkLimits();
  BenchServer server;
  server.StoreServerState(ServerStatePlaying);
  for (int32_t p = 0; p < Players; p++)
  {
    server.AddPlayer(FirstPlayer + p, "Player");
    server.StoreClientState(FirstPlayer + p, ClientStateBriefingRead);
    server.SetPlayerCameraPosition(FirstPlayer + p, Vector3P(float(p) * 5, 0, float(p) * 5));
  }
  // Objects owned by the server's own client; every player is sent each one once, and
  // every send is reported delivered.
  for (int32_t i = 0; i < Objects; i++)
  {
    server.CreateObjectInfo({3, i + 1}, PlayerLocalClientId, nullptr, 63);
    server.UpdateObjectInfo({3, i + 1}, PlayerLocalClientId, MakeUpdate(i + 1, 1000).GetRef(), PositionType, 1);
  }
  // Limits wide enough for the whole list to go in the first frames.
  GetNetworkLimits()._maxMsgSend = 1000000;
  GetNetworkLimits()._minBandwidth = 2147483647;
  server._sent.clear();
  for (int32_t frame = 0; frame < 8; frame++)
  {
    server.SendUpdates();
    for (int32_t id : server._sent)
      server.OnMessageSent(id, true);
    server._sent.clear();
  }
  GetNetworkLimits() = saved;
  // The owners move everything on: newer updates, 5 s later.
  for (int32_t i = 0; i < Objects; i++)
    server.UpdateObjectInfo({3, i + 1}, PlayerLocalClientId, MakeUpdate(i + 1, 6000).GetRef(), PositionType, 1);
  int64_t sends = 0;
  for (auto _ : state)
  {
    server.SendUpdates();
    state.PauseTiming();
    sends += int64_t(server._sent.size());
    for (int32_t id : server._sent)
      server.OnMessageSent(id, false);
    server._sent.clear();
    state.ResumeTiming();
  }
  state.counters["sends/frame"] = benchmark::Counter(double(sends) / double(state.iterations()));
  state.SetItemsProcessed(state.iterations() * Players * Objects);
}
BENCHMARK(BM_ServerSendUpdatesFrame)->Unit(benchmark::kMillisecond);

} // namespace ServerUpdatesBenchFile
