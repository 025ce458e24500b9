// The radio channels of the world: their step in every AI step.
#include "ai/AICenter.h"
#include "world/World.h"

void World::SimulateRadio(float deltaT)
{
  _globalRadio.Simulate(deltaT, nullptr);
  // East, West, Guerrila and Civilian; the Logic center has no radio.
  for (int32_t i = 0; i < 4; i++)
  {
    AICenter *center = _centers[i].GetRef();
    if (!center)
      continue;
    center->GetSideChannel().Simulate(deltaT, nullptr);
    center->GetCommandChannel().Simulate(deltaT, nullptr);
    RefArray<AIGroup> &groups = center->GetGroups();
    for (int32_t g = 0; g < groups.Size(); g++)
      if (groups[g])
        groups[g]->GetRadio().Simulate(deltaT, nullptr);
  }
}
