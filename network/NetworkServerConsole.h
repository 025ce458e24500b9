// The server's fixed name tables (debug outputs, respawn modes, server states, event
// scripts of the server config) and the word splitter of the administrator's commands.
#pragma once

#include "config/archive/EnumName.h"
#include "core/RefString.h"

// Each table ends with a row of value -1 and an empty name; made on first use.
// Debug outputs: 0 "TotalSent", 1 "UserSent", 2 "Console", 3 "UserInfo", 4 "UserQueue".
const EnumName *GetDebugOutputNames();
// Respawn modes: 0 "NONE", 1 "BIRD", 2 "INSTANT", 3 "BASE", 4 "GROUP", 5 "SIDE".
const EnumName *GetRespawnModeNames();
// Server states: 0 "NONE" to 9 "MISSION ABORTED".
const EnumName *GetServerStateNames();
// Event scripts of the server config, by index into the server's event-script texts.
const EnumName *GetServerEventScriptNames();

// Returns text up to its first blank and replaces text by what follows that blank (null
// when nothing follows); a text without a blank is returned whole and text becomes null.
RefString SplitFirstWord(RefString &text);
