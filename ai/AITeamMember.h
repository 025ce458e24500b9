// AITeamMember, a free agent or a team that takes its own AI step each frame.
// Stand-in: the step does nothing yet.
#pragma once

#include "core/RefCount.h"

class Object;

class AITeamMember : public RefCount
{
public:
  // Advances the member by deltaT seconds.
  virtual void Simulate(float deltaT) { (void)deltaT; }
  // The entity of an agent (null for a team).
  virtual Object *GetEntity() const { return nullptr; }
};
