// Mission names and the addon action list: the display name of a mission folder, the
// mission folders under a mission class tree, and the rows of the addon actions display.
#include "world/World.h"

#include "config/GameConfig.h"
#include "config/ParamEntry.h"
#include "config/ParamFile.h"
#include "config/stringtable/LoadStringtable.h"
#include "config/stringtable/Stringtable.h"
#include "core/AppFrameFunctions.h"
#include "core/CheckedFormat.h"
#include "core/UnixPath.h"
#include "files/BankList.h"
#include "files/QIFStreamB.h"
#include "files/ModFolders.h"
#include "ui/CListBox.h"
#include "ui/FindKeyInText.h"
#include "ui/StartDisplays.h"

#include <cstring>

namespace
{

// Most bytes of a text mission file the name is looked for in.
constexpr int64_t MaxMissionTextSize = 64 << 20;

// Deepest class nesting LoadMissionDescription walks.
constexpr int32_t MaxMissionClassDepth = 32;

// The name of the string table a mission folder's texts are loaded into for a moment.
constexpr const char *TemporaryTable = "Temporary";

// A localized row text that receives one name: the table's text is a format by design, so
// only the conversion the code declares is filled in.
RefString FormatRow(const char *id, const char *name)
{
  CheckedFormatArg arg(name);
  return FormatCheckedString(LocalizeStringKey(id).Text(), &arg, 1);
}

// Adds a row with its value and data.
void AddRow(CListBox &list, const RefString &text, int32_t value, const RefString &data)
{
  int32_t row = list.AddString(text);
  list.SetValue(row, value);
  list.SetData(row, data);
}

// The "displayName" of a class of a config class of the game config, "" when absent.
RefString ConfigDisplayName(const char *config, const char *className)
{
  ParamEntryHandle root = GetGameConfig().FindEntry(config);
  if (!root || !root->IsClass())
    return RefString();
  ParamEntryHandle cls = root->FindEntry(className);
  if (!cls || !cls->IsClass())
    return RefString();
  ParamEntryHandle name = cls->FindEntry("displayName");
  return name ? name->GetValue() : RefString();
}

void WalkMissionClasses(AutoArray<RefString> &list, const ParamEntry &cls, int32_t depth)
{
  if (depth > MaxMissionClassDepth)
  {
    ReportLine("Mission classes nested too deep in %s", cls.GetName());
    return;
  }
  for (int32_t i = 0; i < cls.GetEntryCount(); i++)
  {
    ParamEntryHandle entry = cls.GetEntry(i);
    if (!entry || !entry->IsClass())
      continue;
    ParamEntryHandle hidden = entry->FindEntry("hidden");
    if (hidden && hidden->GetBool())
      continue;
    ParamEntryHandle directory = entry->FindEntry("directory");
    if (!directory)
    {
      WalkMissionClasses(list, *entry, depth + 1);
      continue;
    }
    RefString folder = directory->GetValue();
    bool known = false;
    for (const RefString &listed : list)
      known |= std::strcmp(listed.Text(), folder.Text()) == 0;
    if (!known)
      list.Add(folder);
  }
}

} // namespace

RefString World::LoadMissionFile(const char *folder)
{
  // The folder comes from a bank's config: only relative names inside the content.
  if (!folder || !IsSafeContentPath(folder))
  {
    ReportLine("Invalid mission directory %s", folder ? folder : "");
    return RefString();
  }
  RefString name(folder);
  RefString missionPath = RefString(folder) + "\\mission.sqm";
  ParamFile mission;
  if (mission.ParseBin(missionPath.Text()))
  {
    ParamEntryHandle root = mission.FindEntry("Mission");
    ParamEntryHandle intel = root && root->IsClass() ? root->FindEntry("Intel") : ParamEntryHandle();
    ParamEntryHandle briefing = intel && intel->IsClass() ? intel->FindEntry("briefingName") : ParamEntryHandle();
    if (briefing)
      name = briefing->GetValue();
  }
  else
  {
    QIFStreamB in;
    in.AutoOpen(missionPath.Text());
    if (in.Fail())
    {
      ReportLine("Invalid mission directory %s", folder);
      return RefString();
    }
    // Bounded: a mission file is read whole at most up to MaxMissionTextSize.
    int64_t size = in.GetDataSize();
    AutoArray<char> text;
    text.Resize(int32_t(size < 0 ? 0 : size > MaxMissionTextSize ? MaxMissionTextSize : size));
    size_t read = in.Read(text.Data(), size_t(text.Size()));
    RefString briefing = FindKeyInText(text.Data(), read, "briefingName");
    if (briefing.GetLength() > 0)
      name = briefing;
  }
  RefString tablePath = RefString(folder) + "\\stringtable.csv";
  bool loaded = LoadStringtable(TemporaryTable, tablePath.Text(), 10.0f, true);
  RefString localized = LocalizeAtString(name.Text());
  if (loaded)
    RemoveStringtable(TemporaryTable);
  return localized;
}

void World::LoadMissionDescription(AutoArray<RefString> &list, const ParamEntry &cls)
{
  WalkMissionClasses(list, cls, 0);
}

bool AddInstallModRow(const char *folder, void *list)
{
  if (folder && folder[0])
    AddRow(*static_cast<CListBox *>(list), FormatRow("STR_ADDON_ACTIONS_INSTALL_MOD", folder), 0, RefString(folder));
  return false;
}

void FillAddonActions(CListBox &list, const AddonActionsContent &content)
{
  if (content._install)
  {
    AddRow(list, FormatCheckedString(LocalizeStringKey("STR_ADDON_ACTIONS_INSTALL_CORE").Text(), nullptr, 0), 0,
           RefString());
    ForEachModFolder(AddInstallModRow, &list);
  }
  for (const RefString &folder : content._missions)
  {
    RefString name = World::LoadMissionFile(folder.Text());
    if (name.GetLength() == 0)
      name = folder;
    AddRow(list, FormatRow("STR_ADDON_ACTIONS_PLAY_MISSION", name.Text()), 1, folder);
  }
  for (const RefString &vehicle : content._vehicles)
    AddRow(list, FormatRow("STR_ADDON_ACTIONS_TRY_ENTITY", ConfigDisplayName("CfgVehicles", vehicle.Text()).Text()),
           2, vehicle);
  for (const RefString &weapon : content._weapons)
    AddRow(list, FormatRow("STR_ADDON_ACTIONS_TRY_WEAPON", ConfigDisplayName("CfgWeapons", weapon.Text()).Text()), 3,
           weapon);
  list.SetCurSel(0);
}
