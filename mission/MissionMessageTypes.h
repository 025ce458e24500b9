// The message types whose formats the mission template defines (waypoints, markers, effects): installed into the message registry before it is built.
// Stand-in: apart from waypoints (type 80) and effects (type 166) their data classes do not
// exist yet, so each of those formats is the common head of replicated objects' messages.
#pragma once

// Installs the rows of these message types.
void InstallMissionMessageTypes();
