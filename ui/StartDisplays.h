// What the world hands to the displays when a game starts, loads or ends: the mission
// display and its save-on-exit request, the addon actions display with its list, and the
// hand-overs to the main display (wizard missions, arguments, campaigns, the intro).
// Stand-in: no display is built; each hand-over is recorded for the caller to inspect.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"
#include "ui/CListBox.h"

#include <cstdint>

// The content of a bank given to the addon actions display.
struct AddonActionsContent
{
  bool _install = false;            // the bank is new: the installation rows come first
  AutoArray<RefString> _missions;   // mission folders
  AutoArray<RefString> _vehicles;   // vehicle class names
  AutoArray<RefString> _weapons;    // weapon class names
};

// The routine that fills the addon actions list.
using FillAddonActionsFunction = void (*)(CListBox &list, const AddonActionsContent &content);

// The hand-overs, in the order they were asked for.
struct StartDisplaysRecord
{
  int32_t _missionDisplaysOpened = 0; // OpenMissionDisplay calls
  int32_t _addonActionsOpened = 0;    // DisplayAddonActions created
  CListBox _addonActions;             // the list of the last addon actions display
  RefString _wizardMission;           // last OpenWizardMission path
  RefString _mainDisplayArgument;     // last OpenMainDisplayArgument argument
  RefString _campaignStarted;         // last StartCampaign name
  RefString _introWorld;              // last PlayIntroCutscene world
  int32_t _introsPlayed = 0;          // PlayIntroCutscene calls
  int32_t _missionsStarted = 0;       // StartMissionFromDisplay calls
  int32_t _profilesApplied = 0;       // ApplyUserProfile calls
  bool _saveOnExit = false;           // the mission display asks for a save on exit
};
// The record (tests read and reset it).
StartDisplaysRecord &GetStartDisplaysRecord();

// Opens the mission display over the current display.
void OpenMissionDisplay();
// Creates the addon actions display over the current display; its list is filled by fill.
void CreateDisplayAddonActions(FillAddonActionsFunction fill, const AddonActionsContent &content);
// Switches to the current world and starts the selected mission from the current display.
void StartMissionFromDisplay();
// Hands a wizard mission file to the main display.
void OpenWizardMission(const char *path);
// Hands a file argument that is no file to the main display.
void OpenMainDisplayArgument(const char *argument);
// Starts a campaign with its first battle and mission.
void StartCampaign(const char *name);
// Plays an intro cutscene of the world.
void PlayIntroCutscene(const char *worldName, bool flag);
// Applies the current user profile.
void ApplyUserProfile();
// Whether the mission display asks for a save when the program ends and none was made.
bool IsMissionSaveOnExitRequested();
// The mission display's request (a display sets it; the save clears it).
void SetMissionSaveOnExitRequested(bool requested);
