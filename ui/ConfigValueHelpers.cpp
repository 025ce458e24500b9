#include "ui/ConfigValueHelpers.h"

#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "files/ModFolders.h"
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

RefString GetWorldClassFileName(const ParamEntry &worldClass)
{
  ParamEntryHandle file = worldClass.FindEntry("worldName");
  if (!file)
    return RefString();
  return FindFileInModFolders(file->GetValue().Text(), ".wrp");
}

RefString GetWorldFileName(const char *name)
{
  ParamEntryHandle worlds = GetGameConfig().FindEntry("CfgWorlds");
  if (!worlds || !worlds->IsClass())
  {
    LogLine("No world found");
    return RefString();
  }
  ParamEntryHandle world = worlds->FindEntry(name ? name : "");
  if (!world || !world->IsClass())
  {
    ParamEntryHandle initWorld = worlds->FindEntry("initWorld");
    world = initWorld ? worlds->FindEntry(initWorld->GetValue().Text()) : ParamEntryHandle();
    if (!world || !world->IsClass())
    {
      LogLine("No world found");
      return RefString();
    }
  }
  return GetWorldClassFileName(*world.GetEntry());
}
