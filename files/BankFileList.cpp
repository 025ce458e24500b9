// Source files are read with plain POSIX calls that do not follow symbolic links, past the
// file server's caches, so that a file edited since it was last read is packed as it is
// now, and checked against the size the table announces.
#include "files/BankFileList.h"

#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"
#include "core/UnixPath.h"
#include "files/BankEntryTable.h"
#include "files/FileOnDisk.h"
#include "files/LSError.h"
#include "files/QIFStream.h"
#include "files/QOFStreamChecked.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Bytes of the trailer: the mode byte and the SHA-1.
constexpr uint64_t TrailerSize = 1 + 20;
// Bytes copied at a time.
constexpr size_t CopyBlockSize = 4096;

void WriteUInt32(QOStream &out, uint32_t value)
{
  char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
  out.Write(bytes, 4);
}

uint32_t ClampTime(time_t time)
{
  if (time <= 0)
    return 0;
  return uint64_t(time) > UINT32_MAX ? UINT32_MAX : uint32_t(time);
}

// The name an entry gets when the reader reads the table: lower case, "\" separators.
// Names are at most BankNameMaxLength - 1 bytes (the scan refuses longer ones).
void ReaderName(const RefString &name, char (&out)[BankNameMaxLength + 1])
{
  std::snprintf(out, sizeof out, "%s", name.Text());
  for (char *p = out; *p; p++)
    *p = *p == '/' ? '\\' : FoldAscii(*p);
}

// Whether the bank at in begins with a header entry that holds exactly properties, in
// order; with no properties, whether it has no header entry.
bool HoldsSameProperties(QIStream &in, const AutoArray<BankProperty> &properties)
{
  in.SeekG(0);
  BankEntryHeader header;
  bool isHeader = ReadBankEntryHeader(header, in) && header._name.IsEmpty() && !header._truncated;
  if (!isHeader)
    return properties.Size() == 0;
  if (properties.Size() == 0)
    return false;
  for (const BankProperty &property : properties)
  {
    RefString name = ReadBankString(in);
    RefString value = ReadBankString(in);
    if (std::strcmp(name.Text(), property._name.Text()) != 0 || std::strcmp(value.Text(), property._value.Text()) != 0)
      return false;
  }
  return ReadBankString(in).IsEmpty() && !in.Fail();
}

// Whether the bank at target holds exactly the files of list (names as the reader sees
// them, sizes, times, stored) and the properties, and ends with a trailer after its data.
bool HoldsSameFiles(const char *target, const BankFileList &list, const AutoArray<BankProperty> &properties)
{
  QIFStream in;
  in.OpenFile(target);
  if (in.Fail() || !HoldsSameProperties(in, properties))
    return false;
  BankEntryTable table;
  BankTableLayout layout;
  ReadBankTable(in, table, layout);
  if (layout._truncated || uint64_t(layout._dataEnd) + TrailerSize != uint64_t(in.GetDataSize()))
    return false;
  const AutoArray<BankFileItem> &items = list.GetItems();
  int32_t files = items.Size() - 1; // without the terminator
  if (table.ItemCount() != files)
    return false;
  char name[BankNameMaxLength + 1];
  for (int32_t i = 0; i < files; i++)
  {
    ReaderName(items[i]._name, name);
    const BankEntry &entry = table.Find(name);
    if (BankEntryTable::IsNull(entry) || entry._method != 0 || entry._dataSize != items[i]._dataSize ||
        entry._timeStamp != items[i]._timeStamp)
      return false;
  }
  return true;
}

// Whether every property can be written: a name that is not empty, and names and values
// that the reader keeps whole.
bool PropertiesFit(const AutoArray<BankProperty> &properties, const char *source)
{
  for (const BankProperty &property : properties)
  {
    if (property._name.IsEmpty() || property._name.GetLength() > BankNameMaxLength ||
        property._value.GetLength() > BankNameMaxLength)
    {
      LogLine("Cannot pack %s: the bank property '%s' is empty or too long", source, property._name.Text());
      return false;
    }
  }
  return true;
}

// Writes the header entry and its property list, ended by an empty name.
void WriteBankProperties(const AutoArray<BankProperty> &properties, QOStream &out)
{
  BankFileItem header;
  header._method = BankMethodHeader;
  WriteBankEntryHeader(header, out);
  for (const BankProperty &property : properties)
  {
    out.Write(property._name.Text(), size_t(property._name.GetLength()) + 1);
    out.Write(property._value.Text(), size_t(property._value.GetLength()) + 1);
  }
  out.Put(0);
}

// Copies the file at path, which must still be a regular file of size bytes, to out.
int32_t CopyFileInto(const char *path, uint32_t size, QOStream &out)
{
  int input = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (input < 0)
  {
    LogLine("Cannot pack %s: the file cannot be opened", path);
    return LSFileNotFound;
  }
  struct stat status;
  if (fstat(input, &status) != 0 || !S_ISREG(status.st_mode) || uint64_t(status.st_size) != size)
  {
    close(input);
    LogLine("Cannot pack %s: the file changed since the scan", path);
    return LSDiskError;
  }
  char block[CopyBlockSize];
  uint32_t copied = 0;
  while (copied < size)
  {
    size_t want = std::min<size_t>(sizeof block, size - copied);
    ssize_t got = read(input, block, want);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    out.Write(block, size_t(got));
    copied += uint32_t(got);
  }
  close(input);
  if (copied != size)
  {
    LogLine("Cannot pack %s: %u of %u bytes read", path, copied, size);
    return LSDiskError;
  }
  return LSOK;
}

} // namespace

