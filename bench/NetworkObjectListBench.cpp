// Lookups of replicated objects by NetworkId among 10,000 objects: the client's indexed
// list against the walk of the list it replaces and against std::unordered_map.
#include "core/RefCount.h"
#include "network/ClientInfoObject.h"
#include "network/NetworkClientCommands.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace
{

constexpr int32_t NetworkObjectListBenchCount = 10000;

struct NetworkObjectListBenchData
{
  NetworkObjectListBenchData()
  {
    for (int32_t i = 0; i < NetworkObjectListBenchCount; i++)
    {
      Ref<ClientInfoObject> object(new ClientInfoObject());
      object->_networkId = NetworkId{2 + i % 8, i};
      objects.push_back(object);
      list.Add(object->_networkId, object.GetRef());
      map.emplace(Key(object->_networkId), object.GetRef());
    }
    // Lookups in a scattered order, one in ten for an id that is not there.
    uint32_t seed = 12345;
    for (int32_t i = 0; i < 4096; i++)
    {
      seed = seed * 1664525u + 1013904223u;
      int32_t n = int32_t(seed % (NetworkObjectListBenchCount + NetworkObjectListBenchCount / 10));
      keys.push_back(NetworkId{2 + n % 8, n});
    }
  }
  static uint64_t Key(const NetworkId &id) { return (uint64_t(uint32_t(id.creator)) << 32) | uint32_t(id.id); }
  std::vector<Ref<ClientInfoObject>> objects;
  NetworkObjectList list;
  std::unordered_map<uint64_t, NetworkObject *> map;
  std::vector<NetworkId> keys;
};

NetworkObjectListBenchData &NetworkObjectListBenchShared()
{
  static NetworkObjectListBenchData data;
  return data;
}

void BM_NetworkIdLookupIndexed(benchmark::State &state)
{
  NetworkObjectListBenchData &data = NetworkObjectListBenchShared();
  size_t i = 0;
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(data.list.Find(data.keys[i]));
    i = (i + 1) & 4095;
  }
}
BENCHMARK(BM_NetworkIdLookupIndexed);

void BM_NetworkIdLookupWalk(benchmark::State &state)
{
  NetworkObjectListBenchData &data = NetworkObjectListBenchShared();
  size_t i = 0;
  for (auto _ : state)
  {
    const NetworkId &key = data.keys[i];
    NetworkObject *found = nullptr;
    for (int32_t r = 0; r < data.list.Size(); r++)
      if (data.list[r]._id == key)
      {
        found = data.list[r]._object.GetLink();
        break;
      }
    benchmark::DoNotOptimize(found);
    i = (i + 1) & 4095;
  }
}
BENCHMARK(BM_NetworkIdLookupWalk);

void BM_NetworkIdLookupUnorderedMap(benchmark::State &state)
{
  NetworkObjectListBenchData &data = NetworkObjectListBenchShared();
  size_t i = 0;
  for (auto _ : state)
  {
    auto it = data.map.find(NetworkObjectListBenchData::Key(data.keys[i]));
    benchmark::DoNotOptimize(it == data.map.end() ? nullptr : it->second);
    i = (i + 1) & 4095;
  }
}
BENCHMARK(BM_NetworkIdLookupUnorderedMap);

} // namespace
