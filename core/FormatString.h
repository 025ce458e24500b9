// printf-style formatting into a new RefString, and the short text of a byte count.
// Formats are always the program's own literals, never text from content or players.
#pragma once

#include "core/RefString.h"

#include <cstdint>

// The formatted text, cut to 1022 characters; an empty text gives the null handle.
RefString FormatString(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The decimal text of value.
RefString FormatInt(int32_t value);
// A byte count in B, KB, MB or GB (units of 1024) with one decimal below 9.5 units and none
// from there on, so a value never prints as 1000 of a unit: 999 B, 1.0 KB, 10 KB, 1.0 MB.
RefString FormatByteSize(uint32_t bytes);
// The same for 64-bit counts, with whole GB from 9.5 GB on; the count is rounded to single
// precision first (before the unit is chosen).
RefString FormatByteSize64(uint64_t bytes);
