#include "mission/MissionMessageTypes.h"

#include "mission/ArcadeMarkerInfo.h"
#include "mission/ArcadeWaypointInfo.h"

void InstallMissionMessageTypes()
{
  InstallMarkerMessageType();
  InstallWaypointMessageTypes();
}
