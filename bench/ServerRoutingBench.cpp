// The server's routing of object updates: 10,000 position updates from their owners into
// 5,000 object records, as a busy frame brings them (each finds its record by id, checks
// owner, format and time, and replaces the kept message).
#include "bench/MessageBenchSupport.h"
#include "network/NetworkServerComponent.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace ServerRoutingBenchFile
{

constexpr int32_t Records = 5000;
constexpr int32_t Updates = 10000;
constexpr int32_t PositionType = 96; // a position update (class 1)

void BM_ServerRouteUpdates(benchmark::State &state)
{
  MessageBenchSetup();
  NetworkServer server;
  server.StoreServerState(ServerStatePlaying);
  for (int32_t i = 0; i < Records; i++)
    server.CreateObjectInfo({3, i + 1}, 5, nullptr, 63);
  std::vector<Ref<NetworkMessage>> messages;
  std::vector<NetworkId> ids;
  for (int32_t i = 0; i < Updates; i++)
  {
    // Spread over the records in a scattered order; equal times replace, so every pass
    // is accepted again.
    int32_t record = int32_t((uint32_t(i) * 2654435761u) % Records) + 1;
    Ref<NetworkMessage> message = new NetworkMessageObjectHead(PositionType);
    message->_time = 1000;
    messages.push_back(message);
    ids.push_back({3, record});
  }
  int64_t accepted = 0;
  for (auto _ : state)
    for (int32_t i = 0; i < Updates; i++)
      accepted += server.UpdateObjectInfo(ids[i], 5, messages[i].GetRef(), PositionType, 1) != nullptr;
  benchmark::DoNotOptimize(accepted);
  state.SetItemsProcessed(state.iterations() * Updates);
}
BENCHMARK(BM_ServerRouteUpdates)->Unit(benchmark::kMillisecond);

} // namespace ServerRoutingBenchFile
