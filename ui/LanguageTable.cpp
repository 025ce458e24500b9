#include "ui/LanguageTable.h"

#include "config/stringtable/Stringtable.h"

void SelectLanguage(const char *language) { CurrentLanguage = RefString(language); }

bool LoadModFolderStringtables(const char *, void *) { return false; }
