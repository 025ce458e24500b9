// The two predefined string tables: common class, item and identifier names, and move
// names, each string numbered by its position, so that a string item with compression 2 or
// 3 travels as its index. Both ends hold identical tables; they are built into the program.
#pragma once

#include "config/archive/DynEnum.h"

#include <cstdint>

// The first table (443 strings), used by string compression 2.
const DynEnum &PredefinedStrings();
// The second table (218 move and crew-position names), used by string compression 3.
const DynEnum &PredefinedMoves();
// Builds both tables (once; later calls do nothing). The first use of a table builds them
// too.
void InitNetworkFormatStatics();
