// The lookup of a script file by the name a script or mission gives: in the current
// mission's folder, then under "scripts\".
#pragma once

#include "core/RefString.h"

// The path of the script file name (program form), or empty: a name that is not a safe
// relative content path (absolute, with a ".." part, empty) is reported as "Invalid path
// (only relative paths supported): '%s'"; a name found in neither folder as "Script %s not
// found".
RefString FindScript(const char *name);
