// The archive form of script values: a data object under its own class with the "type"
// header, values under "data", and arrays of values as "items" and "Item%d" classes.
#pragma once

#include "core/AutoArray.h"
#include "script/GameData.h"
#include "script/GameValue.h"

#include <cstdint>

class GameDataCode;
class ParamArchive;

// A data object as the class key (minimum version minVersion); loading makes the object
// from its "type" through the state in the archive's params.
int32_t SerializeGameDataRef(ParamArchive &archive, const char *key, Ref<GameData> &data, int32_t minVersion);
// A value as the class key.
int32_t SerializeGameValueItem(ParamArchive &archive, const char *key, GameValue &value, int32_t minVersion);
// An array of values as the class key; an empty array writes nothing.
int32_t SerializeGameValueArray(ParamArchive &archive, const char *key, GameArrayType &array, int32_t minVersion);
// The value stack of the virtual machine (room for 32 values inside) in the same form.
int32_t SerializeGameValueArray(ParamArchive &archive, const char *key,
                                AutoArray<GameValue, MemAllocLocal<GameValue, 32>> &array, int32_t minVersion);

// A code member of a frame: saved as a value under key; loading takes the value's data when
// it is code, else the member becomes none.
int32_t SerializeCodeRef(ParamArchive &archive, const char *key, Ref<GameDataCode> &code, int32_t minVersion);
// An array member (the array data itself) in the same way.
int32_t SerializeArrayRef(ParamArchive &archive, const char *key, Ref<GameData> &array, int32_t minVersion);
