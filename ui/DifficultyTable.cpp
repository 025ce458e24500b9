#include "ui/DifficultyTable.h"

#include "config/GameConfig.h"
#include "config/ParamArrayValue.h"
#include "config/ParamFile.h"
#include "core/StringFunctions.h"

const char *const DifficultyFlagNames[DifficultyFlagCount] = {
    "Armor",    "FriendlyTag",  "EnemyTag",       "HUD",           "HUDPerm",     "HUDWp",    "HUDWpPerm",
    "HUDGroupInfo", "AutoSpot", "Map",            "WeaponCursor",  "AutoGuideAT", "ClockIndicator",
    "3rdPersonView", "UltraAI", "AutoAim",        "UnlimitedSaves", "DeathMessages", "NetStats", "VonID"};

namespace
{

// The number of an optional value of cls, or fallback.
float ReadFloat(const ParamEntry &cls, const char *name, float fallback)
{
  ParamEntryHandle entry = cls.FindEntry(name);
  return entry && !entry->IsClass() && !entry->IsArray() ? entry->GetFloat() : fallback;
}

} // namespace

void DifficultyTable::LoadLevels()
{
  _levels.Clear();
  _default = 0;
  ParamEntryHandle config = GetGameConfig().FindEntry("CfgDifficulties");
  if (!config || !config->IsClass())
    return;
  for (int32_t i = 0; i < config->GetEntryCount(); i++)
  {
    ParamEntryHandle cls = config->GetEntry(i);
    if (!cls->IsClass())
      continue;
    DifficultyLevel level;
    level._name = RefString(cls->GetName());
    if (ParamEntryHandle flags = cls->FindEntry("Flags"); flags && flags->IsClass())
      for (int32_t f = 0; f < DifficultyFlagCount; f++)
      {
        ParamEntryHandle flag = flags->FindEntry(DifficultyFlagNames[f]);
        if (!flag || !flag->IsArray())
          continue;
        if (flag->GetSize() > 0)
          level._flags[f] = (*flag)[0].GetInt() != 0;
        if (flag->GetSize() > 1)
          level._userChangeable[f] = (*flag)[1].GetInt() != 0;
      }
    level._skillFriendly = ReadFloat(*cls, "skillFriendly", 1.0f);
    level._skillEnemy = ReadFloat(*cls, "skillEnemy", 1.0f);
    level._precisionFriendly = ReadFloat(*cls, "precisionFriendly", level._skillFriendly);
    level._precisionEnemy = ReadFloat(*cls, "precisionEnemy", level._skillEnemy);
    _levels.Add(level);
  }
  if (ParamEntryHandle name = config->FindEntry("default"); name && !name->IsClass() && !name->IsArray())
  {
    int32_t index = FindLevel(name->GetValue().Text());
    _default = index >= 0 ? index : 0;
  }
}

int32_t DifficultyTable::FindLevel(const char *name) const
{
  for (int32_t i = 0; i < _levels.Size(); i++)
    if (StrICmp(_levels[i]._name.Text(), name) == 0)
      return i;
  return -1;
}

DifficultyTable &GetDifficultyTable()
{
  static DifficultyTable table;
  return table;
}

bool GetDifficultyFlag(int32_t flag)
{
  const DifficultyTable &table = GetDifficultyTable();
  if (flag < 0 || flag >= DifficultyFlagCount || table._current < 0 || table._current >= table._levels.Size())
    return false;
  return table._levels[table._current]._flags[flag];
}
