#include "mission/MissionMessageTypes.h"

#include "mission/ArcadeWaypointInfo.h"
#include "network/NetworkObject.h"
#include "network/formats/MessageFormats.h"

void InstallMissionMessageTypes()
{
  // Message type and the message class its format definition is called with.
  static const MessageTypeClass rows[] = {
      // mission template
      {165, -1},
  };
  InstallHeadMessageTypes(rows, int32_t(sizeof rows / sizeof *rows), NetworkObject::CreateFormat);
  InstallWaypointMessageTypes();
}
