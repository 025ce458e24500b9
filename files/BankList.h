// The global list of open banks and the lookup of content paths: a path belongs to the
// bank whose prefix is its longest beginning and is served by that bank alone; any other
// path goes to the disk, and only when it is a content path (relative, no "..", no drive).
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"
#include "files/IFileBuffer.h"
#include "files/QFBank.h"

#include <cstdint>

// Whether content lookups consult the banks; false at start, set by the start-up before
// the first bank opens. While false, FileExists, GetFileSize and OpenFilePart use the disk.
extern bool UseBanks;

// The open banks, in the order they were added.
class BankList
{
public:
  // Told about every bank that leaves the list through Remove or UnloadBanksWithPrefix
  // (the application drops what it holds of the bank: sounds, textures, cached pages).
  using ReleaseCallback = void (*)(QFBank *bank);

  constexpr BankList() = default;
  BankList(const BankList &) = delete;
  BankList &operator=(const BankList &) = delete;

  // Appends the bank, taking a reference of its own.
  void Add(QFBank *bank);
  // Calls every release callback with the bank, then removes it from the list; false when
  // it was not in the list.
  bool Remove(QFBank *bank);
  // Hands every bank whose prefix begins with text (ASCII case ignored) to the release
  // callbacks and removes it; "" removes every bank.
  void UnloadBanksWithPrefix(const char *text);
  // Sets the marker of the first bank whose prefix equals prefix exactly.
  void MarkBank(const char *prefix, uint8_t value);
  // Releases every bank without calling the release callbacks (shut-down).
  void Clear();

  // Number of banks.
  int32_t Size() const { return _banks.Size(); }
  // The bank at index (0 .. Size() - 1).
  QFBank *operator[](int32_t index) const { return _banks[index].GetRef(); }
  // Changes whenever a bank joins or leaves the list, so a failed lookup can be kept
  // until the set of banks is no longer the same.
  uint32_t Generation() const { return _generation; }
  // The release callbacks, called in order; the application appends its own at start.
  AutoArray<ReleaseCallback> &ReleaseCallbacks() { return _releaseCallbacks; }

private:
  AutoArray<Ref<QFBank>> _banks;               // in the order of adding
  AutoArray<ReleaseCallback> _releaseCallbacks; // in the order of adding
  uint32_t _generation = 0;                     // see Generation
};

// The program's bank list.
extern BankList GBankList;

// Opens folder + name as a content bank (failures end the program, as for every bank the
// start-up opens) with the acceptance check and context; a bank without a "prefix"
// property gets name + "\" (nameOnly) or prefixBase + name + "\"; the after-open check
// (when given) may refuse it. Answers the bank added to GBankList, or null.
QFBank *OpenAndAddBank(const char *folder, const char *prefixBase, const char *name, bool nameOnly,
                       QFBank::CheckFunction accept, QFBank::CheckFunction afterOpen, RefCount *context);
// Opens the bank path + ".pbo" that comes from outside or while the server runs (a
// mission): a failure fails only this bank, with a log line. On success the prefix
// (lower-cased; callers end it with "\") is set and the bank added; answers the prefix,
// or "" when the path is not a content path or the bank cannot be opened.
RefString OpenBankWithPrefix(const char *path, const char *prefix);

// The bank that owns path: the longest prefix that begins it (ASCII case ignored; among
// equal lengths the earliest bank); null for "", a drive path ("c:..."), an empty list or
// when no prefix matches. Banks with an empty prefix are never chosen.
QFBank *FindBank(const char *path);
// Whether the content path exists: in its bank, or on disk when no bank owns it.
bool FileExists(const char *path);
// The size of the content path: of its bank entry (unpacked size for packed entries), of
// the loose file for a patched entry or a path no bank owns; 0 when missing.
uint32_t GetFileSize(const char *path);
// The content path from offset, length bytes (0xFFFFFFFE: to the end), from its bank (null
// when the bank lacks it: the disk is not tried) or from disk.
Ref<IFileBuffer> OpenFilePart(const char *path, uint32_t offset = 0, uint32_t length = 0xFFFFFFFEu);
// The name of a bank entry that a read of [start, end) of a file touches, for the file
// server's diagnostics: always "".
RefString GetBankEntryNameForRange(const ReadHandleInfo *handle, uint32_t start, uint32_t end);
