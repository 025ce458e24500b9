// The in-process send path: the server's own client sends a small message object to the
// server (transfer into a new data object, short-cut into the server's local queue), and the
// server takes its local queue every 64 messages, as its per-frame step does.
#include "app/MessageTypeOwners.h"
#include "bench/MessageBenchSupport.h"
#include "network/NetworkClient.h"
#include "network/NetworkServerComponent.h"
#include "network/formats/MessageFormats.h"
#include "network/formats/SessionMessages.h"
#include "tests/support/SilentAppFrame.h"

#include <benchmark/benchmark.h>

namespace LocalSendBenchFile
{

// A client-state report.
class StateObject : public NetworkSimpleObject
{
public:
  int32_t GetMessageType(int32_t) const override { return NMTClientState; }
  int32_t TransferMsg(NetworkMessageContext &context) override
  {
    if (auto *message = static_cast<NetworkMessageClientState *>(context._message))
      message->_clientState = 5;
    return 0;
  }
};

class Server : public NetworkServer
{
public:
  void OnReceived(int32_t, NetworkMessage *, int32_t) override { _received++; }
  int64_t _received = 0;
};


void BM_LocalSendClientToServer(benchmark::State &state)
{
  MessageBenchSetup();
  Server server;
  NetworkClient client;
  server.AddPlayer(PlayerLocalClientId, "host");
  NetworkComponent::SetInProcessComponents(&server, &client);
  server.SendFormats(PlayerLocalClientId);
  client.DeliverLocalMessages();
  StateObject object;
  int32_t sent = 0;
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(client.SendMsg(PlayerServerId, &object, SendGuaranteed));
    if (++sent == 64)
    {
      server.DeliverLocalMessages();
      sent = 0;
    }
  }
  server.DeliverLocalMessages();
  NetworkComponent::SetInProcessComponents(nullptr, nullptr);
  if (server._received != int64_t(state.iterations()))
    state.SkipWithError("messages were lost");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LocalSendClientToServer);

} // namespace LocalSendBenchFile
