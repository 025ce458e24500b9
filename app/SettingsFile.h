// The settings file ("Vexa2.cfg" or the option "cfg="): language, adapter, resolution, 3D
// performance and the network limits of the server; read once at start-up (a fresh file
// is written when there is none), parsed again by other readers, and written back at
// shut-down through a temporary file.
#pragma once

#include "core/RefString.h"

#include <cstdint>

class ParamFile;

// The values of the settings file that the application keeps.
struct ServerSettings
{
  int32_t _adapter = -1;     // "adapter": stored, nothing reads it
  int32_t _screenWidth = 800; // "Resolution_W", pixels
  int32_t _screenHeight = 600; // "Resolution_H", pixels
  int32_t _colorDepth = 32;  // "Resolution_Bpp", bits per pixel
  bool _demo = false;        // "demo"
};

// The values read so far.
const ServerSettings &GetServerSettings();

// Sets the view options, screen size and colour depth to their start values; without a
// settings file writes a fresh one ("language", "adapter", "3D_Performance",
// "Resolution_Bpp"), else reads its keys into the settings, the global options record and
// the network limits (a network limit that is not positive is refused with a warning);
// finally raises the 3D performance to at least 3000. True.
bool LoadServerSettings();
// Parses the settings file as config text into file, with the global game-data namespace
// for expressions; nothing for an empty name. The parser's result (0 when read); file is
// left empty when the file does not read whole.
int32_t ParseSettingsFile(ParamFile &file);
// Creates the folders of the settings file's path and writes settings to it as config
// text (lines ending in "\r\n") through a temporary file renamed over the old one; a
// failure is logged with the file name and leaves the old file as it was. True when written.
bool SaveSettingsFile(const ParamFile &settings);
// Writes the key "Windowed" back to the settings file (the shut-down, when the option
// "window" was not given). The file is rewritten only when the value changes and the file
// reads whole, so the operator's file (and its comments) stays as it is otherwise.
void SaveWindowedSetting(bool windowed);
// The language name as the string tables know it: the name unchanged.
RefString MapLanguageName(const char *name);

// The screen size: the option "x=" / "y=" when given, else the settings file's value.
int32_t GetScreenWidth();
int32_t GetScreenHeight();
