// Transport client receive path: one frame of 200 guaranteed messages from the server
// (every fifth one split in two parts and joined again), handed to the client's receive
// handler as the client-side peer's thread does, then taken by the frame's
// ProcessReceivedMessages: joining and ordered insertion.
#include "bench/TransportBenchSupport.h"
#include "config/ParamFile.h"
#include "network/transport/NetClient.h"
#include "network/transport/NetMessagePool.h"
#include "network/transport/NetServer.h"
#include "network/transport/NetTransport.h"
#include "tests/support/UdpPorts.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <cstring>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace TransportClientBenchFile
{

constexpr int32_t MessagesPerFrame = 200;

void Consume(const uint8_t *data, uint32_t size, void *context)
{
  *static_cast<uint64_t *>(context) += size + data[0];
}

void BM_ClientReceiveFrame(benchmark::State &state)
{
  SetTransportPorts(FreeUdpPort(), true);
  ParamFile settings;
  NetClient *client = CreateNetClient(settings);
  // Connected to nobody: Init waits on a thread while the answer goes into the handler.
  std::thread connect(
      [client]
      {
        RefString address("127.0.0.1:9");
        int32_t port = 0, result = 0;
        NetVersionInfo version;
        client->Init(result, address, "", false, port, "Bench", version, NetApplicationMagic, nullptr);
      });
  Ref<NetChannel> channel;
  while (!(channel = client->GetChannel()))
    usleep(1000);
  NetMessagePool *pool = GetNetMessagePool();
  uint8_t answer[ConnectAnswerSize];
  WriteLE32(answer, MagicConnectAnswer);
  WriteLE32(answer + 4, 0);
  WriteLE32(answer + 8, 20);
  {
    Ref<NetMessage> m = pool->newMessage(sizeof(answer), channel.GetRef());
    m->SetData(answer, sizeof(answer));
    m->SetRawFlags(MsgFlagControl | MsgFlagGuaranteed);
    ScopeLock<Mutex> lock(GetTransportMutex());
    client->HandleChannelMessage(m.GetRef());
  }
  connect.join();
  uint8_t payload[200];
  std::memset(payload, 7, sizeof(payload));
  uint32_t serial = 1;
  uint64_t sum = 0;
  for (auto _ : state)
  {
    for (int32_t k = 0; k < MessagesPerFrame; k++, serial += 2)
      FeedBenchFrameMessage(*client, channel.GetRef(), payload, k, serial);
    client->ProcessReceivedMessages(&Consume, &sum);
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(int64_t(state.iterations()) * MessagesPerFrame);
  channel.Free();
  delete client;
  ShutdownTransport();
}
BENCHMARK(BM_ClientReceiveFrame)->Unit(benchmark::kMicrosecond);

} // namespace TransportClientBenchFile
