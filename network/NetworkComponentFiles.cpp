// Files between the components: cutting a file into segments of type 20, sending them, and
// putting received segments together again under the receiver's folder for their sender.
#include "network/NetworkComponent.h"

#include "core/AppFrameFunctions.h"
#include "core/AtomicFileUnix.h"
#include "core/UnixPath.h"
#include "files/QIFStreamB.h"
#include "files/BankList.h"
#include "network/NetworkHelpers.h"
#include "network/NetworkLimits.h"
#include "network/NetworkServerMission.h"
#include "network/formats/MissionMessages.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

namespace NetworkComponentFiles
{

// Files one sender may have in progress at once; a further one is refused.
constexpr int32_t MaxIncomingFilesPerSender = 64;

// Reads source into bytes; false when it cannot be opened or is too large for a segment's
// 32-bit size.
bool ReadSource(const char *source, AutoArray<uint8_t> &bytes)
{
  bytes.Resize(0);
  QIFStreamB in;
  in.AutoOpen(source);
  if (in.Fail())
    return false;
  int64_t size = in.GetDataSize();
  if (size < 0 || size > INT32_MAX)
  {
    LogLine("File %s not sent: %lld bytes is too large", source, static_cast<long long>(size));
    return false;
  }
  bytes.Resize(int32_t(size));
  return size == 0 || in.Read(bytes.Data(), size_t(size)) == size_t(size);
}

// Fills segment as segment index of a file of bytes kept at path.
void FillSegment(TransferFileMessage &segment, const char *path, const AutoArray<uint8_t> &bytes, int32_t index,
                 int32_t count)
{
  int32_t offset = index * FileSegmentSize;
  int32_t length = bytes.Size() - offset < FileSegmentSize ? bytes.Size() - offset : FileSegmentSize;
  segment._path = path;
  segment._totSize = bytes.Size();
  segment._totSegments = count;
  segment._curSegment = index;
  segment._offset = offset;
  segment._data.Resize(length);
  std::memcpy(segment._data.Data(), bytes.Data() + offset, size_t(length));
}

// Creates the folders of a converted path. Those within its first trusted characters (the
// receiver's folder, the program's own) are only made; a folder below them that is a
// symbolic link or no folder at all is refused, so nothing is written through a link.
bool CreateFoldersNoLinks(char *path, size_t trusted)
{
  for (char *scan = path + 1; *scan; scan++)
  {
    if (*scan != '/')
      continue;
    *scan = 0;
    bool made = mkdir(path, 0711) == 0 || errno == EEXIST;
    struct stat status;
    bool folder = size_t(scan - path) <= trusted || (lstat(path, &status) == 0 && S_ISDIR(status.st_mode));
    *scan = '/';
    if (!made || !folder)
      return false;
  }
  return true;
}

} // namespace NetworkComponentFiles

void NetworkComponent::PrepareFileSegments(AutoArray<TransferFileMessage> &segments, const char *path,
                                           const char *source)
{
  AutoArray<uint8_t> bytes;
  if (!NetworkComponentFiles::ReadSource(source, bytes))
    bytes.Resize(0);
  int32_t count = int32_t(GetFileSegmentCount(bytes.Size()));
  segments.Resize(count);
  for (int32_t i = 0; i < count; i++)
    NetworkComponentFiles::FillSegment(segments[i], path, bytes, i, count);
}

void NetworkComponent::TransferFile(int32_t to, const char *path, const char *source)
{
  AutoArray<uint8_t> bytes;
  if (!NetworkComponentFiles::ReadSource(source, bytes))
    return;
  int32_t count = int32_t(GetFileSegmentCount(bytes.Size()));
  TransferFileMessage segment;
  for (int32_t i = 0; i < count; i++)
  {
    NetworkComponentFiles::FillSegment(segment, path, bytes, i, count);
    SendMsg(to, &segment, SendGuaranteed);
  }
}

RefString NetworkComponent::GetReceivedFilesFolder(int32_t from) const
{
  const char *name = FindIdentityName(from);
  RefString escaped;
  if (name && *name)
    escaped = EscapeFileName(name);
  if (escaped.GetLength() == 0)
  {
    char number[16];
    std::snprintf(number, sizeof(number), "%d", int(from));
    escaped = number;
  }
  return RefString("tmp\\players\\") + escaped;
}

