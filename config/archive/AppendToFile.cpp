#include "config/archive/AppendToFile.h"

#include "core/AppFrameFunctions.h"
#include "core/UnixPath.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

bool AppendToFile(const void *data, int32_t size, const char *path)
{
  // A cut path could name another file, so a path that does not fit is refused.
  UnixPath name(path);
  if (!name.IsUsable() || size < 0 || (size > 0 && data == nullptr))
  {
    LogLine("Cannot append %d bytes to '%s'", int(size), path ? path : "");
    return false;
  }
  int fd = open(name.Text(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0)
  {
    LogLine("Cannot open '%s' to append: %s", name.Text(), std::strerror(errno));
    return false;
  }
  const char *bytes = static_cast<const char *>(data);
  int32_t left = size;
  bool ok = true;
  while (left > 0)
  {
    ssize_t written = write(fd, bytes, size_t(left));
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
    {
      LogLine("Cannot append to '%s': %s", name.Text(), std::strerror(errno));
      ok = false;
      break;
    }
    bytes += written;
    left -= int32_t(written);
  }
  if (close(fd) != 0 && ok)
  {
    LogLine("Cannot append to '%s': %s", name.Text(), std::strerror(errno));
    ok = false;
  }
  return ok;
}