bool BankFileList::Build(const char *folder)
{
  Clear();
  _items.Reserve(1024, 1024);
  UnixPath root(folder);
  if (!root.IsUsable())
    return false;
  bool ok = ScanFolder(root.Text(), "", 0);
  std::sort(_items.begin(), _items.end(),
            [](const BankFileItem &a, const BankFileItem &b) { return StrCmpI(a._name.Text(), b._name.Text()) < 0; });
  _totalSize = 0;
  for (const BankFileItem &item : _items)
    _totalSize += item._dataSize;
  _items.Append(); // the terminator: empty name, all numbers 0
  return ok;
}

bool BankFileList::ScanFolder(const char *folder, const char *relative, int32_t depth)
{
  if (depth > MaxBankScanDepth)
  {
    LogLine("Cannot pack %s: folders nest deeper than %d", folder, MaxBankScanDepth);
    return false;
  }
  DIR *dir = opendir(folder);
  if (!dir)
    return true; // a missing source folder packs nothing
  bool ok = true;
  while (dirent *entry = readdir(dir))
  {
    const char *name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
      continue;
    RefString path = RefString(folder) + "/" + name;
    RefString relativePath = *relative ? RefString(relative) + "/" + name : RefString(name);
    struct stat status;
    if (lstat(path.Text(), &status) != 0)
      continue;
    if (S_ISDIR(status.st_mode))
    {
      if (name[0] != '.')
        ok = ScanFolder(path.Text(), relativePath.Text(), depth + 1) && ok;
      continue;
    }
    if (!S_ISREG(status.st_mode))
      continue; // symbolic links and special files
    if (relativePath.GetLength() > BankNameMaxLength - 1 || uint64_t(status.st_size) > UINT32_MAX)
    {
      LogLine("Cannot pack %s: the name or the size is too large for a bank", path.Text());
      ok = false;
      continue;
    }
    BankFileItem &item = _items.Append();
    item._name = relativePath;
    item._timeStamp = ClampTime(status.st_mtime);
    item._dataSize = uint32_t(status.st_size);
    _newestTime = std::max(_newestTime, item._timeStamp);
  }
  closedir(dir);
  return ok;
}

void BankFileList::WriteHeaders(QOStream &out) const
{
  for (const BankFileItem &item : _items)
    WriteBankEntryHeader(item, out);
}

void BankFileList::Clear()
{
  _items.Clear();
  _newestTime = 0;
  _totalSize = 0;
}

void WriteBankEntryHeader(const BankFileItem &item, QOStream &out)
{
  out.Write(item._name.Text(), size_t(item._name.GetLength()) + 1);
  WriteUInt32(out, item._method);
  WriteUInt32(out, item._unpackedSize);
  WriteUInt32(out, item._reserved);
  WriteUInt32(out, item._timeStamp);
  WriteUInt32(out, item._dataSize);
}

int32_t WriteBankFromList(const BankFileList &list, const char *target, const char *source,
                          const AutoArray<BankProperty> *properties)
{
  if (properties && properties->Size() == 0)
    properties = nullptr;
  if (properties && !PropertiesFit(*properties, source))
    return LSStructure;
  // Positions of the output stream are 32-bit: the whole bank must fit.
  const AutoArray<BankFileItem> &items = list.GetItems();
  uint64_t total = list.GetTotalSize() + TrailerSize;
  for (const BankFileItem &item : items)
    total += uint64_t(item._name.GetLength()) + 1 + 20;
  if (properties)
  {
    total += 1 + 20 + 1; // the header entry and the end of its list
    for (const BankProperty &property : *properties)
      total += uint64_t(property._name.GetLength()) + uint64_t(property._value.GetLength()) + 2;
  }
  if (total > UINT32_MAX)
  {
    LogLine("Cannot pack %s: the bank would be larger than 4 GiB", source);
    return LSStructure;
  }
  UnixPath root(source);
  if (!root.IsUsable())
    return LSStructure;

  QOFStreamChecked out;
  if (!out.Open(target))
  {
    LogLine("Cannot write the bank %s", target);
    return LSDiskError;
  }
  out.StartHash(0);
  if (properties)
    WriteBankProperties(*properties, out);
  list.WriteHeaders(out);
  for (const BankFileItem &item : items)
  {
    if (item._name.IsEmpty())
      continue; // the terminator
    RefString path = RefString(root.Text()) + "/" + item._name;
    int32_t result = CopyFileInto(path.Text(), item._dataSize, out);
    if (result != LSOK)
      return result;
  }
  out.Flush(0); // the last bytes go into the digest
  AutoArray<uint8_t> digest;
  if (!out.FinishHash(digest))
    return LSUnknownError;
  out.Put(char(out.GetMode()));
  out.Write(digest.Data(), size_t(digest.Size()));
  if (!out.Commit())
  {
    LogLine("Cannot write the bank %s", target);
    return LSDiskError;
  }
  return LSOK;
}

int32_t CreateBankFromFolder(BankFileList &list, const char *target, const char *source)
{
  return CreateBankFromFolder(list, target, source, AutoArray<BankProperty>());
}

int32_t CreateBankFromFolder(BankFileList &list, const char *target, const char *source,
                             const AutoArray<BankProperty> &properties)
{
  int32_t result = LSOK;
  if (!list.Build(source))
    result = LSStructure;
  else
  {
    bool nothingToPack = list.GetItems().Size() == 1 && !FileExistsOnDisk(target);
    bool upToDate = FileTimeOnDisk(target) >= list.GetNewestTime() &&
                    (nothingToPack || HoldsSameFiles(target, list, properties));
    if (!upToDate)
      result = WriteBankFromList(list, target, source, &properties);
  }
  list.Clear();
  return result;
}
