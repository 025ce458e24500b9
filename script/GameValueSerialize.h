// The archive form of script values: a data object under its own class with the "type"
// header, values under "data", and arrays of values as "items" and "Item%d" classes.
#pragma once

#include "script/GameData.h"
#include "script/GameValue.h"

#include <cstdint>

class ParamArchive;

// A data object as the class key (minimum version minVersion); loading makes the object
// from its "type" through the state in the archive's params.
int32_t SerializeGameDataRef(ParamArchive &archive, const char *key, Ref<GameData> &data, int32_t minVersion);
// A value as the class key.
int32_t SerializeGameValueItem(ParamArchive &archive, const char *key, GameValue &value, int32_t minVersion);
// An array of values as the class key; an empty array writes nothing.
int32_t SerializeGameValueArray(ParamArchive &archive, const char *key, GameArrayType &array, int32_t minVersion);
