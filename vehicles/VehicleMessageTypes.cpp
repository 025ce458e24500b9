#include "vehicles/VehicleMessageTypes.h"

#include "network/NetworkObject.h"
#include "network/formats/MessageFormats.h"

void InstallVehicleMessageTypes()
{
  // Message type and the message class its format definition is called with.
  static const MessageTypeClass rows[] = {
      // transports and turrets
      {49, -1}, {50, -1}, {51, -1}, {52, -1}, {53, -1}, {54, -1}, {55, -1}, {56, -1}, {57, -1}, {170, -1}, {171, -1}, {172, -1}, {94, 0}, {180, -1}, {100, 0}, {191, 1},
      // ground vehicles
      {97, 0}, {98, 0}, {99, 1}, {101, 0}, {102, 1}, {112, 0}, {113, 1},
      // aircraft
      {103, 0}, {104, 1}, {123, -1}, {105, 0}, {106, 1}, {107, 0},
      // triggers, flags, birds, ships and doors
      {68, -1}, {69, 0}, {70, 0}, {169, -1}, {118, 0}, {119, 1}, {108, 0}, {109, 1}, {234, 0}, {235, 1},
  };
  InstallHeadMessageTypes(rows, int32_t(sizeof rows / sizeof *rows), NetworkObject::CreateFormat);
}
