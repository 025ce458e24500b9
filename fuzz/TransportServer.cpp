// Fuzz target: messages into the transport server as its peer's thread hands them over:
// the control handler (connection, reconnection and enumeration requests, any magic and
// length, from two addresses) and the per-channel handler of an admitted player (parts of
// split messages, control messages, data). Input: records of [kind u8][flags u16][serial
// u32][length u16][data]. Checks that nothing crashes and that the server's lists stay
// bounded.
#include "config/ParamFile.h"
#include "network/transport/NetAddress.h"
#include "network/transport/NetMessagePool.h"
#include "network/transport/NetServer.h"
#include "network/transport/NetTransport.h"
#include "tests/support/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace TransportServerFuzz
{
NetServer *Server = nullptr;
// The addresses requests come from (nobody listens there).
const sockaddr_in Sender = MakeNetAddress(0x7f000001, 9);
const sockaddr_in OtherSender = MakeNetAddress(0x7f000002, 9);

// The peer's thread stops before the program's globals go.
void Teardown()
{
  delete Server;
  Server = nullptr;
  ShutdownTransport();
}

void Setup()
{
  // Ports from the top of the range, well away from the usual game ports.
  SetTransportPorts(61000 + int32_t(uint32_t(getpid()) % 2000), false);
  ParamFile settings;
  Server = CreateNetServer(settings);
  NetVersionInfo version;
  Server->Init("Fuzz", "pw", 0, Server->GetPort(), 0, 0, version, false, NetApplicationMagic);
  // Registered after every global the transport uses exists, so it runs before they go.
  GetNetMessagePool();
  std::atexit(&Teardown);
}

Ref<NetMessage> Message(const uint8_t *data, uint32_t size, uint16_t flags, uint32_t serial, NetChannel *channel)
{
  Ref<NetMessage> m = GetNetMessagePool()->newMessage(size, channel);
  m->SetData(data, size);
  m->SetRawFlags(flags);
  m->SetSerial(serial);
  return m;
}

// The channel of the admitted player, admitting one when there is none.
Ref<NetChannel> PlayerChannel()
{
  for (int32_t id = 20; id < 32; id++)
    if (Ref<NetChannel> channel = Server->GetPlayerChannel(id))
      return channel;
  uint8_t request[ConnectRequestSize] = {};
  WriteLE32(request, MagicConnectRequest);
  WriteLE32(request + 4, NetApplicationMagic);
  std::memcpy(request + ConnectNameOffset, "Fuzzer", 6);
  std::memcpy(request + ConnectPasswordOffset, "pw", 2);
  WriteLE32(request + ConnectProposedIdOffset, 20);
  Ref<NetMessage> m = Message(request, sizeof(request), MsgFlagControl, 1, nullptr);
  m->SetAddress(Sender);
  {
    ScopeLock<Mutex> lock(GetTransportMutex());
    Server->HandleControl(m.GetRef());
  }
  return Server->GetPlayerChannel(20);
}

void Drop(int32_t, const uint8_t *data, uint32_t size, void *)
{
  volatile uint8_t sum = 0;
  for (uint32_t i = 0; i < size; i++)
    sum = uint8_t(sum + data[i]);
}
} // namespace TransportServerFuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace TransportServerFuzz;
  if (!Server)
    Setup();
  size_t at = 0;
  for (int32_t records = 0; records < 64 && at + 9 <= size; records++)
  {
    uint8_t kind = data[at];
    uint16_t flags = ReadLE16(data + at + 1);
    uint32_t serial = ReadLE32(data + at + 3);
    uint32_t length = ReadLE16(data + at + 7);
    at += 9;
    if (length > size - at)
      length = uint32_t(size - at);
    if (length > 1438)
      length = 1438;
    const uint8_t *body = data + at;
    at += length;
    ScopeLock<Mutex> lock(GetTransportMutex());
    if ((kind & 1) == 0)
    {
      Ref<NetMessage> m = Message(body, length, flags, serial, nullptr);
      m->SetAddress(kind & 2 ? OtherSender : Sender);
      Server->HandleControl(m.GetRef());
    }
    else if (Ref<NetChannel> channel = PlayerChannel())
    {
      Ref<NetMessage> m = Message(body, length, flags, serial, channel.GetRef());
      m->SetAddress(Sender);
      Server->HandleChannelMessage(m.GetRef());
    }
  }
  Server->ProcessReceivedMessages(&Drop, nullptr);
  Server->ProcessPlayerChanges(nullptr, nullptr, nullptr);
  Server->DiscardSendResults();
  FuzzCheck(Server->GetReceivedCount() == 0);
  FuzzCheck(Server->GetPlayerCount() <= 64);
  return 0;
}
