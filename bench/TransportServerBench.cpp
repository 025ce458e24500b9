// Transport server receive path: one frame of 64 players sending 20 guaranteed messages
// each (every fifth one split in two parts and joined again), handed to the server's
// per-channel handler as its peer's thread does, then taken by the frame's
// ProcessReceivedMessages: joining, ordered insertion and the player look-up per message.
#include "bench/TransportBenchSupport.h"
#include "config/ParamFile.h"
#include "network/transport/NetAddress.h"
#include "network/transport/NetMessagePool.h"
#include "network/transport/NetServer.h"
#include "network/transport/NetTransport.h"
#include "tests/support/UdpPorts.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace TransportServerBenchFile
{

constexpr int32_t Players = 64;
constexpr int32_t MessagesPerPlayer = 20;

void Consume(int32_t, const uint8_t *data, uint32_t size, void *context)
{
  *static_cast<uint64_t *>(context) += size + data[0];
}

void BM_ServerReceiveFrame(benchmark::State &state)
{
  SetTransportPorts(FreeUdpPort(), true);
  ParamFile settings;
  NetServer *server = CreateNetServer(settings);
  NetVersionInfo version;
  server->Init("Bench", "", 0, server->GetPort(), 0, 0, version, false, NetApplicationMagic);
  // The players are admitted through the control handler from addresses nobody uses.
  std::vector<Ref<NetChannel>> channels;
  for (int32_t i = 0; i < Players; i++)
  {
    uint8_t request[ConnectRequestSize] = {};
    WriteLE32(request, MagicConnectRequest);
    WriteLE32(request + 4, NetApplicationMagic);
    std::memcpy(request + ConnectNameOffset, "Bench", 5);
    WriteLE32(request + ConnectProposedIdOffset, uint32_t(100 + 20 * i));
    Ref<NetMessage> m = GetNetMessagePool()->newMessage(sizeof(request), nullptr);
    m->SetData(request, sizeof(request));
    m->SetRawFlags(MsgFlagControl);
    m->SetAddress(MakeNetAddress(0x7f000100u + uint32_t(i), 9));
    {
      ScopeLock<Mutex> lock(GetTransportMutex());
      server->HandleControl(m.GetRef());
    }
    channels.push_back(server->GetPlayerChannel(100 + 20 * i));
  }
  server->ProcessPlayerChanges(nullptr, nullptr, nullptr);
  uint8_t payload[200];
  std::memset(payload, 7, sizeof(payload));
  uint32_t serial = 1;
  uint64_t sum = 0;
  for (auto _ : state)
  {
    for (int32_t k = 0; k < MessagesPerPlayer; k++, serial += 2)
      for (int32_t p = 0; p < Players; p++)
        FeedBenchFrameMessage(*server, channels[size_t(p)].GetRef(), payload, k, serial);
    server->ProcessReceivedMessages(&Consume, &sum);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(int64_t(state.iterations()) * Players * MessagesPerPlayer);
  channels.clear();
  delete server;
  ShutdownTransport();
}
BENCHMARK(BM_ServerReceiveFrame)->Unit(benchmark::kMicrosecond);

} // namespace TransportServerBenchFile
