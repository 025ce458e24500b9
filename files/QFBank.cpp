// QFBank: opening, the table on first use, file patching and reading entries.
#include "files/QFBank.h"

#include "core/AppFrameFunctions.h"
#include "core/FormatString.h"
#include "core/StringFunctions.h"
#include "core/UnixPath.h"
#include "files/BankDecoder.h"
#include "files/FileBufferLoading.h"
#include "files/FileOnDisk.h"
#include "files/Lzss.h"
#include "files/QIFStream.h"
#include "files/QIFileServerFunctions.h"
#include "files/QIStream.h"
#include "files/SerializeBinStream.h"

#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

bool FilePatchingAllowed = true;

namespace
{

// Room for a bank path or an entry path: 1023 characters and the NUL.
constexpr size_t BankPathSize = 1024;

// Copies text into buffer (BankPathSize bytes), cut to 1023 characters; answers its length.
size_t CopyCut(char *buffer, const char *text)
{
  size_t length = strnlen(text, BankPathSize - 1);
  std::memcpy(buffer, text, length);
  buffer[length] = 0;
  return length;
}

// Appends text to buffer holding length characters, within BankPathSize; answers whether
// all of it fitted.
bool AppendCut(char *buffer, size_t &length, const char *text)
{
  size_t add = strnlen(text, BankPathSize - 1 - length);
  std::memcpy(buffer + length, text, add);
  length += add;
  buffer[length] = 0;
  return text[add] == 0;
}

} // namespace

QFBank::QFBank() = default;

QFBank::QFBank(IFileBuffer *fileBuffer) : _fileBuffer(fileBuffer), _failed(false) {}

QFBank::~QFBank() = default;

void QFBank::ReportFailure(const RefString &text) const
{
  if (_errorsFatal)
    FatalErrorMessage("%s", text.Text());
  else
    LogLine("%s", text.Text());
}

bool QFBank::Open(const char *name, CheckFunction check, RefCount *context)
{
  char path[BankPathSize];
  size_t length = CopyCut(path, name ? name : "");
  AppendCut(path, length, ".pbo");
  if (!FileExistsOnDisk(path))
  {
    ReportFailure(FormatString("Cannot open file '%s'", path));
    if (!IsLowerCaseText(path))
      ReportFailure(FormatString("The filename '%s' is not lowercase. Run ./install to convert it!", path));
    return false;
  }
  _filePath = path;
  _check = check;
  _checkContext = context;
  _fileBuffer.Free();
  _table.Clear(true);
  _loaded = false;
  _failed = false;
  return ReadProperties();
}

bool QFBank::ReadProperties()
{
  if (!OpenFileBuffer())
    return false;
  _properties.Clear();
  QIFStream in;
  in.AttachSource(_fileBuffer.GetRef(), 0, 0xFFFFFFFEu);
  BankEntryHeader header;
  // The header entry has an empty name; a named first entry is an ordinary one.
  if (ReadBankEntryHeader(header, in) && header._name.IsEmpty())
    ReadBankProperties(in, _prefix, _properties);
  if (_check && !_check(this, _checkContext.GetRef()))
  {
    _failed = true;
    return false;
  }
  return true;
}

bool QFBank::OpenFileBuffer()
{
  if (_fileBuffer)
    return true;
  Ref<IFileBuffer> buffer = new FileBufferLoading(_filePath.Text());
  if (buffer->IsError())
  {
    ReportFailure(FormatString("Error opening bank %s", _filePath.Text()));
    _failed = true;
    return false;
  }
  _fileBuffer = buffer;
  return true;
}

bool QFBank::OpenBank()
{
  if (_failed)
    return false;
  if (_loaded)
    return true;
  _table.Clear(true);
  if (!OpenFileBuffer())
    return false;
  QIFStream in;
  in.AttachSource(_fileBuffer.GetRef(), 0, 0xFFFFFFFEu);
  BankTableLayout layout;
  ReadBankTable(in, _table, layout);
  if (!layout._afterHeader && !layout._truncated && _check && !_check(this, _checkContext.GetRef()))
  {
    _table.Clear(true);
    _failed = true;
    return false;
  }
  // Every entry must lie inside the file: the data area's end, summed in 64 bits, bounds
  // all of them. A table that ends inside an entry header claims that header's end.
  int64_t fileSize = in.GetDataSize();
  if (layout._truncated || layout._dataEnd > fileSize)
  {
    ReportFailure(FormatString("Data file too short '%s'. Expected %lld B, got %lld B", _filePath.Text(),
                               (long long)layout._dataEnd, (long long)fileSize));
    _table.Clear(true);
    _failed = true;
    return false;
  }
  if (FilePatchingAllowed && !_prefix.IsEmpty())
  {
    if (IsSafeContentPath(_prefix.Text()))
      ApplyFilePatching("", 0);
    else
      LogLine("Bank %s: prefix '%s' is not a content path; no file patching", _filePath.Text(), _prefix.Text());
  }
  _table.Compact();
  _loaded = true;
  return true;
}

