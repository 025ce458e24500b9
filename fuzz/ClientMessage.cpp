// Fuzz target for the client's message handler: the first bytes choose the client state,
// the server state and whether the client is the in-process one; the rest is a series of
// payloads (each a 16-bit little-endian length and its bytes: a message type, a time and
// items) decoded with the registry's formats and handed to NetworkClient::OnMessage.
// Hostile items (unsafe paths, huge role indexes, long texts, formats in localized chat)
// must be refused or cut, never crash the client or write outside the working folder.
#include "fuzz/NetworkFuzzInput.h"
#include "network/NetworkClient.h"
#include "tests/support/FuzzByteReader.h"
#include "tests/support/FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace
{

// Client states 0 "NONE" to 12 "DEBRIEFING READ", server states 0 "NONE" to 9.
constexpr int ClientMessageFuzzClientStates = ClientStateLast + 1;
constexpr int ClientMessageFuzzServerStates = ServerStateMissionAborted + 1;
// Bytes of the header that chooses the states.
constexpr size_t ClientMessageFuzzHeader = 3;

// A client that decodes every type with the registry's formats, as if the server had sent
// all of them.
class ClientMessageFuzzClient : public NetworkClient
{
public:
  using NetworkClient::NetworkClient;
  NetworkMessageFormatBase *GetFormat(int32_t type) override { return GetMessageFormat(type); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  // Received files land in this run's own temporary folder.
  static const std::string &folder = FuzzEnterTemporaryFolder("vexa-clientmessage");
  (void)folder;
  NetworkFuzzInput input(size);
  FuzzByteReader header(data, size);
  int32_t clientState = header.Next() % ClientMessageFuzzClientStates;
  int32_t serverState = header.Next() % ClientMessageFuzzServerStates;
  bool inProcess = header.Next() & 1;
  {
    ClientMessageFuzzClient *client =
        inProcess ? new ClientMessageFuzzClient(nullptr, static_cast<NetworkServer *>(nullptr))
                  : new ClientMessageFuzzClient();
    client->SetClientState(clientState);
    client->SetServerState(serverState);
    size_t at = size < ClientMessageFuzzHeader ? size : ClientMessageFuzzHeader;
    while (at + 2 <= size)
    {
      size_t length = size_t(data[at]) | (size_t(data[at + 1]) << 8);
      at += 2;
      if (length > size - at)
        length = size - at;
      client->DecodeReceivedMessages(1, data + at, int32_t(length));
      at += length;
    }
    delete client;
  }
  std::error_code error;
  for (const auto &entry : std::filesystem::directory_iterator(".", error))
    std::filesystem::remove_all(entry.path(), error);
  return 0;
}
