#include "ui/MissionFolder.h"

#include "app/ProductInfo.h"
#include "core/MemFunctions.h"
#include "core/StringFunctions.h"
#include "files/FileOnDisk.h"

#include <cstring>

namespace
{
struct MissionState
{
  CurrentMissionFolder _folder;
  RefString _campaign;
  RefString _battle;
  RefString _mission;
  RefString _saveDirectory;
};

MissionState &State()
{
  static NoDestroy<MissionState> state;
  return state._value;
}
} // namespace

CurrentMissionFolder &GetCurrentMissionFolder() { return State()._folder; }

RefString GetMissionScriptFolder()
{
  const RefString &directory = State()._folder._directory;
  int32_t length = directory.GetLength();
  if (length == 0 || directory.Text()[length - 1] == '\\')
    return directory;
  return directory + "\\";
}

void SetMissionDirectory(bool userMission, const char *directory, bool reset)
{
  (void)reset;
  State()._folder._userMission = userMission;
  State()._folder._directory = RefString(directory);
}

void SelectMissionFull(const char *world, const char *mission, const char *subdirectory, const char *sourcePath,
                       const char *displayName, bool flag)
{
  (void)flag;
  CurrentMissionFolder &folder = State()._folder;
  folder._world = RefString(world);
  folder._mission = RefString(mission);
  folder._subdirectory = RefString(subdirectory);
  folder._sourcePath = RefString(sourcePath);
  folder._displayName = RefString(displayName);
}

RefString &CurrentCampaignName() { return State()._campaign; }
RefString &CurrentBattleName() { return State()._battle; }
RefString &CurrentMissionName() { return State()._mission; }

void SelectCampaign(const char *name) { State()._campaign = RefString(name); }

RefString GetCampaignSaveFolder(const char *campaign)
{
  if (!campaign || !campaign[0])
    return RefString();
  RefString folder(campaign);
  return folder + "\\";
}

RefString GetSaveDirectory() { return State()._saveDirectory; }

void SetSaveDirectory(const char *folder) { State()._saveDirectory = RefString(folder); }

void DeleteMissionSaves()
{
  RefString folder = GetSaveDirectory();
  if (folder.IsEmpty())
    return;
  static const char *const Prefixes[] = {"autosave.", "save.",  "continue.", "save2.",
                                         "save3.",    "save4.", "save5.",    "save6."};
  RefString extension = GetExtensionSave();
  for (const char *prefix : Prefixes)
    for (const char *mp : {"", "mp"})
    {
      DeleteFileIfExists((folder + mp + prefix + extension).Text());
      DeleteFileIfExists((folder + mp + prefix + "roles." + extension).Text());
    }
  DeleteFileIfExists((folder + "weapons.cfg").Text());
}

bool SelectMissionFromPath(const char *path)
{
  if (!path)
    return false;
  static const char File[] = "\\mission.sqm";
  size_t length = std::strlen(path);
  size_t fileLength = sizeof(File) - 1;
  if (length <= fileLength || StrICmp(path + length - fileLength, File) != 0)
    return false;
  RefString folder = RefString::FromChars(path, int32_t(length - fileLength));
  const char *slash = std::strrchr(folder.Text(), '\\');
  const char *name = slash ? slash + 1 : folder.Text();
  const char *dot = std::strrchr(name, '.');
  if (!dot || dot == name || !dot[1])
    return false;
  RefString mission = RefString::FromChars(name, int32_t(dot - name));
  RefString subdirectory = RefString::FromChars(folder.Text(), int32_t(name - folder.Text()));
  SetMissionDirectory(false, folder.Text(), false);
  SelectMissionFull(dot + 1, mission.Text(), subdirectory.Text(), path, mission.Text(), false);
  return true;
}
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
  State()._folder = CurrentMissionFolder();
  Description().Clear();
  BriefingFile() = RefString();
}

ParamFile &GetCurrentMissionDescription() { return Description(); }

RefString GetMissionBriefingFile() { return BriefingFile(); }

void SetMissionBriefingFile(const RefString &file) { BriefingFile() = file; }
