// The string localizer that config text values beginning with "$STR" read through. The base
// class is neutral (a key reads as itself); the string tables install their own service.
#pragma once

#include "core/RefString.h"

// The localizer service.
class LocalizeStringFunctions
{
public:
  constexpr LocalizeStringFunctions() = default;
  virtual ~LocalizeStringFunctions() = default;

  // The text for a string-table key (the stored text without its leading "$"). The default
  // gives a copy of the key ("" for none).
  virtual RefString Localize(const char *key);
};

// The installed localizer; never null.
extern LocalizeStringFunctions *GlobalLocalizeStringFunctions;
// Installs a localizer (null restores the neutral one); returns the one installed before.
LocalizeStringFunctions *SetLocalizeStringFunctions(LocalizeStringFunctions *functions);
