// Config values turned into engine values: the font reference of a font name, which
// depends on the current language, packed colours, the world file of a world and the sound
// parameters of a sound array.
// Does not convert vectors yet.
#pragma once

#include "core/Color.h"
#include "core/RefString.h"

#include <cstdint>

class ParamEntry;
struct SoundPars;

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

// The world file of the CfgWorlds class name: its "worldName" with the default extension
// ".wrp", found in the mod folders. A name without a class falls back to the class that
// CfgWorlds' "initWorld" names; without that either, "No world found" is logged and the
// result is empty.
RefString GetWorldFileName(const char *name);
// The world file of a world class ("worldName" as GetWorldFileName completes it).
RefString GetWorldClassFileName(const ParamEntry &worldClass);
// The packed colour of a config array of 3 or 4 numbers in 0..1 (red, green, blue and
// alpha, 1 when absent), each byte rounded and clamped; 0xFFFFFFFF (-1) when the entry is
// not such an array.
PackedColor GetPackedColor(const ParamEntry &entry);

// The sound parameters of a config array: file name = item 0, volume = item 1, frequency =
// item 2; with a fourth item the distance is item 3 and the volume item 3 x 0.001, without
// it the distance is volume x 1000. An entry with fewer than 3 items leaves pars as it was
// apart from the name (an error entry reads as an empty array).
void GetSoundPars(SoundPars &pars, const ParamEntry &entry);
