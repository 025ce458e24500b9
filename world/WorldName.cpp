#include "world/WorldName.h"

#include "core/AppFrameFunctions.h"

#include <cstring>

namespace
{

char WorldNameBuffer[WorldNameLength + 1] = {};

} // namespace

bool SetWorldName(const char *name)
{
  size_t length = name ? strnlen(name, WorldNameLength + 1) : 0;
  if (length > WorldNameLength)
  {
    LogLine("World name %.*s... is longer than %d characters and is not used", WorldNameLength, name,
            WorldNameLength);
    WorldNameBuffer[0] = 0;
    return false;
  }
  std::memcpy(WorldNameBuffer, name ? name : "", length);
  WorldNameBuffer[length] = 0;
  return true;
}

const char *GetWorldName() { return WorldNameBuffer; }
