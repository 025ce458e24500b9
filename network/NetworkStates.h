// The states of a session: the server's, which every client follows, and a client's, which
// the client reports above "CREATED" and the server follows per player.
#pragma once

#include <cstdint>

// "NONE" to "MISSION ABORTED".
enum NetworkServerState : int32_t
{
  ServerStateNone = 0,
  ServerStateSelectingMission = 1,
  ServerStateEditingMission = 2,
  ServerStateAssigningRoles = 3,
  ServerStateSendingMission = 4,
  ServerStateLoadingGame = 5,
  ServerStateBriefing = 6,
  ServerStatePlaying = 7,
  ServerStateDebriefing = 8,
  ServerStateMissionAborted = 9,
};

// "NONE" to "DEBRIEFING READ".
enum NetworkClientState : int32_t
{
  ClientStateNone = 0,
  ClientStateCreated = 1, // states up to this one are not reported to the server
  ClientStateConnected = 2,
  ClientStateLoggedIn = 3,
  ClientStateMissionSelected = 4,
  ClientStateMissionAsked = 5,
  ClientStateRoleAssigned = 6,
  ClientStateMissionReceived = 7,
  ClientStateGameLoaded = 8,
  ClientStateBriefingShown = 9,
  ClientStateBriefingRead = 10, // also while the mission runs
  ClientStateGameFinished = 11,
  ClientStateDebriefingRead = 12,
  ClientStateLast = ClientStateDebriefingRead,
};
