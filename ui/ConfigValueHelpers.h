// Config values turned into engine values: the font reference of a font name, which
// depends on the current language.
// Does not convert colours, vectors, sound parameters or world names yet.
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
