// The string tables as the script state's localizer (error texts "STR_EVAL_...", type names).
#pragma once

#include "script/IScriptLocalizer.h"

class StringtableScriptLocalizer : public IScriptLocalizer
{
public:
  // The text from the first string table that holds key, else "" with the report
  // "String %s not found".
  RefString Localize(const char *key) override;
};

// Installs the string tables as the script state's localizer (the application does it at
// start-up). Until then keys read as themselves.
void InstallStringtableScriptLocalizer();