void QFBank::ApplyFilePatching(const char *folder, int32_t depth)
{
  char path[BankPathSize];
  size_t length = CopyCut(path, _prefix.Text());
  if (!AppendCut(path, length, folder))
    return;
  ConvertToUnixPath(path);
  if (length > 0 && path[length - 1] == '/')
    path[--length] = 0;
  DIR *dir = OpenDirUnix(path);
  if (!dir)
    return;
  while (dirent *item = readdir(dir))
  {
    if (std::strcmp(item->d_name, ".") == 0 || std::strcmp(item->d_name, "..") == 0)
      continue;
    size_t itemLength = length;
    if (!AppendCut(path, itemLength, "/") || !AppendCut(path, itemLength, item->d_name))
    {
      path[length] = 0;
      continue;
    }
    struct stat status;
    // lstat: a symbolic link is neither followed nor taken for a loose file.
    bool known = lstat(path, &status) == 0;
    path[length] = 0;
    if (!known)
      continue;
    char relative[BankPathSize];
    size_t relativeLength = CopyCut(relative, folder);
    if (!AppendCut(relative, relativeLength, item->d_name))
      continue;
    if (S_ISDIR(status.st_mode))
    {
      if (depth + 1 < MaxPatchFolderDepth && AppendCut(relative, relativeLength, "\\"))
        ApplyFilePatching(relative, depth + 1);
      continue;
    }
    if (!S_ISREG(status.st_mode))
      continue;
    const BankEntry &entry = FindEntry(relative);
    if (IsNotFound(entry))
      continue;
    BankEntry patched = entry;
    patched._fromDisk = true;
    _table.Insert(patched);
    _patched = true;
  }
  closedir(dir);
}

RefString QFBank::GetProperty(const char *name) const
{
  for (const BankProperty &property : _properties)
    if (StrICmp(property._name.Text(), name) == 0)
      return property._value;
  return RefString();
}

const BankEntry &QFBank::FindEntry(const char *name) const
{
  char lower[BankPathSize];
  CopyCut(lower, name ? name : "");
  StrLwr(lower);
  return _table.Find(lower);
}

bool QFBank::Contains(const char *name) { return OpenBank() && !IsNotFound(FindEntry(name)); }

bool QFBank::ContainsPath(const char *path)
{
  if (StrPrefixICmp(path, _prefix.Text()) != 0)
    return false;
  return Contains(path + _prefix.GetLength());
}

void QFBank::ForEachEntry(EntryCallback callback, void *context)
{
  if (!OpenBank() || !_table.HasTable())
    return;
  _table.ForEach([&](BankEntry &entry) { callback(entry, _table, context); });
}

Ref<IFileBuffer> QFBank::ReadEntry(const char *name, uint32_t offset, uint32_t length)
{
  if (!OpenBank())
    return Ref<IFileBuffer>();
  const BankEntry &found = FindEntry(name);
  if (IsNotFound(found))
    return Ref<IFileBuffer>();
  BankEntry entry = found; // a copy: the table may change while the entry is read

  if (entry._fromDisk)
  {
    char path[BankPathSize];
    size_t pathLength = CopyCut(path, _prefix.Text());
    if (AppendCut(path, pathLength, entry._name.Text()) && IsSafeContentPath(path))
    {
      Ref<IFileBuffer> loose = new FileBufferLoading(path);
      if (!loose->IsError())
        return SubFileBuffer(loose.GetRef(), offset, length);
    }
    // The loose file is gone: the bank's own data serves.
  }

  switch (entry._method)
  {
  case BankMethodStored:
  {
    // Clipped to the entry, so a part never reaches into the following entries.
    uint32_t start = offset < entry._dataSize ? offset : entry._dataSize;
    uint32_t left = entry._dataSize - start;
    return new FileBufferSub(_fileBuffer.GetRef(), entry._dataOffset + start, length < left ? length : left);
  }
  case BankMethodCompressed:
  case BankMethodEncoded:
  {
    Ref<IFileBuffer> unpacked = UnpackEntry(entry, name);
    if (!unpacked)
      return unpacked;
    if (offset == 0 && length >= entry._unpackedSize)
      return unpacked;
    return SubFileBuffer(unpacked.GetRef(), offset, length);
  }
  default:
    LogLine("%s", "Unknown compression manager");
    return Ref<IFileBuffer>();
  }
}

