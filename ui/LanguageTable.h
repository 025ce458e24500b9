// The interface language: its number in the language table, which selects the column of
// the string tables, and the loading of each mod folder's string tables.
// Stand-in: the language is kept by name; no string table file is read yet.
#pragma once

#include "core/RefString.h"

// Selects the language for every string-table lookup.
void SelectLanguage(const char *language);
// The selected language ("English" until another is selected).
RefString GetSelectedLanguage();
// Loads "stringtable.csv" from the folders "bin" and "languageCore" of a mod folder ("" for
// the working folder); a callback of ForEachModFolder that never stops the walk.
bool LoadModFolderStringtables(const char *modFolder, void *context);