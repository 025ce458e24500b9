#include "ui/MissionFolder.h"

namespace
{

RefString &CurrentMissionFolder()
{
  static RefString folder;
  return folder;
}

} // namespace

void ForgetCurrentMissionFolder() { CurrentMissionFolder() = RefString(); }

void SetCurrentMissionFolder(const char *folder) { CurrentMissionFolder() = RefString(folder); }

const RefString &GetCurrentMissionFolder() { return CurrentMissionFolder(); }
