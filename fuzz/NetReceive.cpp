// Fuzz target for the receive path: the first byte names the sender, the rest is a payload
// decoded by the server's DecodeReceivedMessages with the full registry, as one message or
// a container of several. Every message handed on must exist and be of the type it was
// decoded as; bad input is dropped, never a crash or a count-sized allocation.
#include "fuzz/NetworkFuzzInput.h"
#include "network/NetworkServerComponent.h"

#include <cstddef>
#include <cstdint>

namespace
{

// A server that checks what its handler is given.
class NetReceiveFuzzServer : public NetworkServer
{
public:
  void OnReceived(int32_t, NetworkMessage *message, int32_t type) override
  {
    if (!message || type < 0 || type >= NMTCount)
      __builtin_trap();
    int32_t reported = message->GetMessageType();
    if (reported != type && reported != -1)
      __builtin_trap();
  }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  NetworkFuzzInput input(size);
  static NetReceiveFuzzServer *server = new NetReceiveFuzzServer();
  int32_t from = size > 0 ? int32_t(data[0]) + 1 : 3;
  const uint8_t *payload = size > 0 ? data + 1 : data;
  int32_t payloadSize = size > 0 ? int32_t(size - 1) : 0;
  server->DecodeReceivedMessages(from, payload, payloadSize);
  return 0;
}
