#include "ui/MissionFolder.h"

#include "config/ParamFile.h"
#include "core/MemFunctions.h"

namespace
{
ParamFile &Description()
{
  static NoDestroy<ParamFile> description;
  return description._value;
}

RefString &BriefingFile()
{
  static NoDestroy<RefString> file;
  return file._value;
}
} // namespace

void ForgetCurrentMissionFolder()
{
  Description().Clear();
  BriefingFile() = RefString();
}

ParamFile &GetCurrentMissionDescription() { return Description(); }

RefString GetMissionBriefingFile() { return BriefingFile(); }

void SetMissionBriefingFile(const RefString &file) { BriefingFile() = file; }
