#include "core/MessagePath.h"

#include <cstdio>
#include <cstring>

const char *PathForMessage(char *buffer, size_t size, const char *path, size_t room)
{
  if (!buffer || size == 0)
    return buffer;
  if (!path)
    path = "";
  if (room > size - 1)
    room = size - 1;
  size_t length = std::strlen(path);
  if (length <= room)
    std::snprintf(buffer, size, "%s", path);
  else if (room < 3)
    std::snprintf(buffer, size, "%.*s", int(room), "...");
  else
    std::snprintf(buffer, size, "...%s", path + length - (room - 3));
  return buffer;
}
