#include "core/AtomicFileUnix.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

AtomicFileUnix::~AtomicFileUnix() { Discard(); }

bool AtomicFileUnix::Open(const char *path)
{
  Discard();
  UnixPath final(path);
  if (!final.IsUsable())
    return false;
  std::memcpy(_final, final.Text(), std::strlen(final.Text()) + 1);
  // The temporary file gets a new name of its own (O_EXCL) and the mode the user's umask
  // gives a new file, so that the renamed file has the mode a file written in place would
  // have. mkstemp is not used: it always creates the file with mode 0600.
  static std::atomic<uint32_t> counter{0};
  for (int attempt = 0; attempt < 100; attempt++)
  {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    uint32_t unique = uint32_t(now.tv_nsec) ^ (counter.fetch_add(1) * 2654435761u) ^ uint32_t(getpid()) << 16;
    std::snprintf(_temp, sizeof _temp, "%s.tmp%08x", _final, unique);
    do
      _descriptor = open(_temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    while (_descriptor < 0 && errno == EINTR);
    if (_descriptor >= 0)
    {
      _failed = false;
      return true;
    }
    if (errno != EEXIST)
      break;
  }
  _temp[0] = 0;
  return false;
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
