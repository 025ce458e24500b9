#include "app/SettingsFile.h"

bool LoadServerSettings() { return true; }

void ParseSettingsFile(ParamFile &) {}

void SaveWindowedSetting(bool) {}
