// The option handlers of the start-up's passes over the parameter file and the command
// line: each gets one token (start, end), compares the option name after its leading "-"
// or "/" without regard to case, and ignores what it does not know.
#pragma once

// Pass 1, before the mod folders are known: "mod=" appends its value to the mod list. Does
// not handle "profiles=", "donothing" and "maxVRAM=" yet. True when the token was an option
// of this pass.
bool ParseEarlyOption(const char *start, const char *end);
// Pass 2, before the settings file is read: "noFilePatching" stops loose files from standing
// in for bank entries. Does not handle the file argument, "cfg=", "noLauncher" and
// "skipintro" yet. True when the token was an option of this pass.
bool ParseConfigOption(const char *start, const char *end);
