#include "network/server/UploadPath.h"

#include "network/NetworkHelpers.h"

#include <cstring>
#include <string>
#include <strings.h>

namespace
{
// Whether the parts of prefix (separated by backslashes) begin resolved, part by part, with
// ASCII case ignored; after moves past the backslash that ends the last matched part.
bool UploadPathHasFolder(const std::string &resolved, const std::string &prefix, size_t &after)
{
  if (prefix.empty() || resolved.size() <= prefix.size() || resolved[prefix.size()] != '\\')
    return false;
  if (strncasecmp(resolved.data(), prefix.data(), prefix.size()) != 0)
    return false;
  after = prefix.size() + 1;
  return true;
}
} // namespace

bool ResolveUploadPath(const char *name, size_t length, const char *tmpDir, const char *safeName,
                       RefString &relative)
{
  relative = RefString();
  if (!name || !tmpDir || !safeName || !tmpDir[0] || !safeName[0])
    return false;
  std::string resolved;
  if (length >= 1 && name[0] == '#')
    resolved.assign(tmpDir).append(name + 1, length - 1);
  else if (length >= 2 && name[0] == '$')
    resolved.assign(name + 2, length - 2);
  else
    resolved.assign(name, length);
  // Every part of the resolved name is checked, the folder's own parts too: the folder may
  // only be reached by its plain name.
  if (!IsSafeTransferName(resolved.data(), resolved.size()))
    return false;
  std::string folder = std::string(tmpDir) + "\\players\\" + safeName;
  if (!IsSafeTransferName(folder.data(), folder.size()))
    return false;
  size_t after = 0;
  if (!UploadPathHasFolder(resolved, folder, after) || after >= resolved.size())
    return false;
  relative = RefString::FromChars(resolved.data() + after, int32_t(resolved.size() - after));
  return true;
}
