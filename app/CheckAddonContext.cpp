#include "app/CheckAddonContext.h"

#include "core/StringFunctions.h"
#include "files/BankList.h"
#include "files/QFBank.h"

#include <algorithm>
#include <cstring>

namespace
{

// An entry that names a config folder: where its data lies (the entries' order in the
// bank) and its name.
struct FolderEntry
{
  using RelocatableTag = void; // a number and a handle

  uint32_t _dataOffset;
  InternedString _name;
};

// The file name after the last "\" of an entry name.
const char *FileNamePart(const char *name)
{
  const char *slash = std::strrchr(name, '\\');
  return slash ? slash + 1 : name;
}

} // namespace

bool AcceptBank(QFBank *bank, RefCount *)
{
  const RefString &prefix = bank->GetPrefix();
  if (!prefix.IsEmpty())
    if (QFBank *open = FindBank(prefix.Text()))
      // The bank may be asked again once it is in the list (when its table loads).
      if (open != bank && StrICmp(open->GetPrefix().Text(), prefix.Text()) == 0)
        return false;
  if (!bank->GetProperty("encryption").IsEmpty())
    return false;
  if (!bank->GetProperty("pboVersion").IsEmpty())
    return false;
  return true;
}

bool ScanBankContent(QFBank *bank, RefCount *context)
{
  CheckAddonContext *check = static_cast<CheckAddonContext *>(context);
  AutoArray<FolderEntry> found;
  bank->ForEachEntry(
      [](const BankEntry &entry, BankEntryTable &, void *list) {
        const char *file = FileNamePart(entry._name.Text());
        bool config = StrICmp(file, "config.cpp") == 0 || StrICmp(file, "config.bin") == 0;
        if (config || StrICmp(file, "stringtable.csv") == 0 || StrICmp(file, "stringtable.xml") == 0)
          static_cast<AutoArray<FolderEntry> *>(list)->Add(FolderEntry{entry._dataOffset, entry._name});
      },
      &found);
  // The table keeps entries by name; their data lies in the order of the bank's entries.
  std::stable_sort(found.begin(), found.end(),
            [](const FolderEntry &a, const FolderEntry &b) { return a._dataOffset < b._dataOffset; });
  for (const FolderEntry &entry : found)
  {
    const char *name = entry._name.Text();
    const char *file = FileNamePart(name);
    if (StrICmp(file, "config.cpp") == 0 || StrICmp(file, "config.bin") == 0)
      check->_hasConfig = 1;
    if (check->_configFolders)
      AddUniqueIgnoreCase(*check->_configFolders,
                          bank->GetPrefix() + RefString::FromChars(name, int32_t(file - name)));
  }
  return true;
}

int32_t AddUniqueIgnoreCase(AutoArray<RefString> &list, const RefString &text)
{
  for (int32_t i = 0; i < list.Size(); i++)
    if (StrICmp(list[i].Text(), text.Text()) == 0)
      return i;
  return list.Add(text);
}
