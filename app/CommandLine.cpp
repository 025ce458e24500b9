// ParseEarlyOption and ParseConfigOption.
#include "app/CommandLine.h"

#include "core/RefString.h"
#include "core/StringFunctions.h"
#include "files/ModFolders.h"
#include "files/QFBank.h"

#include <cstdint>

namespace
{

// Whether the token is the option name: a flag matches exactly, a form ending in "="
// matches as a prefix and value then starts after it.
bool MatchOption(const char *start, const char *end, const char *name, const char *&value)
{
  if (end - start < 2 || (start[0] != '-' && start[0] != '/'))
    return false;
  const char *p = start + 1;
  const char *n = name;
  for (; *n; n++, p++)
    if (p == end || FoldAscii(*p) != FoldAscii(*n))
      return false;
  if (n[-1] != '=' && p != end)
    return false;
  value = p;
  return true;
}

} // namespace

bool ParseEarlyOption(const char *start, const char *end)
{
  const char *value;
  if (!MatchOption(start, end, "mod=", value))
    return false;
  RefString folders = RefString::FromChars(value, int32_t(end - value));
  AppendModList(folders.Text());
  return true;
}

bool ParseConfigOption(const char *start, const char *end)
{
  const char *value;
  if (!MatchOption(start, end, "noFilePatching", value))
    return false;
  FilePatchingAllowed = false;
  return true;
}
