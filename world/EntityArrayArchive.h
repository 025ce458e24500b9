// The archive of an array of owned entities: a class holding "items" and one class
// "Item%d" per entity with its kind ("type"), its identifier ("oid") and its own state.
// The entity lists of the world are saved and loaded through it.
#pragma once

#include "core/RefCount.h"
#include "objects/Entity.h"

#include <cstdint>

class ParamArchive;

// Saving: writes the entities under name (an empty array writes nothing). Loading pass 1:
// makes the entities again through the archive factory, an unknown kind leaving a null
// entry; a missing class empties the array. Loading pass 2: lets the same entities read
// their links again; the item count must match. The first error is returned.
int32_t SerializeEntityArray(ParamArchive &archive, const char *name, RefArray<Entity> &array, int32_t minVersion);
