// The settings file ("Vexa2.cfg" or the option "cfg="): language, adapter, resolution, 3D
// performance and the network limits of the server; read at start-up, written back at
// shut-down.
// Stand-in: nothing is read or written yet.
#pragma once

class ParamFile;

// Reads the settings file into the process-wide settings (writes a fresh file when there
// is none); true.
bool LoadServerSettings();
// Parses the settings file as config text into file; nothing for an empty name.
void ParseSettingsFile(ParamFile &file);
// Writes the key "Windowed" with the windowed switch back to the settings file (the
// shut-down, when the option "window" was not given).
void SaveWindowedSetting(bool windowed);
