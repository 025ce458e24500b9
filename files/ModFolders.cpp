// The mod list, its walks and the default-extension helpers.
#include "files/ModFolders.h"

#include "files/BankList.h"

#include <cstring>

namespace
{

// The list, "DQ" from start-up to exit.
RefString &ModList()
{
  static RefString list("DQ");
  return list;
}

// Calls callback with the element list[start, end) as a terminated text.
bool CallWithElement(ModFolderCallback callback, void *context, const char *start, const char *end)
{
  RefString folder = RefString::FromChars(start, int32_t(end - start));
  return callback(folder.Text(), context);
}

// Room for a completed name: 255 characters and the NUL.
constexpr size_t CompletedNameSize = 256;

} // namespace

RefString GetModList() { return ModList(); }

void AppendModList(const char *text)
{
  RefString &list = ModList();
  list = list.IsEmpty() ? RefString(text) : list + ";" + text;
}

void SetModList(const RefString &list) { ModList() = list; }

bool ForEachModFolder(ModFolderCallback callback, void *context)
{
  RefString list = ModList(); // the walk's own reference: callbacks may replace the list
  if (!list.IsEmpty())
  {
    const char *begin = list.Text();
    const char *end = begin + list.GetLength();
    while (true)
    {
      const char *separator = end;
      while (separator > begin && separator[-1] != ';')
        separator--;
      if (CallWithElement(callback, context, separator, end))
        return true;
      if (separator == begin)
        break;
      end = separator - 1;
    }
  }
  return callback("", context);
}

bool ForEachModFolderInOrder(ModFolderCallback callback, void *context)
{
  const RefString &list = ModList();
  if (!list.IsEmpty())
  {
    const char *start = list.Text();
    while (true)
    {
      const char *separator = std::strchr(start, ';');
      const char *end = separator ? separator : start + std::strlen(start);
      if (CallWithElement(callback, context, start, end))
        return true;
      if (!separator)
        break;
      start = separator + 1;
    }
  }
  return callback("", context);
}

namespace
{

// The state of FindFileInModFolders: the completed name and the first candidate found.
struct FindInModFoldersContext
{
  RefString _name;  // the completed name
  RefString _found; // the first existing candidate
};

bool FindInModFolder(const char *folder, void *context)
{
  auto *find = static_cast<FindInModFoldersContext *>(context);
  RefString candidate = *folder ? RefString(folder) + "\\" + find->_name : find->_name;
  if (!FileExists(candidate.Text()))
    return false;
  find->_found = candidate;
  return true;
}

} // namespace

RefString FindFileInModFolders(const char *name, const char *extension)
{
  FindInModFoldersContext find;
  find._name = AddDefaultExtension(name, extension);
  if (name && name[0] == '\\')
    return find._name;
  if (ForEachModFolderInOrder(FindInModFolder, &find))
    return find._found;
  return find._name;
}

RefString AddDefaultExtension(const char *name, const char *extension)
{
  if (!name || !*name)
    return RefString();
  if (name[0] == '#')
    return RefString(name);
  if (name[0] == '\\')
    name++;
  char buffer[CompletedNameSize];
  size_t length = strnlen(name, CompletedNameSize - 1);
  std::memcpy(buffer, name, length);
  buffer[length] = 0;
  const char *lastPart = std::strrchr(buffer, '\\');
  lastPart = lastPart ? lastPart + 1 : buffer;
  if (extension && !std::strchr(lastPart, '.'))
  {
    size_t extra = strnlen(extension, CompletedNameSize - 1 - length);
    std::memcpy(buffer + length, extension, extra);
    buffer[length + extra] = 0;
  }
  StrLwr(buffer);
  return RefString(buffer);
}

RefString GetTextureFileName(const char *name) { return AddDefaultExtension(name, ".paa"); }
RefString GetAnimationFileName(const char *name) { return AddDefaultExtension(name, ".rtm"); }
RefString GetShapeFileName(const char *name) { return AddDefaultExtension(name, ".p3d"); }
RefString GetSoundFileName(const char *name) { return AddDefaultExtension(name, ".wss"); }
