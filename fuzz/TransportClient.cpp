// Fuzz target: messages into the transport client's receive handler as the client-side
// peer's thread hands them over on the channel to the server: kicks, connection answers,
// parts of split messages and data, any flags and length. Input: records of [flags u16]
// [serial u32][length u16][data]. Checks that nothing crashes, that the kick text stays
// within its bytes and that the received list is emptied.
#include "config/ParamFile.h"
#include "network/transport/NetClient.h"
#include "network/transport/NetMessagePool.h"
#include "network/transport/NetServer.h"
#include "network/transport/NetTransport.h"
#include "tests/support/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace TransportClientFuzz
{
NetClient *Client = nullptr;

void Teardown()
{
  delete Client;
  Client = nullptr;
  ShutdownTransport();
}

Ref<NetMessage> Message(const uint8_t *data, uint32_t size, uint16_t flags, uint32_t serial,
                        NetChannel *channel)
{
  Ref<NetMessage> m = GetNetMessagePool()->newMessage(size, channel);
  m->SetData(data, size);
  m->SetRawFlags(flags);
  m->SetSerial(serial);
  return m;
}

// A client connected to a server that is only this target: Init waits on a thread of its
// own while the accepting answer goes straight into the receive handler.
void Setup()
{
  SetTransportPorts(59000 + int32_t(uint32_t(getpid()) % 2000), true);
  ParamFile settings;
  Client = CreateNetClient(settings);
  GetNetMessagePool();
  std::atexit(&Teardown);
  std::thread connect(
      []
      {
        RefString address("127.0.0.1:9");
        int32_t port = 0, result = 0;
        NetVersionInfo version;
        Client->Init(result, address, "", false, port, "Fuzzer", version, NetApplicationMagic, nullptr);
      });
  Ref<NetChannel> channel;
  while (!(channel = Client->GetChannel()))
    usleep(1000);
  uint8_t answer[ConnectAnswerSize];
  WriteLE32(answer, MagicConnectAnswer);
  WriteLE32(answer + 4, 0);
  WriteLE32(answer + 8, 20);
  Ref<NetMessage> m =
      Message(answer, sizeof(answer), MsgFlagControl | MsgFlagGuaranteed, 1, channel.GetRef());
  {
    ScopeLock<Mutex> lock(GetTransportMutex());
    Client->HandleChannelMessage(m.GetRef());
  }
  connect.join();
}

void Drop(const uint8_t *data, uint32_t size, void *)
{
  volatile uint8_t sum = 0;
  for (uint32_t i = 0; i < size; i++)
    sum = uint8_t(sum + data[i]);
}
} // namespace TransportClientFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace TransportClientFuzz;
  if (!Client)
    Setup();
  Ref<NetChannel> channel = Client->GetChannel();
  size_t at = 0;
  for (int32_t records = 0; records < 64 && at + 8 <= size; records++)
  {
    uint16_t flags = ReadLE16(data + at);
    uint32_t serial = ReadLE32(data + at + 2);
    uint32_t length = ReadLE16(data + at + 6);
    at += 8;
    if (length > size - at)
      length = uint32_t(size - at);
    if (length > 1438)
      length = 1438;
    Ref<NetMessage> m = Message(data + at, length, flags, serial, channel.GetRef());
    at += length;
    ScopeLock<Mutex> lock(GetTransportMutex());
    Client->HandleChannelMessage(m.GetRef());
  }
  Client->ProcessReceivedMessages(&Drop, nullptr);
  FuzzCheck(Client->GetReceivedCount() == 0);
  FuzzCheck(Client->GetDisconnectMessage().GetLength() <= 511);
  Client->IsSessionLost();
  return 0;
}
