// The built-in string identifiers: the program's own texts referred to by number, each the
// id of a key of the "Global" string table, registered once at start-up after the string
// tables are loaded.
// Stand-in: only the keys the start-up and shut-down use are in the table yet.
#pragma once

#include "core/RefString.h"

#include <cstdint>

// Ids of the built-in keys; -1 until registered (or when no "Global" table exists).
extern int32_t IdsDsServerFinished; // "STR_DS_SERVER_FINISHED"
extern int32_t IdsDamagedDisc;      // "STR_DAMAGED_DISC"
extern int32_t IdsCreateServer;     // "STR_CREATE_SERVER"

// Registers every key of the table with the "Global" string table and stores the ids.
void RegisterBuiltinStringIds();
// The text of a built-in id; empty for an id that was never registered.
RefString LocalizeBuiltinString(int32_t id);
