// The output stream of the bank writer: a file written beside its final name and renamed
// into place when whole, with a SHA-1 of the bytes as they are written out, so the digest
// of a bank is known without reading the file back.
#pragma once

#include "core/AtomicFileUnix.h"
#include "files/HashCalculator.h"
#include "files/QOStream.h"

#include <cstdint>

// What a bank writer asks of its stream.
class IBankChecker
{
public:
  virtual ~IBankChecker() = default;
  // Writes out what is buffered without hashing it, stores mode and starts a new digest
  // of the bytes written from here on.
  virtual void StartHash(uint8_t mode) = 0;
};

// Bytes go to a temporary file beside the target; Commit renames it over the target only
// when every write succeeded. Meant for writing in order: a seek back would leave bytes
// in the digest that are no longer in the file.
class QOFStreamChecked : public QOStream, public IBankChecker
{
public:
  QOFStreamChecked() = default;
  // Discards an uncommitted file.
  ~QOFStreamChecked() override;

  // Starts the file named by path (program form); false (and Fail) when it cannot be
  // created.
  bool Open(const char *path);
  // Writes out the rest and renames the file over the target; false when anything failed,
  // leaving the target as it was. The file server is told to forget the old file.
  bool Commit();
  // Hashes the buffered bytes (unless StartHash is writing them out) and writes them.
  void Flush(uint32_t size) override;
  // Moves the write position (see the class comment).
  void SeekP(uint32_t position) override;
  // Whether any write failed or no file is open.
  bool Fail() const override { return _fail; }

  void StartHash(uint8_t mode) override;

  // The digest so far: Finish of the calculator (see HashCalculator::Finish).
  bool FinishHash(AutoArray<uint8_t> &digest) { return _hash.Finish(digest); }
  // The mode stored by StartHash.
  uint8_t GetMode() const { return _mode; }

private:
  // Writes the buffer to the file, hashing it first when hash is set.
  void WriteOut(bool hash);

  AtomicFileUnix _file;
  char _target[UnixPath::MaxLength + 1] = {}; // the path as given, for the file server
  HashCalculator _hash;
  uint8_t _mode = 0;
  bool _fail = true; // until opened
};
