#include "ui/MapMessageTypes.h"

#include "network/NetworkObject.h"
#include "network/formats/MessageFormats.h"

void InstallMapMessageTypes()
{
  // Message type and the message class its format definition is called with.
  static const MessageTypeClass rows[] = {
      // weapons pool
      {162, -1}, {163, -1}, {164, -1},
  };
  InstallHeadMessageTypes(rows, int32_t(sizeof rows / sizeof *rows), NetworkObject::CreateFormat);
}
