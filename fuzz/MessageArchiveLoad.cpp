// Fuzz target for saved messages: any bytes are read as an archive (binarized when they
// start with the binarized magic, else as config text); a message is created from its
// "type" and loads its "MsgBody", and an embedded message is loaded from the class "Nested"
// for the public-variable type. Foreign types, missing entries and damaged bodies must give
// none or partly loaded messages, never a crash.
#include "config/archive/ParamArchiveSave.h"
#include "fuzz/MessageArchiveFuzz.h"
#include "network/formats/MessageArchive.h"
#include "network/formats/VariableMessages.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  return RunMessageArchiveFuzz(data, size, [](ParamArchiveLoad &load) {
    Ref<NetworkMessage> message = LoadSavedNetworkMessage(load);
    Ref<NetworkMessage> nested;
    SerializeNestedMessage(load, "Nested", nested, NMTPublicVariable, 1);
    // What loaded saves again.
    ParamArchiveSave save(1);
    if (message && message->CanSerialize())
      message->Serialize(save);
    SerializeNestedMessage(save, "Nested", nested, NMTPublicVariable, 1);
  });
}
