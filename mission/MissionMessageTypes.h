// The message types whose formats the mission template defines (waypoints, markers, effects): installed into the message registry before it is built.
// Stand-in: the waypoint and effects data classes do not exist yet, so each of their
// formats is the common head of replicated objects' messages.
#pragma once

// Installs the rows of these message types.
void InstallMissionMessageTypes();
