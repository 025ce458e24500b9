#include "config/BuiltinStringIds.h"

#include "config/stringtable/Stringtable.h"

int32_t IdsDsServerFinished = -1;
int32_t IdsDamagedDisc = -1;
int32_t IdsCreateServer = -1;

namespace
{

struct BuiltinStringId
{
  int32_t *_id;
  const char *_key;
};

const BuiltinStringId BuiltinStringTable[] = {
    {&IdsCreateServer, "STR_CREATE_SERVER"},
    {&IdsDamagedDisc, "STR_DAMAGED_DISC"},
    {&IdsDsServerFinished, "STR_DS_SERVER_FINISHED"},
};

} // namespace

void RegisterBuiltinStringIds()
{
  for (const BuiltinStringId &entry : BuiltinStringTable)
    *entry._id = RegisterString(RefString(entry._key));
}

RefString LocalizeBuiltinString(int32_t id) { return id >= 0 ? LocalizeStringId(id) : RefString(); }
