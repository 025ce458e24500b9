#include "files/OperatorPaths.h"

#include "core/AutoArray.h"
#include "core/MemFunctions.h"
#include "core/Mutex.h"
#include "core/RefString.h"
#include "core/UnixPath.h"

#include <cstring>

namespace
{

// The registered paths, converted. Few (one per option) and asked only for a path that
// failed the content check, so a lock and a linear search do.
struct OperatorPathList
{
  Mutex _lock;
  AutoArray<RefString> _paths;
};

OperatorPathList &OperatorPathsRegistered()
{
  static NoDestroy<OperatorPathList> list;
  return list._value;
}

} // namespace

void AddOperatorPath(const char *path)
{
  KeepPathLetterCase(path);
  UnixPath converted(path);
  if (!converted.IsUsable() || IsOperatorPath(path))
    return;
  OperatorPathList &list = OperatorPathsRegistered();
  ScopeLock<Mutex> lock(list._lock);
  list._paths.Add(RefString(converted.Text()));
}

bool IsOperatorPath(const char *path)
{
  UnixPath converted(path);
  if (!converted.IsUsable())
    return false;
  OperatorPathList &list = OperatorPathsRegistered();
  ScopeLock<Mutex> lock(list._lock);
  for (const RefString &known : list._paths)
    if (std::strcmp(known.Text(), converted.Text()) == 0)
      return true;
  return false;
}

void ClearOperatorPaths()
{
  OperatorPathList &list = OperatorPathsRegistered();
  ScopeLock<Mutex> lock(list._lock);
  list._paths.Clear();
  ForgetPathLetterCases();
}
