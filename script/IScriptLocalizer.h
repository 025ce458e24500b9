// The string-table lookup the scripting language asks for its localized texts (error texts
// "STR_EVAL_...", display names of types). The application installs the string tables'
// lookup here; without one, a key reads as itself.
#pragma once

#include "core/RefString.h"

// Gives the text of a string-table key.
class IScriptLocalizer
{
public:
  virtual ~IScriptLocalizer() = default;
  // The text of key in the current language; the key itself, or the empty text, when no
  // table holds it (as the tables decide).
  virtual RefString Localize(const char *key) = 0;
};

// Installs the lookup (null restores the default, which answers the key itself); returns
// the one installed before.
IScriptLocalizer *SetScriptLocalizer(IScriptLocalizer *localizer);

// The text of key through the installed lookup.
RefString LocalizeScriptText(const char *key);
