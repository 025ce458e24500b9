// Message objects: a chat with a text and 20 receiving units sent end to end (transfer into
// a new data object, queue, encode, hand to the transport), the same chat decoded and
// received into a chat message whose units the receiver resolves, and the creation and
// release of a data object alone.
#include "app/MessageTypeOwners.h"
#include "bench/MessageBenchSupport.h"
#include "network/NetworkComponent.h"
#include "network/NetworkReferenceTransfer.h"
#include "network/formats/ChatMessages.h"
#include "network/formats/MessageFormats.h"
#include "tests/support/SilentAppFrame.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace MessageObjectsBenchFile
{

// A unit the chat names.
class Unit : public NetworkObject
{
public:
  explicit Unit(int32_t id) : _id{2, id} {}
  NetworkId GetNetworkId() const override { return _id; }
  NetworkId _id;
};

// A component whose transport keeps the last buffer and resolves the units' ids.
class Sink : public NetworkComponent
{
public:
  bool SendRawData(int32_t, const uint8_t *data, int32_t size, int32_t &id, int32_t) override
  {
    _bytes += size;
    _last.assign(data, data + size);
    id = 1;
    return true;
  }
  NetworkObject *GetObject(const NetworkId &id) override
  {
    int32_t index = id.id - 100;
    return id.creator == 2 && index >= 0 && index < int32_t(_units.size()) ? _units[size_t(index)].GetRef() : nullptr;
  }
  void OnMessage(int32_t, NetworkMessage *message, int32_t) override
  {
    benchmark::DoNotOptimize(ReceiveMsg(_received, *message));
  }
  int64_t _bytes = 0;
  std::vector<uint8_t> _last;
  std::vector<Ref<Unit>> _units;
  ChatMessage _received;
};


// A chat from the first of 20 units to all of them.
void FillChat(Sink &sink, ChatMessage &chat)
{
  for (int32_t i = 0; i < 20; i++)
  {
    sink._units.push_back(new Unit(100 + i));
    chat._units.Add(sink._units.back().GetRef());
  }
  chat._channel = 1;
  chat._sender = sink._units[0].GetRef();
  chat._name = "Miller";
  chat._text = "Move to the hill, over";
}

void BM_MessageObjectSendChat20Units(benchmark::State &state)
{
  MessageBenchSetup();
  Sink sink;
  ChatMessage chat;
  FillChat(sink, chat);
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(sink.SendMsg(3, &chat, 0));
    sink.SendQueues(3);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(sink._bytes);
}
BENCHMARK(BM_MessageObjectSendChat20Units);

void BM_MessageObjectReceiveChat20Units(benchmark::State &state)
{
  MessageBenchSetup();
  Sink sink;
  ChatMessage chat;
  FillChat(sink, chat);
  sink.SendMsg(3, &chat, 0);
  sink.SendQueues(3);
  std::vector<uint8_t> bytes = sink._last;
  for (auto _ : state)
    sink.DecodeReceivedMessages(3, bytes.data(), int32_t(bytes.size()));
  if (sink._received._units.Size() != 20)
    state.SkipWithError("the units were not received");
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_MessageObjectReceiveChat20Units);

void BM_MessageObjectCreateAndRelease(benchmark::State &state)
{
  MessageBenchSetup();
  for (auto _ : state)
  {
    Ref<NetworkMessage> message = CreateNetworkMessage(NMTChat);
    benchmark::DoNotOptimize(message.GetRef());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MessageObjectCreateAndRelease);

} // namespace MessageObjectsBenchFile
