// AITeamMember, a free agent or a team that takes its own AI step each frame.
// Stand-in: the step does nothing yet.
#pragma once

#include "core/RefCount.h"

#include <cstdint>

class ParamArchive;
class Object;

class AITeamMember : public RefCount
{
public:
  // Advances the member by deltaT seconds.
  virtual void Simulate(float deltaT) { (void)deltaT; }
  // Writes or reads the member through an archive; nothing is kept yet.
  virtual int32_t Serialize(ParamArchive &archive) { (void)archive; return 0; }
  // The member's index in its saved array (links between saved objects use it); -1 when
  // not saved.
  int32_t _archiveIndex = -1;
  // The entity of an agent (null for a team).
  virtual Object *GetEntity() const { return nullptr; }
};
