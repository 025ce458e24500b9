#include "ui/LanguageTable.h"

#include "core/MemFunctions.h"

namespace
{

RefString &Language()
{
  static NoDestroy<RefString> language(RefString("English"));
  return language._value;
}

} // namespace

void SelectLanguage(const char *language) { Language() = RefString(language); }

RefString GetSelectedLanguage() { return Language(); }

bool LoadModFolderStringtables(const char *, void *) { return false; }
