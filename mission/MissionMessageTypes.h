// The message types whose formats the mission template defines (waypoints, markers, effects): installed into the message registry before it is built.
#pragma once

// Installs the rows of these message types.
void InstallMissionMessageTypes();
