// The addon registry: the addons declared by the CfgPatches classes of the addon configs,
// with the folders they came from, and the version numbers addons require.
// Does not load, register, order or merge addon configs yet; only version numbers are read.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"

#include <cstdint>

// The program's own version as a version number ("1.10").
constexpr int32_t AppVersionNumber = 1100;

// A version text as a number: the digits before the first point times 1000, plus up to
// three digits after it weighted 100, 10 and 1; the first other character ends the number
// ("1.10" 1100, "1.5" 1500, "2" 2000, "1.0559" 1055). Saturates instead of overflowing.
int32_t ParseVersionNumber(const char *text);

// Appends, for every registered addon, its name, " in " and the name of the bank that
// brought it (the crash report's addon list). No addon is registered yet: appends nothing.
void CollectAddonReportItems(AutoArray<RefString> &items);
