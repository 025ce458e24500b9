#include "objects/ObjectMessageTypes.h"

#include "network/NetworkObject.h"
#include "network/formats/MessageFormats.h"
#include "objects/Magazine.h"
#include "objects/WeaponsState.h"

void InstallObjectMessageTypes()
{
  // Message type and the message class its format definition is called with.
  static const MessageTypeClass rows[] = {
      // entities
      {65, -1}, {66, 0}, {67, 1}, {213, 2},
      // AI-capable entities
      {91, 0}, {92, 0}, {121, 2},
      // objects, shots, mines, magazines and supply
      {63, -1}, {64, 0}, {122, 2}, {71, -1}, {72, 0}, {134, 0}, {145, 0},
      // effects
      {73, -1}, {74, -1}, {75, -1}, {137, 0}, {175, -1},
  };
  InstallHeadMessageTypes(rows, int32_t(sizeof rows / sizeof *rows), NetworkObject::CreateFormat);
  InstallMagazineMessageType();
  InstallWeaponsStateMessageType();
}
