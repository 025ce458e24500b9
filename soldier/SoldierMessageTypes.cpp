#include "soldier/SoldierMessageTypes.h"

#include "network/NetworkObject.h"
#include "network/formats/MessageFormats.h"

void InstallSoldierMessageTypes()
{
  // Message type and the message class its format definition is called with.
  static const MessageTypeClass rows[] = {
      // persons and soldiers
      {93, 0}, {95, 0}, {96, 1},
  };
  InstallHeadMessageTypes(rows, int32_t(sizeof rows / sizeof *rows), NetworkObject::CreateFormat);
}
