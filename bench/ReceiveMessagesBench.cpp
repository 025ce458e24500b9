// The receive path: a container of 50 position updates of client information (type 232)
// decoded and handed to the handler, beside memcpy of the same bytes in alternating
// rounds; and local delivery, the in-process client's messages queued on the server and
// delivered from its local queue 64 at a time, as its per-frame step does.
#include "PairTiming.h"
#include "bench/MessageBenchSupport.h"
#include "network/formats/SessionMessages.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace ReceiveMessagesBenchFile
{

constexpr int32_t UpdatesPerContainer = 50;
constexpr int32_t DecodesPerRound = 200;

// The bytes of a container of 50 position updates, as the send path aggregates them.
std::vector<uint8_t> ContainerOfUpdates(MessageBenchSink &sink)
{
  NetworkMessageQueue queue;
  for (int32_t i = 0; i < UpdatesPerContainer; i++)
  {
    Ref<NetworkMessage> message = CreateNetworkMessage(NMTUpdateClientInfoDpid);
    auto &update = static_cast<NetworkMessageUpdateClientInfoDpid &>(*message);
    update._objectCreator = 2;
    update._objectId = 100 + i;
    update._objectPosition = Vector3P(1200.5f + float(i), 14.25f, 3400.75f - float(i));
    update._cameraPosition = Vector3P(1201.0f + float(i), 16.0f, 3399.0f);
    update._dpnid = 3 + i;
    queue.Add(NMTUpdateClientInfoDpid, message.GetRef());
  }
  sink.SendAggregate(3, queue, 0, queue.Size(), 0);
  return sink._bytes;
}

void BM_ReceiveContainerOf50PositionUpdates(benchmark::State &state)
{
  MessageBenchSetup();
  MessageBenchSink sink;
  std::vector<uint8_t> bytes = ContainerOfUpdates(sink);
  std::vector<uint8_t> copy(bytes.size());
  int64_t handled = sink._handled;
  int64_t rounds = 0;
  PairTiming::Run(
      state, 31, uint64_t(bytes.size()) * DecodesPerRound,
      [&] {
        for (int32_t i = 0; i < DecodesPerRound; i++)
          sink.DecodeReceivedMessages(3, bytes.data(), int32_t(bytes.size()));
        rounds++;
      },
      [&] {
        for (int32_t i = 0; i < DecodesPerRound; i++)
        {
          std::memcpy(copy.data(), bytes.data(), bytes.size());
          benchmark::ClobberMemory();
        }
      });
  if (sink._handled - handled != rounds * DecodesPerRound * UpdatesPerContainer)
    state.SkipWithError("the container did not decode whole");
  state.counters["payload_bytes"] = double(bytes.size());
}
BENCHMARK(BM_ReceiveContainerOf50PositionUpdates)->Iterations(1);

void BM_DeliverLocalMessages(benchmark::State &state)
{
  MessageBenchSetup();
  MessageBenchSink server, client;
  NetworkComponent::SetInProcessComponents(&server, &client);
  Ref<NetworkMessage> message = CreateNetworkMessage(NMTClientState);
  int32_t queued = 0;
  for (auto _ : state)
  {
    client.SendMessageData(PlayerServerId, message.GetRef(), NMTClientState, SendGuaranteed);
    if (++queued == 64)
    {
      server.DeliverLocalMessages();
      queued = 0;
    }
  }
  server.DeliverLocalMessages();
  NetworkComponent::SetInProcessComponents(nullptr, nullptr);
  if (server._handled != int64_t(state.iterations()))
    state.SkipWithError("messages were lost");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DeliverLocalMessages);

} // namespace ReceiveMessagesBenchFile
