#include "ui/FindScript.h"

#include "core/AppFrameFunctions.h"
#include "core/UnixPath.h"
#include "files/BankList.h"
#include "ui/MissionFolder.h"

RefString FindScript(const char *name)
{
  // A name from a mission may not leave the mission's folders.
  if (!name || !IsSafeContentPath(name))
  {
    ReportLine("Invalid path (only relative paths supported): '%s'", name ? name : "");
    return RefString();
  }
  RefString mission = GetMissionScriptFolder();
  if (mission.GetLength() > 0)
  {
    RefString path = mission + name;
    if (FileExists(path.Text()))
      return path;
  }
  RefString path = RefString("scripts\\") + name;
  if (FileExists(path.Text()))
    return path;
  ReportLine("Script %s not found", name);
  return RefString();
}
