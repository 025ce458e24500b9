// The folder of the current mission, whose string table and description the displays read,
// with the names that select it, the current campaign, battle and mission, its save folder,
// description and briefing file; script names are looked up in it first.
// Stand-in: the values are kept as they are set; no folder is searched or created yet.
#pragma once

#include "core/RefString.h"


// The current mission's folder and names.
struct CurrentMissionFolder
{
  bool _userMission = false; // the mission is a user mission
  RefString _directory;      // the mission's directory
  RefString _subdirectory;   // the missions root
  RefString _mission;        // the mission's name
  RefString _sourcePath;     // the mission's source path
  RefString _displayName;    // the mission's display name
  RefString _filenameReal;   // the real file name of the mission
  RefString _world;          // the world the mission was selected on
};
// The one keeper of the current mission.
CurrentMissionFolder &GetCurrentMissionFolder();
// Sets the mission folder (reset is for the world; the stand-in only stores).
void SetMissionDirectory(bool userMission, const char *directory, bool reset);
// The mission's directory ending with "\", in which its scripts are looked up; empty when
// no mission is selected.
RefString GetMissionScriptFolder();
// Selects a mission on a world with its names.
void SelectMissionFull(const char *world, const char *mission, const char *subdirectory, const char *sourcePath,
                       const char *displayName, bool flag);

// The names of the current campaign, battle and mission (empty when none).
RefString &CurrentCampaignName();
RefString &CurrentBattleName();
RefString &CurrentMissionName();
// Selects the campaign by name.
void SelectCampaign(const char *name);
// The folder holding a campaign's saves, ending with a backslash (stand-in: "<name>\").
RefString GetCampaignSaveFolder(const char *campaign);

// The save folder of the current mission, ending with a separator; empty means that nothing
// can be saved or loaded. Stand-in: the folder set with SetSaveDirectory.
RefString GetSaveDirectory();
void SetSaveDirectory(const char *folder);
// Deletes the saves of the current mission from its save folder: autosave, save, continue
// and save2 to save6 with their roles files, each with and without the "mp" prefix, and
// the saved weapons pool "weapons.cfg". Nothing without a save folder.
void DeleteMissionSaves();

// Selects the mission of a mission file inside a mission folder named "<mission>.<world>"
// (path ending "\mission.sqm"); false, selecting nothing, for any other path.
bool SelectMissionFromPath(const char *path);
class ParamFile;

// Forgets the current mission folder: its names, description and briefing file.
void ForgetCurrentMissionFolder();
// The current mission's "description.ext" (empty when none is loaded).
ParamFile &GetCurrentMissionDescription();
// The current mission's briefing file, or empty when it has none.
RefString GetMissionBriefingFile();
void SetMissionBriefingFile(const RefString &file);
