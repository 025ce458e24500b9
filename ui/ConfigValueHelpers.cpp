#include "ui/ConfigValueHelpers.h"

#include "config/GameConfig.h"
#include "config/ParamArrayValue.h"
#include "config/ParamEntry.h"
#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "files/ModFolders.h"
#include "sound/SoundPars.h"
#include "ui/LanguageTable.h"

#include <cmath>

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

PackedColor GetPackedColor(const ParamEntry &entry)
{
  if (!entry.IsArray() || (entry.GetSize() != 3 && entry.GetSize() != 4))
    return PackedColor(0xFFFFFFFF);
  uint32_t bytes[4] = {0, 0, 0, 255}; // red, green, blue, alpha
  for (int32_t i = 0; i < entry.GetSize(); i++)
  {
    float value = entry[i].GetFloat() * 255.0f;
    value = value < 0 ? 0 : value > 255 ? 255 : value;
    bytes[i] = uint32_t(std::lround(value));
  }
  return PackedColor::FromBytes(bytes[3], bytes[0], bytes[1], bytes[2]);
}

void GetSoundPars(SoundPars &pars, const ParamEntry &entry)
{
  int32_t size = entry.IsArray() ? entry.GetSize() : 0;
  pars.name = size > 0 ? entry[0].GetValue() : RefString();
  if (size < 3)
    return;
  pars.vol = entry[1].GetFloat();
  pars.freq = entry[2].GetFloat();
  if (size > 3)
  {
    pars.distance = entry[3].GetFloat();
    pars.vol = pars.distance * 0.001f;
  }
  else
    pars.distance = pars.vol * 1000.0f;
}
