// The chosen multiplayer mission's bank as the current mission bank, mission texts made
// into texts every client can show in its own language, and the default session name.
#pragma once

#include "core/RefString.h"
#include "network/formats/NetworkDataValue.h"

// The prefix under which the current multiplayer mission's files appear, before its world.
constexpr const char *CurrentMissionBankPrefix = "mpmissions\\__cur_mp.";

// Makes bankFile (a content path without ".pbo") the current multiplayer mission bank of
// world: the banks of the previous one are unloaded and the file is opened with the prefix
// "mpmissions\__cur_mp." + world + "\", its table read at once. The prefix, or "" (with a
// log line) when the bank cannot be opened or is damaged; a failure never ends the program.
RefString OpenCurrentMissionBank(const char *bankFile, const char *world);

// Whether a mission or world name from outside may become part of a bank path: not empty
// and without "\", "/", ":" or "..".
bool IsMissionNamePlain(const char *name);

// A mission text as clients receive it: "@" and a key of the global string table gives
// {the key, kind 1}; a key of any other table gives its text in the server's language with
// kind 0 and the line "%s: string %s cannot be localized client-side - move to global
// stringtable" (owner, text); any other text stays as it is, kind 0.
LocalizedString MakeClientLocalizable(const RefString &text, const RefString &owner);

// The session name a host offers: "STR_SESSION_NAME_FORMAT" with the player's name and the
// machine's host name; the host name alone without a player name; "STR_SESSION_NAME_INIT"
// when the host name cannot be had.
RefString GetDefaultSessionName(const RefString &playerName);
