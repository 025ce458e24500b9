// The program's string localizer and the string identifiers of built-in texts.
// Stand-in: tables are filled in code; stringtable files and languages are not read yet.
#pragma once

#include "config/LocalizeStringFunctions.h"
#include "core/RefString.h"

#include <cstdint>

// The localizer over the loaded string tables.
class StringtableFunctions : public LocalizeStringFunctions
{
public:
  constexpr StringtableFunctions() = default;
  // The first text found for key in the tables, in their order; when no table has it,
  // reports "String %s not found" and gives "".
  RefString Localize(const char *key) override;
};

// Adds key with text to the table named table (created at the end of the table order when
// new). A key already in that table keeps its first text. Keys compare without regard to
// ASCII case.
void AddStringtableEntry(const char *table, const char *key, const char *text);
// Removes every table and every registered identifier.
void ClearStringtables();

// A new identifier (handed out in order of registration from 0) for the text of key in the
// table named "Global". Without that table: reports "Cannot register string %s - global
// stringtable not found" and answers -1. An unknown key reports "Cannot register unknown
// string %s" and registers the text "Missing string %s".
int32_t RegisterStringId(const RefString &key);
// The text registered under id; "String id %d is not registered" for an unknown id.
RefString LocalizeStringId(int32_t id);

// Installs StringtableFunctions as the localizer of the config tree (at start-up).
void InstallStringtableFunctions();
