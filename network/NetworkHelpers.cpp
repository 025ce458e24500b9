#include "network/NetworkHelpers.h"

#include "app/CommandLine.h"
#include "core/UnixPath.h"
#include "network/NetworkManager.h"
#include "network/transport/NetTranspSessionEnum.h"

#include <climits>
#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace
{
// Set by the components on the main thread; read there too.
RefString &NetworkHelpersTmpDir()
{
  static NoDestroy<RefString> dir;
  return dir._value;
}
} // namespace

RefString GetClientTmpFolder() { return RefString("tmp"); }

RefString GetNetworkTmpDir() { return NetworkHelpersTmpDir(); }

void SetNetworkTmpDir(int32_t port)
{
  char name[24];
  std::snprintf(name, sizeof name, "Tmp%d", int(port));
  NetworkHelpersTmpDir() = RefString(name);
}

bool IsSafeTransferName(const char *name, size_t length)
{
  if (!IsSafeContentPath(name, length))
    return false;
  size_t partStart = 0;
  for (size_t i = 0; i <= length; i++)
  {
    unsigned char c = i < length ? static_cast<unsigned char>(name[i]) : '\\';
    if (c < 0x20 || c == 0x7F || c == ':' || c == '/')
      return false;
    if (c != '\\')
      continue;
    size_t partLength = i - partStart;
    if (partLength == 0 || (partLength == 1 && name[partStart] == '.'))
      return false;
    partStart = i + 1;
  }
  return true;
}

RefString GetLocalPlayerName() { return GetNetworkManager().GetLocalPlayerName(); }

int32_t GetFileSize(const RefString &path)
{
  // A copy of any length: the path is converted whole, never cut.
  std::string converted(path.Text());
  ConvertToUnixPath(converted.data());
  struct stat status;
  if (stat(converted.c_str(), &status) != 0)
    return INT32_MAX;
  int64_t size = int64_t(status.st_size);
  return size > INT32_MAX ? INT32_MAX : size < 0 ? 0 : int32_t(size);
}

void SessionInfo::CheckVersion()
{
  _versionTooOld = _actualVersion <= NetworkProgramVersion - 1;
  _versionTooNew = _requiredVersion > NetworkProgramVersion;
}
