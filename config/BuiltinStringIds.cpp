#include "config/BuiltinStringIds.h"

#include "config/stringtable/Stringtable.h"
#include "core/RefString.h"

int32_t BuiltinStringIds[IDS_COUNT];

const char *const BuiltinStringKeys[IDS_COUNT] = {
#define VEXA_BUILTIN_STRING_KEY(name) "STR_" #name,
    VEXA_BUILTIN_STRING_KEYS(VEXA_BUILTIN_STRING_KEY)
#undef VEXA_BUILTIN_STRING_KEY
};

void RegisterBuiltinStringIds()
{
  for (int32_t i = 0; i < IDS_COUNT; i++)
  {
    RefString key(BuiltinStringKeys[i]);
    BuiltinStringIds[i] = RegisterString(key);
  }
}
