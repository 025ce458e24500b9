#include "ui/LanguageTable.h"

#include "config/stringtable/LoadStringtable.h"
#include "config/stringtable/Stringtable.h"
#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"

namespace
{

struct LanguageRow
{
  const char *_name;
  int32_t _id;
};

constexpr LanguageRow Languages[] = {
    {"Chinese", 4},     {"Czech", 5},          {"Danish", 6},     {"Dutch", 19},     {"English", 9},
    {"Finnish", 11},    {"French", 12},        {"German", 7},     {"Greek", 8},      {"Hungarian", 14},
    {"Icelandic", 15},  {"Italian", 16},       {"Japanese", 17},  {"Korean", 18},    {"Norwegian", 20},
    {"Polish", 21},     {"Portuguese", 22},    {"Russian", 25},   {"SerboCroatian", 26}, {"Slovak", 27},
    {"Spanish", 10},    {"Swedish", 29},       {"Turkish", 31},
};

int32_t CurrentLanguageId = EnglishLanguageId;

} // namespace

const char *GetLanguageName(int32_t id)
{
  for (const LanguageRow &row : Languages)
  {
    if (row._id == id)
      return row._name;
  }
  ReportLine("Unsupported language: %d", id);
  return "English";
}

int32_t GetLanguageId(const char *name)
{
  for (const LanguageRow &row : Languages)
  {
    if (StrICmp(row._name, name ? name : "") == 0)
      return row._id;
  }
  ReportLine("Unsupported language: %s", name ? name : "");
  return EnglishLanguageId;
}

int32_t SetLanguage(const char *name)
{
  CurrentLanguageId = GetLanguageId(name);
  CurrentLanguage = RefString(GetLanguageName(CurrentLanguageId));
  return CurrentLanguageId;
}

int32_t GetCurrentLanguage() { return CurrentLanguageId; }

bool LoadModFolderStringtables(const char *modFolder, void *context)
{
  (void)context;
  RefString prefix = modFolder && modFolder[0] ? RefString(modFolder) + "\\" : RefString();
  for (const char *folder : {"bin", "languageCore"})
  {
    RefString path = prefix + folder + "\\stringtable.csv";
    LoadStringtable("Global", path.Text(), 0, false);
  }
  return false;
}
