#include "files/ModList.h"

#include "core/MemFunctions.h"

#include <cstring>

namespace
{

// The list; a never-destroyed handle, so late callers still find it.
RefString &ModList()
{
  static NoDestroy<RefString> list(RefString("DQ"));
  return list._value;
}

} // namespace

RefString GetModList() { return ModList(); }

void AppendModList(const char *text)
{
  RefString &list = ModList();
  if (list.IsEmpty())
    list = RefString(text);
  else
    list = list + ";" + text;
}

void SetModList(const char *list) { ModList() = RefString(list); }

bool ForEachModFolder(ModFolderCallback callback, void *context)
{
  RefString list = ModList(); // a copy: callbacks may change the list
  const char *text = list.Text();
  int32_t end = list.GetLength();
  if (end > 0)
  {
    // Walk the elements from the last to the first.
    for (;;)
    {
      int32_t start = end;
      while (start > 0 && text[start - 1] != ';')
        start--;
      RefString folder = RefString::FromChars(text + start, end - start);
      if (callback(folder.Text(), context))
        return true;
      if (start == 0)
        break;
      end = start - 1;
    }
  }
  return callback("", context);
}
