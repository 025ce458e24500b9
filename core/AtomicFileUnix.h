// Rewriting a file so that a crash or a failed write never leaves half a file: the data
// goes to a temporary file in the same folder, which replaces the old file by a rename
// only once every write, the flush to disk and the close have succeeded.
#pragma once

#include "core/UnixPath.h"

#include <cstddef>

// One file being written. Open, Write (or write to Descriptor yourself), then Commit;
// anything not committed is removed when the object is discarded or destroyed.
class AtomicFileUnix
{
public:
  AtomicFileUnix() = default;
  AtomicFileUnix(const AtomicFileUnix &) = delete;
  AtomicFileUnix &operator=(const AtomicFileUnix &) = delete;
  // Discards an uncommitted file.
  ~AtomicFileUnix();

  // Starts writing the file named by path (program form; converted like every path):
  // creates a temporary file beside it, with the mode the umask gives a new file (0644
  // under umask 022). False when the path is refused or
  // the temporary file cannot be created. Discards a file opened before.
  bool Open(const char *path);
  // The temporary file's descriptor, -1 when none is open.
  int Descriptor() const { return _descriptor; }
  // Writes all size bytes; false (and the file will not be committed) when any fails.
  bool Write(const void *data, size_t size);
  // Marks the file as failed, for a caller that wrote to Descriptor itself and saw an error.
  void SetFailed() { _failed = true; }
  // Flushes the file to disk, closes it and renames it over the destination. False when
  // nothing is open, a write failed, or any of these steps fails; the temporary file is
  // then removed and the destination is left as it was.
  bool Commit();
  // Closes and removes the temporary file, if any.
  void Discard();

private:
  char _final[UnixPath::MaxLength + 1] = {}; // converted destination path
  char _temp[UnixPath::MaxLength + 16] = {}; // the temporary file beside it
  int _descriptor = -1;                      // open temporary file, -1 when none
  bool _failed = false;                      // a write failed; Commit refuses
};
