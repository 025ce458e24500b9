// Config values turned into engine values: the font reference of a font name, which
// depends on the current language, and the world file of a world.
// Does not convert colours, vectors or sound parameters yet.
#pragma once

#include "core/RefString.h"

#include <cstdint>

// A font family name with the language it was chosen for.
struct FontId
{
  RefString _name;
  int32_t _language = 9;
};

// The font of a font name: when CfgFonts has a class named like the current language with
// an entry named like the font, that entry's text with the current language; otherwise
// the name itself with English (9).
FontId GetFont(const char *name);

class ParamEntry;

// The world file of the CfgWorlds class name: its "worldName" with the default extension
// ".wrp", found in the mod folders. A name without a class falls back to the class that
// CfgWorlds' "initWorld" names; without that either, "No world found" is logged and the
// result is empty.
RefString GetWorldFileName(const char *name);
// The world file of a world class ("worldName" as GetWorldFileName completes it).
RefString GetWorldClassFileName(const ParamEntry &worldClass);
