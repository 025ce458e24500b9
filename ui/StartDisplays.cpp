#include "ui/StartDisplays.h"

#include "core/MemFunctions.h"

StartDisplaysRecord &GetStartDisplaysRecord()
{
  static NoDestroy<StartDisplaysRecord> record;
  return record._value;
}

void OpenMissionDisplay() { GetStartDisplaysRecord()._missionDisplaysOpened++; }

void CreateDisplayAddonActions(FillAddonActionsFunction fill, const AddonActionsContent &content)
{
  StartDisplaysRecord &record = GetStartDisplaysRecord();
  record._addonActionsOpened++;
  record._addonActions = CListBox();
  if (fill)
    fill(record._addonActions, content);
}

void StartMissionFromDisplay() { GetStartDisplaysRecord()._missionsStarted++; }

void OpenWizardMission(const char *path) { GetStartDisplaysRecord()._wizardMission = RefString(path); }

void OpenMainDisplayArgument(const char *argument)
{
  GetStartDisplaysRecord()._mainDisplayArgument = RefString(argument);
}

void StartCampaign(const char *name) { GetStartDisplaysRecord()._campaignStarted = RefString(name); }

void PlayIntroCutscene(const char *worldName, bool flag)
{
  (void)flag;
  GetStartDisplaysRecord()._introWorld = RefString(worldName);
  GetStartDisplaysRecord()._introsPlayed++;
}

void ApplyUserProfile() { GetStartDisplaysRecord()._profilesApplied++; }

bool IsMissionSaveOnExitRequested() { return GetStartDisplaysRecord()._saveOnExit; }

void SetMissionSaveOnExitRequested(bool requested) { GetStartDisplaysRecord()._saveOnExit = requested; }
