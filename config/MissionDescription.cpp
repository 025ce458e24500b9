#include "config/MissionDescription.h"

#include "config/ParamFile.h"

ParamFile &GetMissionDescription()
{
  // Never destroyed, like the game config: static destruction must not run config code.
  static ParamFile *description = new ParamFile();
  return *description;
}
