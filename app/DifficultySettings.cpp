#include "app/DifficultySettings.h"

#include "config/ParamEntry.h"
#include "ui/DifficultyTable.h"

namespace
{

// Reads the optional plain value name of cls into value.
void ReadOptionalFloat(const ParamEntry &cls, const char *name, float &value)
{
  ParamEntryHandle entry = cls.FindEntry(name);
  if (entry && !entry->IsClass() && !entry->IsArray())
    value = entry->GetFloat();
}

} // namespace

void LoadDifficultySettings(DifficultyTable &table, const ParamEntry &profile)
{
  table.LoadLevels();
  ParamEntryHandle difficulties = profile.FindEntry("Difficulties");
  if (difficulties && difficulties->IsClass())
    for (DifficultyLevel &level : table._levels)
    {
      ParamEntryHandle cls = difficulties->FindEntry(level._name.Text());
      if (!cls || !cls->IsClass())
        continue;
      ParamEntryHandle flags = cls->FindEntry("Flags");
      if (flags && flags->IsClass())
        for (int32_t f = 0; f < DifficultyFlagCount; f++)
        {
          if (!level._userChangeable[f])
            continue; // the content's value stands whatever the profile says
          ParamEntryHandle flag = flags->FindEntry(DifficultyFlagNames[f]);
          if (flag && !flag->IsClass() && !flag->IsArray())
            level._flags[f] = flag->GetBool();
        }
      ReadOptionalFloat(*cls, "skillFriendly", level._skillFriendly);
      ReadOptionalFloat(*cls, "skillEnemy", level._skillEnemy);
      ReadOptionalFloat(*cls, "precisionFriendly", level._precisionFriendly);
      ReadOptionalFloat(*cls, "precisionEnemy", level._precisionEnemy);
    }
  ParamEntryHandle showTitles = profile.FindEntry("showTitles");
  if (showTitles && !showTitles->IsClass() && !showTitles->IsArray())
    table._showTitles = showTitles->GetBool();
}
