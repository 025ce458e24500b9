// The bank writer: packs a folder tree into a bank (entry table, the files' bytes stored
// unpacked, and a trailer of a zero byte and the SHA-1 of everything before it), as the
// server does for the missions it sends; content banks carry a header entry with their
// properties ("prefix") in front of the table.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"
#include "files/BankEntryTable.h"

#include <cstdint>

class QOStream;

// One file to pack, with the five numbers of its entry header.
struct BankFileItem
{
  using RelocatableTag = void; // a handle and numbers

  RefString _name;            // path below the source folder, parts joined with "/"
  uint32_t _method = 0;       // always stored
  uint32_t _unpackedSize = 0; // 0 for stored entries
  uint32_t _reserved = 0;
  uint32_t _timeStamp = 0;    // modification time, seconds since 1970
  uint32_t _dataSize = 0;     // the file's size at the time of the scan
};

// The folders below a source folder that the scan enters, at most.
constexpr int32_t MaxBankScanDepth = 64;

// The files of one writing run, sorted by name, then the terminator.
class BankFileList
{
public:
  // Empties the list and scans folder (program form): every file below it, except in
  // folders whose names begin with "."; symbolic links are neither packed nor followed.
  // Then sorts by name (ASCII case ignored), sums the sizes and appends the terminator.
  // False (logged) when a file or the whole bank is too large for the format, a name is
  // longer than an entry name may be, or the folders nest deeper than MaxBankScanDepth.
  bool Build(const char *folder);
  // Adds the files of folder (a disk path) under relative (empty or ending without "/")
  // and scans its sub-folders; false as Build says.
  bool ScanFolder(const char *folder, const char *relative, int32_t depth);
  // Writes the entry header of every item, the terminator included.
  void WriteHeaders(QOStream &out) const;
  // Releases all items.
  void Clear();

  // The items, the terminator last after Build.
  const AutoArray<BankFileItem> &GetItems() const { return _items; }
  // The largest modification time among the files, 0 without files.
  uint32_t GetNewestTime() const { return _newestTime; }
  // The sum of the files' sizes.
  uint64_t GetTotalSize() const { return _totalSize; }

private:
  AutoArray<BankFileItem> _items;
  uint32_t _newestTime = 0;
  uint64_t _totalSize = 0;
};

// Writes an entry header: the name and its zero byte, then method, unpacked size,
// reserved, time stamp and data size, 32-bit little-endian each.
void WriteBankEntryHeader(const BankFileItem &item, QOStream &out);

// Packs source (a folder, program form) into the bank file target (program form) unless
// the target is up to date: it exists (or there is nothing to pack), is not older than
// the newest file, and holds exactly the files of the list with their sizes and times.
// The bank is written beside the target and renamed over it only when whole; every write
// is checked, and a file that vanished or changed size since the scan fails the run.
// Answers LSOK when written or up to date; otherwise an LSError (logged), and the target
// is left as it was. The list is cleared before the answer.
int32_t CreateBankFromFolder(BankFileList &list, const char *target, const char *source);
// The same with a header entry in front of the table that carries properties (name and
// value pairs, written in order; none writes no header entry). A target whose header
// entry holds other properties, or none, is not up to date. Names must not be empty, and
// names and values are at most 1023 bytes (LSStructure, logged).
int32_t CreateBankFromFolder(BankFileList &list, const char *target, const char *source,
                             const AutoArray<BankProperty> &properties);
// The writing part of CreateBankFromFolder for a list already built from source, without
// the up-to-date test; the list is kept. Properties as above (null: none).
int32_t WriteBankFromList(const BankFileList &list, const char *target, const char *source,
                          const AutoArray<BankProperty> *properties = nullptr);
