// Fuzz target for received messages: any bytes are decoded by the server component with
// the full registry, as one message or an aggregate of several. Damaged data must fail the
// message with report lines, never crash, never allocate by counts the data cannot back.
#include "app/MessageTypeOwners.h"
#include "network/NetworkServerComponent.h"
#include "network/formats/MessageFormats.h"
#include "tests/support/SilentAppFrame.h"

#include <cstddef>
#include <cstdint>

namespace
{

// A server whose transport takes nothing.
class MessageDecodeFuzzServer : public NetworkServer
{
public:
  int32_t _handled = 0;
  void OnReceived(int32_t, NetworkMessage *message, int32_t) override { _handled += message != nullptr; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  AppFrameFunctions *previous = SetAppFrameFunctions(&frame);
  static bool built = [] {
    InstallMessageTypeOwners();
    return BuildMessageFormats();
  }();
  (void)built;
  if (size > (1 << 16))
    size = 1 << 16;
  static MessageDecodeFuzzServer *server = new MessageDecodeFuzzServer();
  server->DecodeReceivedMessages(3, data, int32_t(size));
  SetAppFrameFunctions(previous);
  return 0;
}
