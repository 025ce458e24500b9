// The output stream to a disk file: the buffer is written out whenever it is full, on a
// seek outside it and on Close. A failed write, seek or close sets the fail flag; after
// that nothing more reaches the file.
#pragma once

#include "files/LSError.h"
#include "files/QOStream.h"

#include <cstdint>

// A file is rewritten in place here; files that must never be left half written go
// through AtomicFileUnix instead.
class QOFStream : public QOStream
{
  int _file = -1; // the descriptor, -1 when no file is open
  bool _fail = false;
  int32_t _error = LSOK; // LSError

public:
  // The longest name Open accepts.
  static constexpr int32_t MaxNameLength = 511;

  QOFStream() = default;
  // Closes the file.
  ~QOFStream() override;

  // Opens name for writing (created with the mode the umask gives, or emptied); the file server first
  // drops its read handle and cached pages of the name, so readers see the new file. A
  // name that cannot be opened (or is longer than MaxNameLength) sets fail and
  // LSUnknownError at once.
  void Open(const char *name);
  // The same, appending to an existing file.
  void OpenAppend(const char *name);
  // Writes out the rest and closes the file; a failed close sets fail (and LSUnknownError
  // when no error was set). The stream can be opened again afterwards.
  void Close() override;
  bool Fail() const override { return _fail; }
  // Writes the buffer out (the size is not used); the bytes stay dropped after a failure.
  void Flush(uint32_t size) override;
  // Moves the write position: inside the written part of the buffer only the offset
  // moves, elsewhere the buffer is written out and the file position set.
  void SeekP(uint32_t position) override;

  // The LSError code.
  int32_t GetError() const { return _error; }
  // Whether a file is open.
  bool IsOpen() const { return _file != -1; }

private:
  // Opens through the given function of the file-write interface.
  void OpenWith(const char *name, bool append);
};
