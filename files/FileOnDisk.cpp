#include "files/FileOnDisk.h"

#include "core/StringFunctions.h"
#include "core/UnixPath.h"
#include "files/QIFileServerFunctions.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

bool FileExistsOnDisk(const char *name)
{
  ReadHandleInfo *handle = GFileServerFunctions->OpenReadHandle(name);
  if (!GFileServerFunctions->CheckReadHandle(handle))
    return false;
  GFileServerFunctions->CloseReadHandle(handle);
  return true;
}

uint32_t FileTimeOnDisk(const char *name)
{
  ReadHandleInfo *handle = GFileServerFunctions->OpenReadHandle(name);
  if (!GFileServerFunctions->CheckReadHandle(handle))
    return 0;
  uint32_t time = GFileServerFunctions->GetFileTime(handle);
  GFileServerFunctions->CloseReadHandle(handle);
  return time;
}

bool DeleteFileOnDisk(const char *name)
{
  UnixPath path(name);
  if (!path.IsUsable())
    return false;
  GFileServerFunctions->FlushReadHandle(name);
  chmod(path.Text(), 0600); // so that a read-only file can go
  return unlink(path.Text()) == 0;
}

bool DeleteFileIfExists(const char *name)
{
  return FileExistsOnDisk(name) ? DeleteFileOnDisk(name) : true;
}

bool FileIsReadOnly(const char *name)
{
  UnixPath path(name);
  struct stat status;
  if (!path.IsUsable() || stat(path.Text(), &status) != 0)
    return false;
  return (status.st_mode & 0200) == 0;
}

bool FileAccessibleRW(const char *path)
{
  return path && access(path, R_OK | W_OK) == 0;
}

int64_t FileSizeOfHandle(int descriptor)
{
  return GetFileLengthUnix(descriptor);
}

void CopyFile(const char *source, const char *target)
{
  if (!source || !target || StrICmp(source, target) == 0)
    return;
  GFileServerFunctions->FlushReadHandle(target);
  CopyFileUnix(source, target);
}

void CreatePathDirectories(const RefString &path)
{
  UnixPath copy(path.Text()); // converted on creation anyway; the separators become '/'
  if (!copy.IsUsable())
    return;
  char *text = copy.Data();
  const char *colon = std::strchr(text, ':');
  char *scan = colon ? text + (colon - text) + 1 : text;
  while (*scan == '/')
    scan++;
  for (; *scan; scan++)
  {
    if (*scan != '/')
      continue;
    *scan = 0;
    CreateDirectoryUnix(text);
    *scan = '/';
  }
}

int StrPrefixICmp(const char *text, const char *prefix)
{
  for (; *prefix; text++, prefix++)
    if (FoldAscii(*text) != FoldAscii(*prefix))
      return 1;
  return 0;
}
