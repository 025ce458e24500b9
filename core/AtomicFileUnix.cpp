#include "core/AtomicFileUnix.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

AtomicFileUnix::~AtomicFileUnix() { Discard(); }

bool AtomicFileUnix::Open(const char *path)
{
  Discard();
  UnixPath final(path);
  if (!final.IsUsable())
    return false;
  std::memcpy(_final, final.Text(), std::strlen(final.Text()) + 1);
  // mkstemp fills the six X with a unique suffix and creates the file with mode 0600.
  std::snprintf(_temp, sizeof _temp, "%s.tmpXXXXXX", _final);
  _descriptor = mkstemp(_temp);
  if (_descriptor < 0)
  {
    _temp[0] = 0;
    return false;
  }
  _failed = false;
  return true;
}

bool AtomicFileUnix::Write(const void *data, size_t size)
{
  if (_descriptor < 0)
    return false;
  const char *bytes = static_cast<const char *>(data);
  while (size > 0 && !_failed)
  {
    ssize_t written = write(_descriptor, bytes, size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
    {
      _failed = true;
      break;
    }
    bytes += written;
    size -= size_t(written);
  }
  return !_failed;
}

bool AtomicFileUnix::Commit()
{
  if (_descriptor < 0)
    return false;
  bool ok = !_failed && fsync(_descriptor) == 0;
  ok = close(_descriptor) == 0 && ok;
  _descriptor = -1;
  if (ok && std::rename(_temp, _final) == 0)
  {
    _temp[0] = 0;
    return true;
  }
  Discard();
  return false;
}

void AtomicFileUnix::Discard()
{
  if (_descriptor >= 0)
  {
    close(_descriptor);
    _descriptor = -1;
  }
  if (_temp[0])
  {
    unlink(_temp);
    _temp[0] = 0;
  }
  _failed = false;
}