Ref<IFileBuffer> QFBank::UnpackEntry(const BankEntry &entry, const char *name)
{
  // The unpacked size comes from the file: it must be one the stored bytes can give.
  uint64_t limit = entry._method == BankMethodCompressed
                       ? uint64_t(entry._dataSize) * SerializeBinStream::MaxLzssExpansion
                       : uint64_t(MaxUnpackedEntrySize);
  if (entry._unpackedSize > MaxUnpackedEntrySize || entry._unpackedSize > limit ||
      entry._dataSize > MaxUnpackedEntrySize)
  {
    ReportLine("Error decoding %s from %s", name, _prefix.Text());
    return Ref<IFileBuffer>();
  }
  AutoArray<char> stored;
  stored.Resize(int32_t(entry._dataSize));
  if (!ReadStoredBytes(entry._dataOffset, stored.Data(), entry._dataSize, name))
    return Ref<IFileBuffer>();
  Ref<FileBufferMemory> memory = new FileBufferMemory(entry._unpackedSize);
  bool decoded = false;
  if (entry._method == BankMethodCompressed)
  {
    char ring[LzssRingSize];
    decoded = LzssDecompressMemory(ring, memory->GetWritableData(), entry._unpackedSize, stored.Data(),
                                   entry._dataSize);
  }
  else if (Ref<IBankDecoder> decoder = CreateBankDecoder(GetProperty("encryption").Text(), 0))
  {
    QIStrStream in(stored.Data(), entry._dataSize);
    decoded = decoder->Decode(memory->GetWritableData(), entry._unpackedSize, in);
  }
  if (!decoded)
  {
    ReportLine("Error decoding %s from %s", name, _prefix.Text());
    return Ref<IFileBuffer>();
  }
  return Ref<IFileBuffer>(memory.GetRef());
}

bool QFBank::ReadStoredBytes(uint32_t offset, void *destination, uint32_t count, const char *entryName)
{
  if (OpenFileBuffer() && _fileBuffer->Read(destination, offset, count) == count)
    return true;
  ReportFailure(FormatString("Data file read error (%s, %s).", entryName, _filePath.Text()));
  return false;
}

bool QFBank::GetDataRange(int64_t &start, int64_t &end) const
{
  start = 2147483647;
  end = 0;
  if (_table.ItemCount() > 0)
    const_cast<BankEntryTable &>(_table).ForEach([&](BankEntry &entry) {
      if (entry._dataOffset < start)
        start = entry._dataOffset;
      int64_t entryEnd = int64_t(entry._dataOffset) + entry._dataSize;
      if (entryEnd > end)
        end = entryEnd;
    });
  return end > 0;
}

bool QFBank::GetStoredHash(AutoArray<char> &bytes)
{
  bytes.Clear();
  int64_t start, end;
  if (!_loaded || !_fileBuffer || !GetDataRange(start, end))
    return false;
  int64_t from = end + 1;
  int64_t size = int64_t(_fileBuffer->GetSize());
  if (from >= size)
    return false;
  if (size - from > MaxStoredHashBytes)
    size = from + MaxStoredHashBytes; // a digest is 20 bytes: a longer trailer fails as well cut
  bytes.Resize(int32_t(size - from));
  bytes.Resize(int32_t(_fileBuffer->Read(bytes.Data(), uint32_t(from), uint32_t(size - from))));
  return bytes.Size() > 0;
}

void QFBank::Unload()
{
  if (_failed || !_loaded || !_fileBuffer || _fileBuffer->RefCounter() > 1)
    return;
  _fileBuffer.Free();
  _table.Clear(true);
  _loaded = false;
}

bool QFBank::CanUnload() const { return _fileBuffer && _fileBuffer->RefCounter() == 1 && _loaded; }

bool QFBank::UsesHandle(const ReadHandleInfo *handle) const
{
  return _fileBuffer && _fileBuffer->GetHandle() == handle;
}

void QFBank::KeepHandleOpen()
{
  if (_fileBuffer && _fileBuffer->GetHandle())
    GFileServerFunctions->MakeHandlePermanent(_fileBuffer->GetHandle());
}
