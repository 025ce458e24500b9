#include "network/CustomFiles.h"

#include "core/AppFrameFunctions.h"
#include "core/Crc.h"
#include "core/StringFunctions.h"
#include "core/TimeFunctions.h"
#include "core/UnixPath.h"
#include "files/FileNameEncoding.h"
#include "files/FileOnDisk.h"
#include "files/QIFileServerFunctions.h"
#include "network/NetworkComponent.h"
#include "network/NetworkHelpers.h"
#include "network/NetworkServerComponent.h"
#include "network/PendingIdentity.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace CustomFilesFile
{
// Entries of one sound folder that are looked at; the rest are ignored.
constexpr int32_t MaxSoundFolderEntries = 256;

// Whether the file exists as it is now on disk: a read handle kept from an earlier
// version of the file (a player who uploaded again) is dropped first.
bool ExistsNow(const RefString &path)
{
  GFileServerFunctions->FlushReadHandle(path.Text());
  return FileExistsOnDisk(path.Text());
}

// Appends {src, dst, CRC, size} unless the file's size cannot be read.
void AppendFile(AutoArray<CustomFileInfo> &files, const RefString &src, const RefString &dst)
{
  int32_t size = GetFileSize(src);
  if (size == INT32_MAX)
    return; // no status: nothing a receiver could check
  CustomFileInfo &info = files.Append();
  info._src = src;
  info._dst = dst;
  info._crc = int32_t(GetFileCRC(src));
  info._len = size;
}

// The regular files of folder (program form), in the order the directory yields them, as
// names; symbolic links and subfolders are left out.
AutoArray<RefString> ListRegularFiles(const RefString &folder)
{
  AutoArray<RefString> names;
  UnixPath path(folder.Text());
  if (!path.IsUsable())
    return names;
  char *text = path.Data();
  size_t length = std::strlen(text);
  if (length > 0 && text[length - 1] == '/')
    text[length - 1] = 0;
  DIR *dir = opendir(text);
  if (!dir)
    return names;
  int32_t seen = 0;
  while (dirent *entry = readdir(dir))
  {
    if (++seen > MaxSoundFolderEntries)
      break;
    char full[UnixPath::MaxLength + 258];
    std::snprintf(full, sizeof full, "%s/%s", text, entry->d_name);
    struct stat status;
    if (lstat(full, &status) == 0 && S_ISREG(status.st_mode))
      names.Add(RefString(entry->d_name));
  }
  closedir(dir);
  return names;
}

// The face file of folder (with its trailing backslash): "face.paa", else "face.jpg";
// empty when neither exists.
RefString FindFace(const RefString &folder)
{
  for (const char *name : {"face.paa", "face.jpg"})
  {
    RefString path = folder + name;
    if (ExistsNow(path))
      return RefString(name);
  }
  return RefString();
}

// Sends (or, to the server's own client, copies) the file name of the player's folder
// sub ("" or "sound\") to player to.
void GiveFile(NetworkComponent &component, int32_t to, const RefString &owner, const char *sub, const RefString &name)
{
  RefString safe = EncodeFileName(owner.Text());
  RefString source = GetNetworkTmpDir() + "\\players\\" + safe + "\\" + sub + name;
  if (component.IsLocalPlayer(to))
  {
    RefString target = GetUserRootDirectory() + "\\players\\" + safe + "\\" + sub + name;
    CreatePathDirectories(target);
    CopyFile(source.Text(), target.Text());
    return;
  }
  RefString target = RefString("$\\players\\") + safe + "\\" + sub + name;
  GFileServerFunctions->FlushReadHandle(source.Text());
  component.TransferFile(to, target.Text(), source.Text());
}
} // namespace CustomFilesFile

int64_t CustomFileSegmentCount(int64_t len)
{
  return len > 0 ? (len + FileSegmentSize - 1) / FileSegmentSize : 0;
}

void BuildCustomFileList(PendingIdentity &record)
{
  using namespace CustomFilesFile;
  record._files.Resize(0);
  SquadIdentity *squad = record._squad.GetRef();
  if (squad && IsSafeSquadName(squad->_nick.Text()) && IsSafeSquadName(squad->_picture.Text()))
  {
    RefString tail = squad->_nick + "\\" + squad->_picture;
    RefString src = GetNetworkTmpDir() + "\\squads\\" + tail;
    if (ExistsNow(src))
      AppendFile(record._files, src, RefString("$\\squads\\") + tail);
  }
  RefString folder = GetPlayerFilesFolder(record._identity._name);
  if (folder.IsEmpty())
    return;
  RefString safe = EncodeFileName(record._identity._name.Text());
  RefString dstFolder = RefString("$\\players\\") + safe + "\\";
  if (StrICmp(record._identity._face.Text(), "custom") == 0)
  {
    RefString face = FindFace(folder + "\\");
    if (!face.IsEmpty())
      AppendFile(record._files, folder + "\\" + face, dstFolder + face);
  }
  for (const RefString &name : ListRegularFiles(folder + "\\sound"))
    AppendFile(record._files, folder + "\\sound\\" + name, dstFolder + "sound\\" + name);
}

