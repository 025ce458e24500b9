// Fuzz target for saved messages: any bytes are read as an archive (binarized when they
// start with the binarized magic, else as config text); a message is created from its
// "type" and loads its "MsgBody", and an embedded message is loaded from the class "Nested"
// for the public-variable type. Foreign types, missing entries and damaged bodies must give
// none or partly loaded messages, never a crash.
#include "app/MessageTypeOwners.h"
#include "config/archive/ParamArchiveSave.h"
#include "files/QIStream.h"
#include "network/formats/MessageArchive.h"
#include "network/formats/VariableMessages.h"
#include "tests/support/SilentAppFrame.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SilentAppFrame frame;
  AppFrameFunctions *previous = SetAppFrameFunctions(&frame);
  static bool installed = [] {
    InstallMessageTypeOwners();
    return true;
  }();
  (void)installed;
  if (size > (1 << 16))
    size = 1 << 16;
  bool binary = size >= 4 && std::memcmp(data, "\0raP", 4) == 0;
  ParamArchiveLoad load;
  QIStrStream in(data, size);
  if (load.LoadStream(in, binary, false))
  {
    Ref<NetworkMessage> message = LoadSavedNetworkMessage(load);
    Ref<NetworkMessage> nested;
    SerializeNestedMessage(load, "Nested", nested, NMTPublicVariable, 1);
    // What loaded saves again.
    ParamArchiveSave save(1);
    if (message && message->CanSerialize())
      message->Serialize(save);
    SerializeNestedMessage(save, "Nested", nested, NMTPublicVariable, 1);
  }
  SetAppFrameFunctions(previous);
  return 0;
}
