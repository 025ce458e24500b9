// One bank file (.pbo) opened for reading: its path, prefix, header properties and entry
// table (loaded on first use, droppable again), handing out each entry as a file buffer,
// stored or unpacked, or as the loose file that file patching put in its place.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"
#include "files/BankEntryTable.h"
#include "files/IFileBuffer.h"

#include <cstdint>

class ReadHandleInfo;

// Whether loose files under a bank's prefix folder stand in for the bank's entries; true
// at start, cleared by the option "noFilePatching". Read when a table is loaded.
extern bool FilePatchingAllowed;

// How deep the file-patching scan goes below a prefix folder.
constexpr int32_t MaxPatchFolderDepth = 32;
// The largest unpacked entry a bank hands out, in bytes.
constexpr uint32_t MaxUnpackedEntrySize = 1u << 30;
// The most trailer bytes GetStoredHash reads.
constexpr int32_t MaxStoredHashBytes = 1024;

class QFBank : public RefCount
{
public:
  // An acceptance or after-open check: answers true to accept (keep) the bank. The
  // application installs its own (AcceptBank, ScanBankContent); the context is
  // the application's, kept by the bank.
  using CheckFunction = bool (*)(QFBank *bank, RefCount *context);
  // A ForEachEntry callback: the entry, the table that holds it and the caller's context.
  using EntryCallback = void (*)(const BankEntry &entry, BankEntryTable &table, void *context);

  // An empty bank: no path, no prefix, empty table, not loaded, failed.
  QFBank();
  // A bank over a file buffer that is already open (checks that read a buffer as a bank):
  // not failed; its properties are read by ReadProperties.
  explicit QFBank(IFileBuffer *fileBuffer);
  ~QFBank() override;

  // Opens the bank file name + ".pbo" and reads its header properties; check (with its
  // context) may refuse the bank. A missing file is reported (see SetErrorsFatal) and
  // answers false.
  bool Open(const char *name, CheckFunction check = nullptr, RefCount *context = nullptr);
  // Reads the first entry header and, after the header entry, the properties; then asks
  // the acceptance check. False when the file cannot be read or the check refuses.
  bool ReadProperties();
  // Makes the file buffer over the bank file when there is none; false (reported, bank
  // failed) when the file cannot be read.
  bool OpenFileBuffer();
  // Loads the entry table when it is not loaded; false when the bank failed, its table does
  // not fit its file (reported) or the acceptance check refuses it now.
  bool OpenBank();

  // Whether a failure of this bank ends the program (content banks of the mod folders, as
  // OpenAndAddBank opens them) or only fails the bank with a log line (banks that come from
  // outside or are opened while the server runs: missions). Not fatal by default.
  void SetErrorsFatal(bool fatal) { _errorsFatal = fatal; }
  bool GetErrorsFatal() const { return _errorsFatal; }

  // The prefix, stored as given (callers end it with "\").
  void SetPrefix(const RefString &prefix) { _prefix = prefix; }
  const RefString &GetPrefix() const { return _prefix; }
  // The bank file's path, extension included.
  const RefString &GetFilePath() const { return _filePath; }
  // The value of the first header property of that name (ASCII case ignored), "" if none.
  RefString GetProperty(const char *name) const;

  // The entry of that name (lower-cased here, "\" separators expected), or the table's
  // empty entry (IsNotFound); does not load the table.
  const BankEntry &FindEntry(const char *name) const;
  static bool IsNotFound(const BankEntry &entry) { return BankEntryTable::IsNull(entry); }
  // Whether the table loads and holds the name.
  bool Contains(const char *name);
  // Whether path begins with the prefix (ASCII case ignored) and the rest is an entry.
  bool ContainsPath(const char *path);
  // Loads the table and calls callback with every entry, bucket by bucket.
  void ForEachEntry(EntryCallback callback, void *context);

  // The content of an entry from offset, length bytes (0xFFFFFFFE: to the end), clipped to
  // the entry; null when the table does not load, the entry is missing or cannot be read.
  Ref<IFileBuffer> ReadEntry(const char *name, uint32_t offset = 0, uint32_t length = 0xFFFFFFFEu);
  // Reads count bytes of the bank file from offset; a short read is reported as "Data file
  // read error (%s, %s)." with the entry name and answers false.
  bool ReadStoredBytes(uint32_t offset, void *destination, uint32_t count, const char *entryName);
  // The smallest data offset and the largest data end over the entries (from 2147483647
  // and 0); whether that end is above 0.
  bool GetDataRange(int64_t &start, int64_t &end) const;
  // The bytes after the data range and one more byte, up to the end of the file (the
  // stored digest of the trailer); false when the bank is not loaded or none are there.
  bool GetStoredHash(AutoArray<char> &bytes);

  // Drops the table and the file buffer unless the bank failed, is not loaded, or someone
  // else holds the file buffer; the next use reloads.
  void Unload();
  // Whether Unload would drop the table: loaded, and only the bank holds its file buffer.
  bool CanUnload() const;
  // Whether the bank failed and holds no table.
  bool IsFailed() const { return _failed && !_loaded; }
  // Whether the entry table is loaded.
  bool IsLoaded() const { return _loaded; }
  // Whether the bank's file buffer exists and reads through handle.
  bool UsesHandle(const ReadHandleInfo *handle) const;
  // Marks the read handle of the bank file permanent, so the file server keeps it and its
  // pages when it cleans up handles nobody uses.
  void KeepHandleOpen();

  // The application's marker byte (set through the bank list; not read here).
  void SetMarker(uint8_t marker) { _marker = marker; }
  uint8_t GetMarker() const { return _marker; }
  // Whether the bank takes part in data-signature checks.
  void SetSignatureFlag(bool flag) { _signatureFlag = flag; }
  bool GetSignatureFlag() const { return _signatureFlag; }
  // Whether file patching replaced at least one entry (signature checks refuse such banks).
  bool IsPatched() const { return _patched; }

private:
  // Reports a failure of this bank: fatal for content banks, a log line otherwise.
  void ReportFailure(const RefString &text) const;
  // Marks every entry found as a loose file under prefix + folder (folder ends with "\"
  // or is empty), and the sub-folders, depth levels down.
  void ApplyFilePatching(const char *folder, int32_t depth);
  // The entry's content unpacked into a memory buffer; null (reported) when it cannot be.
  Ref<IFileBuffer> UnpackEntry(const BankEntry &entry, const char *name);

  RefString _filePath;                // the bank file, ".pbo" included
  CheckFunction _check = nullptr;     // acceptance check, optional
  Ref<RefCount> _checkContext;        // the check's context
  uint8_t _marker = 0;                // the application's marker
  bool _signatureFlag = false;        // takes part in signature checks
  bool _patched = false;              // file patching marked an entry
  RefString _prefix;                  // entry path prefix ending with "\"; empty until set
  BankEntryTable _table;              // entries by name
  AutoArray<BankProperty> _properties; // header properties other than "prefix", in file order
  Ref<IFileBuffer> _fileBuffer;       // the bank file; null until needed
  bool _loaded = false;               // the table is loaded
  bool _failed = true;                // opening failed or the check refused
  bool _errorsFatal = false;          // failures end the program
};
