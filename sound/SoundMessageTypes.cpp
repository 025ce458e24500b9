#include "sound/SoundMessageTypes.h"

#include "network/NetworkObject.h"
#include "network/formats/MessageFormats.h"

void InstallSoundMessageTypes()
{
  // Message type and the message class its format definition is called with.
  static const MessageTypeClass rows[] = {
      // dynamic sound sources
      {174, -1},
  };
  InstallHeadMessageTypes(rows, int32_t(sizeof rows / sizeof *rows), NetworkObject::CreateFormat);
}