bool SendCustomFileList(PendingIdentity &record, NetworkComponent &component)
{
  record.DownloadFinished();
  BuildCustomFileList(record);
  record._segments.Resize(record._files.Size());
  if (record._files.Size() == 0)
  {
    record._state = PendingIdentity::StateDone;
    return true;
  }
  CustomFileListMessage list;
  list._player = record._identity._dpnid;
  list._name = record._identity._name;
  list._fileList = record._files;
  uint32_t now = GetTickCountMs();
  if (NetworkServer *server = dynamic_cast<NetworkServer *>(&component))
    now = server->GetSendTick();
  for (const PlayerIdentity &identity : component.GetIdentities())
  {
    if (identity._dpnid == record._identity._dpnid)
      continue;
    if (component.IsLocalPlayer(identity._dpnid))
    {
      for (const CustomFileInfo &file : record._files)
      {
        RefString target = ResolveCustomFilePath(file._dst);
        CreatePathDirectories(target);
        CopyFile(file._src.Text(), target.Text());
      }
      NotifyCustomFiles(record._identity._name);
      continue;
    }
    CustomFileReceiver &receiver = record._receivers.Append();
    receiver._player = identity._dpnid;
    receiver._nextTime = now;
    component.SendMsg(identity._dpnid, &list, SendGuaranteed);
  }
  record._state = PendingIdentity::StateDistributing;
  return false;
}

void SetFilesWanted(PendingIdentity &record, int32_t wanting, const AutoArray<int32_t> &indices)
{
  CustomFileReceiver *receiver = nullptr;
  for (CustomFileReceiver &r : record._receivers)
    if (r._player == wanting)
      receiver = &r;
  if (!receiver)
    return;
  // A receiver that is already sending or finished keeps its course.
  if (receiver->_state != CustomFileReceiver::Waiting)
    return;
  AutoArray<int32_t> wanted;
  int64_t total = 0;
  for (int32_t index : indices)
  {
    if (index < 0 || index >= record._files.Size())
      continue;
    bool repeated = false;
    for (int32_t kept : wanted)
      repeated = repeated || kept == index;
    if (repeated)
      continue;
    wanted.Add(index);
    total += CustomFileSegmentCount(record._files[index]._len);
  }
  if (wanted.Size() == 0)
  {
    receiver->_state = CustomFileReceiver::Finished;
    receiver->_sentSegments = receiver->_totalSegments;
    return;
  }
  receiver->_wanted = wanted;
  receiver->_state = CustomFileReceiver::Sending;
  receiver->_totalSegments = total > INT32_MAX ? INT32_MAX : int32_t(total);
  receiver->_sentSegments = 0;
}

void SendPlayerFace(NetworkComponent &component, int32_t to, const RefString &owner)
{
  RefString folder = GetPlayerFilesFolder(owner);
  if (folder.IsEmpty())
    return;
  RefString face = CustomFilesFile::FindFace(folder + "\\");
  if (!face.IsEmpty())
    CustomFilesFile::GiveFile(component, to, owner, "", face);
}

void SendPlayerSounds(NetworkComponent &component, int32_t to, const RefString &owner)
{
  RefString folder = GetPlayerFilesFolder(owner);
  if (folder.IsEmpty())
    return;
  for (const RefString &name : CustomFilesFile::ListRegularFiles(folder + "\\sound"))
    CustomFilesFile::GiveFile(component, to, owner, "sound\\", name);
}

uint32_t GetFileCRC(const RefString &path)
{
  static CRCCalculator calculator; // one table for every call (main thread only)
  UnixPath disk(path.Text());
  if (!disk.IsUsable())
    return 0;
  FILE *file = std::fopen(disk.Text(), "rb");
  if (!file)
    return 0;
  calculator.Reset();
  static uint8_t block[65536];
  for (;;)
  {
    size_t got = std::fread(block, 1, sizeof block, file);
    if (got > 0)
      calculator.Add(block, got);
    if (got < sizeof block)
      break;
  }
  std::fclose(file);
  return calculator.GetResult();
}

RefString GetUserRootDirectory() { return RefString("."); }

RefString GetPlayerFilesFolder(const RefString &name)
{
  RefString safe = EncodeFileName(name.Text());
  if (safe.IsEmpty())
    return RefString();
  return GetNetworkTmpDir() + "\\players\\" + safe;
}

RefString ResolveCustomFilePath(const RefString &name)
{
  if (name.Text()[0] == '$')
    return name.GetLength() >= 2 ? RefString(name.Text() + 2) : RefString();
  return name;
}

void NotifyCustomFiles(const RefString &name)
{
  // The client's folder of the player's files; the client keeps no record of them yet.
  (void)EncodeFileName(name.Text());
}
