#include "files/DeleteDirectoryStructure.h"

#include "core/UnixPath.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DeleteDirectoryStructureDetail
{

// Removes everything in the open folder folderFd (taken over and closed here). The work
// goes relative to the folder's descriptor, so no path grows with the depth, and an entry
// replaced by a link between the check and the removal is still never followed.
bool EmptyFolder(int folderFd, int depth)
{
  DIR *dir = fdopendir(folderFd);
  if (!dir)
  {
    close(folderFd);
    return false;
  }
  bool result = true;
  while (dirent *entry = readdir(dir))
  {
    const char *name = entry->d_name;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
      continue;
    struct stat status;
    if (fstatat(dirfd(dir), name, &status, AT_SYMLINK_NOFOLLOW) != 0)
      continue; // gone meanwhile, or not examinable: left as it is
    if (S_ISDIR(status.st_mode))
    {
      if (depth >= DeleteDirectoryMaxDepth)
      {
        result = false;
        continue;
      }
      int childFd = openat(dirfd(dir), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (childFd < 0)
      {
        result = false;
        continue;
      }
      // The folder is going away: make sure its entries may be removed.
      fchmod(childFd, 0700);
      if (!EmptyFolder(childFd, depth + 1))
        result = false;
      if (unlinkat(dirfd(dir), name, AT_REMOVEDIR) != 0)
        result = false;
      continue;
    }
    // Files, symbolic links (the link itself) and anything else.
    if (unlinkat(dirfd(dir), name, 0) != 0)
      result = false;
  }
  closedir(dir);
  return result;
}

} // namespace DeleteDirectoryStructureDetail

bool DeleteDirectoryStructure(const char *path, bool removeSelf)
{
  UnixPath unixPath(path);
  if (!unixPath.IsUsable())
    return false;
  // The folder given is itself never reached through a link.
  int folderFd = open(unixPath.Text(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folderFd < 0)
    return false;
  bool result = DeleteDirectoryStructureDetail::EmptyFolder(folderFd, 1);
  if (!removeSelf)
    return result;
  return rmdir(unixPath.Text()) == 0 && result;
}
