#include "ui/ConfigValueHelpers.h"

#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "ui/LanguageTable.h"

FontId GetFont(const char *name)
{
  FontId id;
  id._name = RefString(name);
  id._language = EnglishLanguageId;
  int32_t language = GetCurrentLanguage();
  ParamEntryHandle fonts = GetGameConfig().FindEntry("CfgFonts");
  if (!fonts)
    return id;
  ParamEntryHandle languageClass = fonts->FindEntry(GetLanguageName(language));
  if (!languageClass || !languageClass->IsClass())
    return id;
  if (ParamEntryHandle entry = languageClass->FindEntry(name))
  {
    id._name = entry->GetValue();
    id._language = language;
  }
  return id;
}
