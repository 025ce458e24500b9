// Fuzz target for the network part of a saved game: any bytes are read as an archive
// (binarized when they start with the binarized magic, else as config text); the server
// loads its init messages from "initMessages" and the client its counters. Counts beyond
// the entries, missing and foreign types must fail the load or leave messages out, never
// crash; what loaded saves again.
#include "config/archive/ParamArchiveSave.h"
#include "fuzz/MessageArchiveFuzz.h"
#include "network/NetworkClient.h"
#include "network/NetworkServerComponent.h"
#include "tests/support/FuzzCheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  return RunMessageArchiveFuzz(data, size, [](ParamArchiveLoad &load) {
    NetworkServer server;
    NetworkClient client;
    server.Serialize(load);
    client.Serialize(load);
    // Only messages that load and can be saved are kept.
    for (const Ref<NetworkMessage> &message : server.GetInitMessages())
      FuzzCheck(message && message->CanSerialize());
    ParamArchiveSave save(1);
    server.Serialize(save);
    client.Serialize(save);
  });
}
