#include "world/Location.h"

#include "config/archive/ParamArchive.h"

int32_t Location::Serialize(ParamArchive &archive)
{
  if (int32_t result = archive.SerializeStringDefCStr("name", _name, 1, ""))
    return result;
  if (int32_t result = archive.SerializeStringDefCStr("type", _type, 1, ""))
    return result;
  return archive.SerializePointDef("position", _position, 1, Vector3P(0, 0, 0));
}