RefString NetworkComponent::GetReceivedFilePath(int32_t from, const char *path) const
{
  // "$\" places a file at the receiver's root: here the sender's folder.
  if (path[0] == '$' && path[1] == '\\')
    path += 2;
  return GetReceivedFilesFolder(from) + "\\" + path;
}

void NetworkComponent::GetFileTransferProgress(int32_t &received, int32_t &total) const
{
  received = 0;
  total = 0;
  for (const IncomingFile &file : _incomingFiles)
  {
    received = int32_t(file._receivedBytes);
    total = file._totSize;
  }
}

AutoArray<uint8_t> &NetworkComponent::ReceivedMemoryFile()
{
  static AutoArray<uint8_t> file;
  return file;
}

const char *NetworkComponent::CheckFileSegment(const TransferFileMessage &segment, int64_t maxSize)
{
  int64_t totSize = segment._totSize;
  if (totSize <= 0 || totSize > maxSize)
    return "its size is out of range";
  if (segment._totSegments != GetFileSegmentCount(totSize))
    return "its count of segments does not fit its size";
  if (segment._curSegment < 0 || segment._curSegment >= segment._totSegments)
    return "the segment's number is out of range";
  // Each segment has one place: a segment elsewhere would leave a hole in a file that
  // counts as complete.
  int64_t offset = int64_t(segment._curSegment) * FileSegmentSize;
  int64_t length = totSize - offset < FileSegmentSize ? totSize - offset : FileSegmentSize;
  if (segment._offset != offset || segment._data.Size() != length)
    return "the segment's bytes are not those of its place";
  return nullptr;
}

int32_t NetworkComponent::ReceiveFileSegment(int32_t from, const TransferFileMessage &segment, int64_t maxSize)
{
  const char *path = segment._path.Text();
  bool inMemory = strcasecmp(path, ".") == 0;
  if (inMemory ? from != PlayerServerId : !IsSafeTransferName(path, size_t(segment._path.GetLength())))
  {
    LogLine("File from player %d refused: the path \"%s\" is not allowed", int(from), path);
    return -1;
  }
  if (maxSize < 0)
    maxSize = GetNetworkLimits()._maxCustomFileSize;
  int64_t totSize = segment._totSize;
  if (totSize <= 0 || totSize > maxSize)
  {
    LogLine("File %s from player %d refused: size %lld outside 1 to %lld", path, int(from),
            static_cast<long long>(totSize), static_cast<long long>(maxSize));
    return -1;
  }
  if (segment._totSegments != GetFileSegmentCount(totSize))
  {
    LogLine("File %s from player %d refused: %d segments do not fit %lld bytes", path, int(from),
            int(segment._totSegments), static_cast<long long>(totSize));
    return -1;
  }

  int32_t index = -1;
  int32_t fromSender = 0;
  for (int32_t i = 0; i < _incomingFiles.Size(); i++)
  {
    if (_incomingFiles[i]._from != from)
      continue;
    fromSender++;
    if (index < 0 && _incomingFiles[i]._path == segment._path)
      index = i;
  }
  if (index >= 0 && (_incomingFiles[index]._totSize != segment._totSize ||
                     _incomingFiles[index]._received.Size() != segment._totSegments))
  {
    LogLine("File %s from player %d abandoned: its segments disagree on its size", path, int(from));
    _incomingFiles.Delete(index);
    return -1;
  }
  int64_t offset = segment._offset;
  int64_t length = segment._data.Size();
  if (const char *fault = CheckFileSegment(segment, maxSize))
  {
    LogLine("File %s from player %d: segment %d (bytes %lld to %lld) cannot be placed: %s", path, int(from),
            int(segment._curSegment), static_cast<long long>(offset), static_cast<long long>(offset + length), fault);
    return index >= 0 ? 0 : -1;
  }
  if (index < 0)
  {
    if (fromSender >= NetworkComponentFiles::MaxIncomingFilesPerSender)
    {
      LogLine("File %s from player %d refused: %d files already in progress", path, int(from), int(fromSender));
      return -1;
    }
    IncomingFile &file = _incomingFiles.Append();
    file._from = from;
    file._path = segment._path;
    file._totSize = segment._totSize;
    file._received.Resize(segment._totSegments);
    std::memset(file._received.Data(), 0, size_t(segment._totSegments));
    file._data.Resize(segment._totSize);
    std::memset(file._data.Data(), 0, size_t(segment._totSize));
    index = _incomingFiles.Size() - 1;
  }

  IncomingFile &file = _incomingFiles[index];
  if (length > 0)
    std::memcpy(file._data.Data() + offset, segment._data.Data(), size_t(length));
  if (!file._received[segment._curSegment])
  {
    file._received[segment._curSegment] = 1;
    file._receivedBytes += length;
    file._receivedSegments++;
  }
  if (file._receivedSegments < file._received.Size())
    return 0;

  int32_t result = StoreReceivedFile(file);
  _incomingFiles.Delete(index);
  return result;
}

