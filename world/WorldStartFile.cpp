// The interactive start: the file argument opened by its kind (saved game, profile, wizard
// mission, addon bank, mission folder), else the intro or the first campaign.
#include "world/World.h"

#include "app/CheckAddonContext.h"
#include "app/CommandLine.h"
#include "app/ProductInfo.h"
#include "app/UserData.h"
#include "config/GameConfig.h"
#include "config/ParamEntry.h"
#include "config/ParamFile.h"
#include "core/StringFunctions.h"
#include "core/UnixPath.h"
#include "files/BankList.h"
#include "files/FileOnDisk.h"
#include "files/QFBank.h"
#include "ui/MissionFolder.h"
#include "ui/StartDisplays.h"

#include <cstring>
#include <sys/stat.h>

namespace
{

// The file name part of a path: after the last backslash, or after a drive "X:".
const char *NameAfterBackslashOrDrive(const char *path)
{
  const char *slash = std::strrchr(path, '\\');
  if (slash)
    return slash + 1;
  return path[0] && path[1] == ':' ? path + 2 : path;
}

// The extension of a file name: the text after its last dot, "" without one.
const char *ExtensionOf(const char *fileName)
{
  const char *dot = std::strrchr(fileName, '.');
  return dot ? dot + 1 : "";
}

// Whether the content path names a file (in a bank or on disk), not a folder.
bool IsExistingFile(const char *path)
{
  if (!FileExists(path))
    return false;
  if (FindBank(path))
    return true;
  UnixPath disk(path);
  struct stat info;
  return disk.IsUsable() && stat(disk.Text(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// The open bank whose prefix is name (ASCII case ignored, the final backslash optional).
QFBank *FindOpenBank(const RefString &name)
{
  RefString withSlash = name;
  if (name.GetLength() > 0 && name.Text()[name.GetLength() - 1] != '\\')
    withSlash = name + "\\";
  for (int32_t i = 0; i < GBankList.Size(); i++)
  {
    QFBank *bank = GBankList[i];
    if (bank && (StrICmp(bank->GetPrefix().Text(), name.Text()) == 0 ||
                 StrICmp(bank->GetPrefix().Text(), withSlash.Text()) == 0))
      return bank;
  }
  return nullptr;
}

// Reads the config of a bank folder: "config.cpp" as text, else "config.bin" binarized.
bool LoadFolderConfig(ParamFile &config, const RefString &folder)
{
  RefString text = folder + "config.cpp";
  if (FileExists(text.Text()))
    return config.Parse(text.Text()) == 0;
  RefString binary = folder + "config.bin";
  return FileExists(binary.Text()) && config.ParseBin(binary.Text());
}

// Adds the missions, vehicles and weapons a bank folder's config offers.
void CollectConfigContent(const ParamFile &config, AddonActionsContent &content)
{
  ParamEntryHandle missions = config.FindEntry("CfgMissions");
  ParamEntryHandle list = missions && missions->IsClass() ? missions->FindEntry("Missions") : ParamEntryHandle();
  if (list && list->IsClass())
    World::LoadMissionDescription(content._missions, *list);
  ParamEntryHandle vehicles = config.FindEntry("CfgVehicles");
  if (vehicles && vehicles->IsClass())
    for (int32_t i = 0; i < vehicles->GetEntryCount(); i++)
    {
      ParamEntryHandle cls = vehicles->GetEntry(i);
      if (!cls || !cls->IsClass())
        continue;
      ParamEntryHandle scope = cls->FindEntry("scope");
      if (scope && scope->GetInt() == 2)
        content._vehicles.Add(RefString(cls->GetName()));
    }
  ParamEntryHandle weapons = config.FindEntry("CfgWeapons");
  if (weapons && weapons->IsClass())
    for (int32_t i = 0; i < weapons->GetEntryCount(); i++)
    {
      ParamEntryHandle cls = weapons->GetEntry(i);
      if (!cls || !cls->IsClass())
        continue;
      ParamEntryHandle scope = cls->FindEntry("scope");
      ParamEntryHandle simulation = cls->FindEntry("simulation");
      ParamEntryHandle type = cls->FindEntry("type");
      if (scope && scope->GetInt() == 2 && simulation && StrICmp(simulation->GetValue().Text(), "weapon") == 0 &&
          type && (type->GetInt() & 7) != 0)
        content._weapons.Add(RefString(cls->GetName()));
    }
}

// Collects the content of an open bank: every folder that holds a config.
void CollectBankContent(QFBank &bank, AddonActionsContent &content)
{
  AutoArray<RefString> folders;
  Ref<CheckAddonContext> context = new CheckAddonContext(&folders);
  ScanBankContent(&bank, context.GetRef());
  for (const RefString &folder : folders)
  {
    ParamFile config;
    if (LoadFolderConfig(config, folder))
      CollectConfigContent(config, content);
  }
}

} // namespace

void World::StartMissionOrCampaign(const char *worldName)
{
  CurrentBattleName() = RefString();
  CurrentMissionName() = RefString();
  const char *argument = GetOptions()._fileArgument;
  RefString missionFile;
  if (argument[0] && IsExistingFile(argument))
  {
    const char *fileName = NameAfterBackslashOrDrive(argument);
    const char *extension = ExtensionOf(fileName);
    if (StrICmp(extension, GetExtensionSave().Text()) == 0)
    {
      LoadFromFile(argument, false);
      OpenMissionDisplay();
      return;
    }
    if (StrICmp(extension, GetExtensionProfile().Text()) == 0)
    {
      // The profile's file name is the player's name, escaped.
      const char *slash = std::strrchr(argument, '\\');
      const char *dot = std::strrchr(argument, '.');
      if (slash && dot && dot > slash)
      {
        RefString escaped = RefString::FromChars(slash + 1, int32_t(dot - slash - 1));
        SetPlayerName(DecodeFileName(escaped.Text()));
      }
      ApplyUserProfile();
    }
    else if (StrICmp(extension, GetExtensionWizardMission().Text()) == 0)
    {
      OpenWizardMission(argument);
      return;
    }
    else if (StrICmp(extension, "sqm") != 0)
    {
      const ArgumentBank &opened = GetArgumentBank();
      if (opened._name.GetLength() > 0)
      {
        if (opened._isMission)
        {
          DoAddonAction(1, opened._name.Text());
          return;
        }
        if (QFBank *bank = FindOpenBank(opened._name))
        {
          AddonActionsContent content;
          content._install = !opened._wasOpen;
          CollectBankContent(*bank, content);
          int32_t missions = content._missions.Size();
          int32_t vehicles = content._vehicles.Size();
          int32_t weapons = content._weapons.Size();
          if (content._install)
            CreateDisplayAddonActions(FillAddonActions, content);
          else if (missions == 1)
          {
            DoAddonAction(1, content._missions[0].Text());
            return;
          }
          else if (missions == 0 && vehicles == 1)
          {
            DoAddonAction(2, content._vehicles[0].Text());
            return;
          }
          else if (missions == 0 && vehicles == 0 && weapons == 1)
          {
            DoAddonAction(3, content._weapons[0].Text());
            return;
          }
          else if (missions + vehicles + weapons > 0)
            CreateDisplayAddonActions(FillAddonActions, content);
        }
      }
    }
    else
      missionFile = RefString(argument);
  }
  else if (argument[0])
  {
    RefString path = RefString(argument) + "\\mission.sqm";
    if (!FileExistsOnDisk(path.Text()))
    {
      OpenMainDisplayArgument(argument);
      return;
    }
    missionFile = path;
  }
  if (missionFile.GetLength() > 0 && SelectMissionFromPath(missionFile.Text()))
  {
    SwitchLandscape(GetCurrentMissionFolder()._world.Text());
    StartMissionFromDisplay();
    return;
  }

  RefString firstCampaign;
  ParamEntryHandle intro = GetGameConfig().FindEntry("CfgIntro");
  ParamEntryHandle campaign = intro && intro->IsClass() ? intro->FindEntry("firstCampaign") : ParamEntryHandle();
  if (campaign)
    firstCampaign = campaign->GetValue();
  bool played = true;
  if (firstCampaign.GetLength() > 0)
  {
    RefString progress = GetCampaignSaveFolder(firstCampaign.Text()) + "campaign.sqc";
    played = FileExistsOnDisk(progress.Text());
  }
  if (played)
    PlayIntroCutscene(worldName, false);
  else
    StartCampaign(firstCampaign.Text());
}
