// The incremental check of an open bank against the SHA-1 stored in its trailer: a few
// blocks per frame, only those the file server already holds, so a large bank never
// stalls a frame. The world owns one check at a time.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"
#include "files/HashWrapper.h"

#include <cstdint>

// The outcome of a finished check.
enum BankCheckResult
{
  BankCheckPassed,     // the digest of the bank equals the stored one
  BankCheckFailed,     // it differs, is missing, or the bank could not be read
  BankCheckNotChecked, // the bank left the bank list (or never was in it): nothing checked
};

class BankHashCheck
{
public:
  // Bytes of one block.
  static constexpr int64_t BlockSize = 4096;
  // File-server priority of the blocks (a background request).
  static constexpr int32_t ReadPriority = 20000;
  // The most bytes one Step hashes, so a bank whose blocks are all cached takes several
  // frames instead of one long one.
  static constexpr int64_t MaxBytesPerStep = 256 << 10;
  // Bytes asked for ahead of the next block.
  static constexpr int64_t ReadAheadBytes = 8 << 20;

  // Starts checking the bank at index in GBankList (loading its table when needed). An
  // index outside the list leaves nothing to check.
  void Start(int32_t bankIndex);
  // Hashes the blocks that are ready; true when the check is over.
  bool Step();
  // The outcome: not checked when the check never started properly or the bank left the
  // list (or another bank took its place); failed unless the whole digest equals the 20
  // bytes stored after the data.
  BankCheckResult Verify();
  // Drops the state.
  void Clear();

private:
  // One range of the bank file, hashed in list order.
  struct Range
  {
    int64_t _start;
    int64_t _end;
  };

  // Whether the bank at the index is still the one the check started with.
  bool BankIsThere() const;

  int32_t _bankIndex = -1;
  RefString _bankPrefix;      // the bank's prefix when the check started
  RefString _bankPath;        // and its file, to notice that the bank list changed
  Ref<hashwrapper> _hash;     // SHA-1 of the ranges
  AutoArray<Range> _ranges;
  int32_t _currentRange = -1; // -1 before the first
  int64_t _currentOffset = 0; // file offset of the next block
  int64_t _requestedEnd = 0;  // end of the part of the range asked for ahead
  bool _active = false;       // started
  bool _aborted = false;      // nothing to check, or the bank vanished
  bool _readFailed = false;   // the file ended before a range did
};
