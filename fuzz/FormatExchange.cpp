// Fuzz target for the format exchange: a fresh client component decodes a series of
// buffers (each a 16-bit little-endian length and its bytes), typically format messages
// first and then messages by the formats they built. Hostile formats (unknown types,
// embedded types out of range, types that embed themselves) must never crash the client or
// make it read a member by the wrong type.
#include "fuzz/NetworkFuzzInput.h"
#include "network/NetworkClient.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  NetworkFuzzInput input(size);
  NetworkClient *client = new NetworkClient();
  size_t at = 0;
  while (at + 2 <= size)
  {
    size_t length = size_t(data[at]) | (size_t(data[at + 1]) << 8);
    at += 2;
    if (length > size - at)
      length = size - at;
    client->DecodeReceivedMessages(1, data + at, int32_t(length));
    at += length;
  }
  // What the client rebuilt must encode and size alike for each type it has.
  for (int32_t type = 0; type < NMTCount; type++)
  {
    NetworkMessageFormatBase *format = client->GetFormat(type);
    Ref<NetworkMessage> message = format ? CreateNetworkMessage(type) : Ref<NetworkMessage>();
    if (!message)
      continue;
    MessageBuffer buffer;
    client->EncodeItems(buffer, message.GetRef(), *format);
    if (buffer.Size() != client->CalculateItemsSize(message.GetRef(), *format))
      __builtin_trap();
  }
  delete client;
  return 0;
}
