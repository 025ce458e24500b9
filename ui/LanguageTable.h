// The languages the program knows, by name and by number (the primary language ids of the
// Windows scheme), the current language chosen at start-up from the "language" setting,
// which selects the column of the string tables, and the loading of each mod folder's
// string tables.
// Does not compose Korean glyphs, hold the camera-type names or read string-table files yet.
#pragma once

#include <cstdint>

// The number of English, the current language until another is set.
constexpr int32_t EnglishLanguageId = 9;

// The name of the language with that number; "English" with the report line
// "Unsupported language: %d" for an unknown number.
const char *GetLanguageName(int32_t id);
// The number of the language of that name (ASCII case ignored); 9 with the report line
// "Unsupported language: %s" for an unknown name.
int32_t GetLanguageId(const char *name);
// Makes the named language current, for the string tables loaded from now on too (they
// take their texts from its column); returns its number.
int32_t SetLanguage(const char *name);
// The current language's number.
int32_t GetCurrentLanguage();

// Loads "stringtable.csv" from the folders "bin" and "languageCore" of a mod folder ("" for
// the working folder) into the "Global" table; a callback of ForEachModFolder that never
// stops the walk. A missing file is no error.
bool LoadModFolderStringtables(const char *modFolder, void *context);
