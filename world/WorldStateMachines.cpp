// The state machines of the mission: the world owns them, steps them with the scheduled
// scripts and destroys them when they finish or the world is cleared.
#include "ai/FSM.h"
#include "world/World.h"

void World::AddFSM(FSM *fsm)
{
  if (fsm)
    _fsms.Add(FSMEntry{fsm, 0.0f});
}

void World::ClearFSMs()
{
  // A machine's destructor may not reach the list: it is emptied first.
  AutoArray<FSMEntry> fsms(static_cast<AutoArray<FSMEntry> &&>(_fsms));
  _fsms.Clear();
  for (const FSMEntry &entry : fsms)
    delete entry._fsm;
}
