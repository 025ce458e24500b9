// The key scanner: the first value of a key in a config text, found without parsing the
// whole text (a mission file too big or too broken to load still shows its name).
#pragma once

#include "core/RefString.h"

#include <cstddef>

// The value of the first "key = value;" whose key equals key (ASCII case ignored) at the
// start of a statement: a quoted value without its quotes ("" inside gives one quote), or
// the bare text up to ";" or the line end, trimmed. "" when the key is not found.
RefString FindKeyInText(const char *text, size_t size, const char *key);
