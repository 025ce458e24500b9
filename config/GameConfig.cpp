#include "config/GameConfig.h"

#include "config/ParamFile.h"
#include "core/MemFunctions.h"

namespace
{

// Built on first use and never destroyed: config lookups may come late in the exit.
ParamFile *TheGameConfig = nullptr;

} // namespace

ParamFile &GetGameConfig()
{
  if (!TheGameConfig)
    TheGameConfig = new ParamFile();
  return *TheGameConfig;
}

void ClearGlobalConfigs()
{
  if (TheGameConfig)
    TheGameConfig->Clear();
}
