// The interface language: its number in the language table, which selects the column of
// the string tables, and the loading of each mod folder's string tables.
// Stand-in: the language goes to the string tables by name, without its number; no string
// table file is read yet.
#pragma once

// Selects the language for every string-table lookup: the string tables loaded from now on
// take their texts from its column.
void SelectLanguage(const char *language);
// Loads "stringtable.csv" from the folders "bin" and "languageCore" of a mod folder ("" for
// the working folder); a callback of ForEachModFolder that never stops the walk.
bool LoadModFolderStringtables(const char *modFolder, void *context);
