// StringtableFunctions, the string tables as the localizer of the config tree: a config text
// value beginning with "$STR" reads as the table text of its key.
#pragma once

#include "config/LocalizeStringFunctions.h"

class StringtableFunctions : public LocalizeStringFunctions
{
public:
  constexpr StringtableFunctions() = default;

  // LocalizeStringKey of key: the text from the first table that holds it, else "" with the
  // report "String %s not found".
  RefString Localize(const char *key) override;
};

// Installs StringtableFunctions as the config tree's localizer (the application does it at
// start-up, before the first config is read). Until then keys read as themselves.
void InstallStringtableFunctions();