int32_t NetworkComponent::StoreReceivedFile(IncomingFile &file)
{
  if (strcasecmp(file._path.Text(), ".") == 0)
  {
    ReceivedMemoryFile() = file._data;
    return 1;
  }
  RefString folder = GetReceivedFilesFolder(file._from);
  RefString target = GetReceivedFilePath(file._from, file._path.Text());
  UnixPath converted(target.Text());
  UnixPath convertedFolder(folder.Text());
  size_t folderLength = std::strlen(convertedFolder.Text());
  const char *relative = converted.Text() + folderLength;
  // The converted path must still be the folder, a separator and a safe relative path.
  if (!converted.IsUsable() || !convertedFolder.IsValid() || std::strlen(converted.Text()) <= folderLength ||
      *relative != '/' || !IsSafeContentPath(relative + 1))
  {
    LogLine("File %s from player %d refused: the path is not allowed", file._path.Text(), int(file._from));
    return -1;
  }
  if (!NetworkComponentFiles::CreateFoldersNoLinks(converted.Data(), folderLength))
  {
    LogLine("File %s from player %d not written: its folder cannot be made", file._path.Text(), int(file._from));
    return -1;
  }
  AtomicFileUnix out;
  if (!out.Open(converted.Text()) || !out.Write(file._data.Data(), size_t(file._data.Size())) || !out.Commit())
  {
    LogLine("File %s from player %d not written", file._path.Text(), int(file._from));
    return -1;
  }
  return 1;
}

int32_t NetworkComponent::ReceiveMissionFileSegment(int32_t from, const TransferFileMessage &segment, const char *world)
{
  if (!IsMissionNamePlain(world))
  {
    LogLine("Mission file %s refused: the world \"%s\" is no plain name", segment._path.Text(), world ? world : "");
    return -1;
  }
  // The current mission's bank may be the file about to be written; a segment that will
  // be refused leaves it open.
  const char *path = segment._path.Text();
  bool named = strcasecmp(path, ".") == 0 || IsSafeTransferName(path, size_t(segment._path.GetLength()));
  if (named && !CheckFileSegment(segment, MaxMissionFileSize))
    GBankList.UnloadBanksWithPrefix(CurrentMissionBankPrefix);
  int32_t result = ReceiveFileSegment(from, segment, MaxMissionFileSize);
  if (result <= 0 || strcasecmp(segment._path.Text(), ".") == 0)
    return result;
  // The bank opens under its stored name without the extension of its last part.
  RefString stored = GetReceivedFilePath(from, segment._path.Text());
  const char *text = stored.Text();
  const char *dot = std::strrchr(text, '.');
  const char *separator = std::strrchr(text, '\\');
  RefString bank = dot && (!separator || dot > separator) ? RefString::FromChars(text, int32_t(dot - text)) : stored;
  if (OpenCurrentMissionBank(bank.Text(), world).IsEmpty())
  {
    LogLine("Mission file %s from player %d cannot be opened as the current mission", segment._path.Text(), int(from));
    return -1;
  }
  return 1;
}
