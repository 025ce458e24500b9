// The end of the mission: the world decides after each AI frame whether the mission has
// ended and sets the end state and the end flag.
#include "core/AppFrameFunctions.h"
#include "world/World.h"

void World::CheckMissionEnd()
{
  // No mission triggers, player brains or cheat requests exist yet: in a known mode the
  // mission goes on (CONTINUE, end flag clear).
  switch (_mode)
  {
  case 0: // NETWARE
  case 1: // ARCADE
  case 2: // INTRO
    break;
  default:
    LogLine("%s", "Unknown mode");
    break;
  }
  _endMission = 0;
  _endFlag = false;
}
