#include "ui/UserProfile.h"

#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "core/UnixPath.h"
#include "files/FileOnDisk.h"

RefString GetUserProfilePath(const char *profileFolder, const char *playerName, const char *extension)
{
  RefString name = EscapeFileName(playerName);
  if (name.IsEmpty())
    return RefString();
  RefString path;
  if (profileFolder && profileFolder[0])
  {
    path = RefString(profileFolder);
    if (profileFolder[path.GetLength() - 1] != '\\')
      path = path + "\\";
  }
  if (extension && extension[0] == '.')
    extension++;
  path = path + "Users\\" + name + "\\" + name;
  return extension && extension[0] ? path + "." + extension : path;
}

bool LoadUserProfile(ParamFile &config, GameDataNamespace *space, const char *path)
{
  config.Clear();
  if (path && path[0] && FileExistsOnDisk(path) && config.Parse(path, nullptr, nullptr, space) == 0)
    return true;
  config.Clear();
  config.SetName(path);
  return false;
}

bool SaveUserProfile(const ParamFile &config, const char *path)
{
  if (!path || !path[0])
    return false;
  CreatePathDirectories(RefString(path));
  int32_t result = config.Save(path);
  if (result != 0)
  {
    LogLine("Cannot write the user profile %s (error %d)", path, result);
    return false;
  }
  return true;
}
