#include "landscape/ObjectId.h"

#include "landscape/Landscape.h"

#include <cstdio>

void ObjectIdText(int32_t id, char *buffer, int32_t size)
{
  if (size <= 0)
    return;
  if (id == 0)
    buffer[0] = 0;
  else if (IsStaticObjectId(id))
    std::snprintf(buffer, size_t(size), "Obj-%d,%d:%d", int(StaticObjectIdX(id)), int(StaticObjectIdZ(id)),
                  int(StaticObjectIdIndex(id)));
  else
    std::snprintf(buffer, size_t(size), "Veh-%d", int((id & 0x7fffffff) - 1));
}

ObjectIdAutoDestroy::ObjectIdAutoDestroy(int32_t id) : ObjectIdAutoDestroy(id, GLandscape) {}

ObjectIdAutoDestroy::ObjectIdAutoDestroy(int32_t id, Landscape *landscape) : _id(id)
{
  if (id != 0 && landscape)
    landscape->LinkObjectIdHolder(this);
}
