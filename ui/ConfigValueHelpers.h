// Config values turned into engine values: the font reference of a font name, which
// depends on the current language.
// Does not convert vectors, sound parameters or world names yet.
#pragma once

#include "core/Color.h"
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

// The packed colour of a config array of 3 or 4 numbers in 0..1 (red, green, blue and
// alpha, 1 when absent), each byte rounded and clamped; 0xFFFFFFFF (-1) when the entry is
// not such an array.
PackedColor GetPackedColor(const ParamEntry &entry);
