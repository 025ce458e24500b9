// The user profile of a player: where its file lies (a folder per player, named after the
// escaped player name, inside the profile folder) and its reading and writing as config text.
// Stand-in: no profile displays, and the profile path is not yet taken from "profiles=".
#pragma once

#include "core/RefString.h"

class GameDataNamespace;
class ParamFile;

// The profile file of playerName: [profileFolder\]Users\<name>\<name>.<extension>, the
// name escaped so that it cannot leave the folder (EscapeFileName); "" for an empty name.
RefString GetUserProfilePath(const char *profileFolder, const char *playerName, const char *extension);
// Reads the profile at path into config (expressions in space). True when the file exists
// on disk and reads without error; otherwise the config is left empty, named path.
bool LoadUserProfile(ParamFile &config, GameDataNamespace *space, const char *path);
// Writes config as text ("\r\n" line ends) to path, creating its folders first, through a
// temporary file renamed over the old one. A failure is logged; false then. An empty path
// writes nothing and answers false.
bool SaveUserProfile(const ParamFile &config, const char *path);
