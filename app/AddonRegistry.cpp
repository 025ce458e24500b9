#include "app/AddonRegistry.h"

#include "app/AppHelpers.h"

#include "config/GameConfig.h"
#include "config/ParamArrayValue.h"
#include "config/ParamClassOwner.h"
#include "config/ParamFile.h"
#include "config/stringtable/LoadStringtable.h"
#include "core/AppFrameFunctions.h"
#include "core/StringFunctions.h"
#include "files/BankList.h"
#include "script/GameDataNamespace.h"
#include "script/GameState.h"

#include <algorithm>
#include <climits>

namespace
{

// One config while the merge orders them.
struct AddonDependency
{
  uint8_t _preload = 0;            // 1 when an addon of the config is listed for preloading
  ParamFile *_config = nullptr;    // not owned
  int32_t _requireCount = 0;       // requirements not yet placed (duplicates counted)
  AutoArray<int32_t> _requiredBy;  // records that require this one, once per requirement

  using RelocatableTag = void; // no pointers into itself
};

// The first config (in pending order) that defines each addon name, names without case.
struct AddonDefinition
{
  RefString _name;
  int32_t _record = -1;

  using RelocatableTag = void;
  const char *GetKey() const { return _name.Text(); }
};
using AddonDefinitionMap = MapStringToClass<AddonDefinition, AutoArray<AddonDefinition>, MapClassTraitsNoCase<AddonDefinition>>;

// The CfgPatches class of a config, or null.
ParamEntryHandle FindPatches(const ParamFile &config)
{
  ParamEntryHandle patches = config.FindEntry("CfgPatches");
  if (!patches || !patches->IsClass())
    return ParamEntryHandle();
  return patches;
}

// Whether any class of PreloadAddons (in the game config's CfgAddons) lists name.
bool IsPreloadedAddon(const ParamEntry *preloadAddons, const char *name)
{
  if (!preloadAddons)
    return false;
  for (int32_t i = 0; i < preloadAddons->GetEntryCount(); i++)
  {
    ParamEntryHandle group = preloadAddons->GetEntry(i);
    if (!group->IsClass())
      continue;
    ParamEntryHandle list = group->FindEntry("list");
    if (!list || !list->IsArray())
      continue;
    for (int32_t j = 0; j < list->GetSize(); j++)
      if (StrICmp((*list)[j].GetValue().Text(), name) == 0)
        return true;
  }
  return false;
}

} // namespace

int32_t ParseVersionNumber(const char *text)
{
  if (!text)
    return 0;
  int64_t major = 0;
  const char *p = text;
  for (; *p >= '0' && *p <= '9'; p++)
  {
    major = major * 10 + (*p - '0');
    if (major > INT_MAX / 1000)
      major = INT_MAX / 1000 + 1; // saturates below
  }
  int64_t value = major * 1000;
  if (*p == '.')
  {
    p++;
    int32_t weight = 100;
    for (; weight > 0 && *p >= '0' && *p <= '9'; p++, weight /= 10)
      value += (*p - '0') * weight;
  }
  return value > INT_MAX ? INT_MAX : int32_t(value);
}

AddonRegistryMap &GetAddonRegistry()
{
  static AddonRegistryMap registry;
  return registry;
}

void ClearAddonRegistry() { GetAddonRegistry().Clear(); }

void PendingAddonConfigs::Add(ParamFile *&config)
{
  _configs.Add(config);
  config = nullptr;
}

void PendingAddonConfigs::Clear()
{
  for (ParamFile *config : _configs)
    delete config;
  _configs.Clear();
}

PendingAddonConfigs &GetPendingAddonConfigs()
{
  static PendingAddonConfigs pending;
  return pending;
}

void LoadAddonConfigs(const AutoArray<RefString> &prefixes)
{
  GameDataNamespace *space = GGameState ? GGameState->GetGlobalNamespace() : nullptr;
  for (const RefString &prefix : prefixes)
  {
    LoadStringtable("Global", (prefix + "stringtable.csv").Text(), 0.0f, false);
    RefString text = prefix + "config.cpp";
    RefString binary = prefix + "config.bin";
    ParamFile *config = nullptr;
    Ref<IParamClassSource> owner;
    if (FileExists(text.Text()))
    {
      config = new ParamFile();
      config->SetSyntaxErrorsFatal(true);
      owner = CreateAddonConfigOwner(text.Text(), false);
      config->Parse(text.Text(), owner.GetRef(), nullptr, space); // what was read is checked below
    }
    else if (FileExists(binary.Text()))
    {
      config = new ParamFile();
      owner = CreateAddonConfigOwner(binary.Text(), true);
      config->ParseBin(binary.Text(), owner.GetRef(), nullptr, space);
    }
    else
      continue;
    if (RegisterAddonPatches(prefix.Text(), *config))
    {
      owner->SetOwnerName(GetFirstPatchName(*config).Text());
      GetPendingAddonConfigs().Add(config);
    }
    else
      delete config; // its string table stays loaded
  }
}

bool RegisterAddonPatches(const char *prefix, const ParamFile &config)
{
  ParamEntryHandle patches = FindPatches(config);
  if (!patches || patches->GetEntryCount() == 0)
    return false;
  AddonRegistryMap &registry = GetAddonRegistry();
  for (int32_t i = 0; i < patches->GetEntryCount(); i++)
  {
    ParamEntryHandle entry = patches->GetEntry(i);
    if (entry->IsClass())
    {
      ParamEntryHandle version = entry->FindEntry("requiredVersion");
      if (version && ParseVersionNumber(version->GetValue().Text()) > AppVersionNumber)
      {
        WarningMessage("%s", entry->GetName()); // the name is text, never a format
        return false;
      }
    }
    const AddonEntry &known = registry.Find(entry->GetName());
    if (AddonRegistryMap::NotNull(known))
    {
      ReportLine("Conflicting addon %s in '%s', previous definition in '%s'", entry->GetName(), prefix,
                 known._prefix.Text());
      continue;
    }
    registry.Insert(AddonEntry{RefString(entry->GetName()), RefString(prefix)});
  }
  return true;
}

RefString GetAddonName(const ParamFile &config)
{
  ParamEntryHandle patches = FindPatches(config);
  if (!patches)
    return RefString();
  for (int32_t i = 0; i < patches->GetEntryCount(); i++)
  {
    ParamEntryHandle entry = patches->GetEntry(i);
    if (entry->IsClass())
      return RefString(entry->GetName());
  }
  return RefString();
}

RefString GetFirstPatchName(const ParamFile &config)
{
  ParamEntryHandle patches = FindPatches(config);
  if (!patches || patches->GetEntryCount() == 0)
    return RefString();
  return RefString(patches->GetEntry(0)->GetName());
}

IParamClassSource *CreateAddonConfigOwner(const char *fileName, bool binarized)
{
  if (binarized)
    return new ParamClassOwnerFilename("", &GetGameConfig(), fileName);
  return new ParamClassOwnerNoUnload("");
}

bool MergeAddonConfigs()
{
  AutoArray<ParamFile *> &configs = GetPendingAddonConfigs().Configs();
  // A stable sort: configs in the same folder keep their loading order, so the merge order
  // and with it the merged values are the same on every run.
  std::stable_sort(configs.Data(), configs.Data() + configs.Size(),
                   [](const ParamFile *a, const ParamFile *b) { return CompareConfigFolders(*a, *b) < 0; });

  ParamFile &game = GetGameConfig();
  ParamEntryHandle addons = game >> "CfgAddons";
  ParamEntryHandle preloadAddons =
      addons->IsClass() && !addons->IsError() ? *addons >> "PreloadAddons" : ParamEntryHandle();
  const ParamEntry *preload = preloadAddons && preloadAddons->IsClass() ? preloadAddons.GetEntry() : nullptr;

  int32_t count = configs.Size();
  AutoArray<AddonDependency> records;
  records.Resize(count);
  AddonDefinitionMap definitions;
  for (int32_t r = 0; r < count; r++)
  {
    records[r]._config = configs[r];
    ParamEntryHandle patches = FindPatches(*configs[r]);
    for (int32_t i = 0; patches && i < patches->GetEntryCount(); i++)
    {
      ParamEntryHandle patch = patches->GetEntry(i);
      if (patch->IsClass() && AddonDefinitionMap::IsNull(definitions.Find(patch->GetName())))
        definitions.Insert(AddonDefinition{RefString(patch->GetName()), r});
    }
  }

  for (int32_t r = 0; r < count; r++)
  {
    AddonDependency &record = records[r];
    ParamEntryHandle patches = FindPatches(*record._config);
    for (int32_t i = 0; patches && i < patches->GetEntryCount(); i++)
    {
      ParamEntryHandle patch = patches->GetEntry(i);
      if (!patch->IsClass())
        continue;
      // The last patch class of the config decides whether it is preloaded.
      record._preload = IsPreloadedAddon(preload, patch->GetName()) ? 1 : 0;
      ParamEntryHandle required = patch->FindEntry("requiredAddons");
      if (!required || !required->IsArray())
        continue;
      for (int32_t j = 0; j < required->GetSize(); j++)
      {
        RefString name = (*required)[j].GetValue();
        const AddonDefinition &definition = definitions.Find(name.Text());
        if (AddonDefinitionMap::IsNull(definition))
        {
          WarningMessage("Addon '%s' requires addon '%s'", GetAddonName(*record._config).Text(), name.Text());
          continue;
        }
        record._requireCount++;
        records[definition._record]._requiredBy.Add(r);
      }
    }
  }

  // Passes over the remaining records, each a sweep over the preloaded ones, then one over
  // the others; a record is taken when every config it requires has been taken, and frees
  // the records that wait on it for the rest of the same sweep.
  AutoArray<int32_t> remaining;
  remaining.Realloc(count);
  for (int32_t r = 0; r < count; r++)
    remaining.Add(r);
  AutoArray<ParamFile *> ordered;
  ordered.Realloc(count);
  while (remaining.Size() > 0)
  {
    int32_t taken = 0;
    for (uint8_t kind : {uint8_t(1), uint8_t(0)})
    {
      int32_t kept = 0;
      for (int32_t k = 0; k < remaining.Size(); k++)
      {
        AddonDependency &record = records[remaining[k]];
        if (record._preload != kind || record._requireCount > 0)
        {
          remaining[kept++] = remaining[k];
          continue;
        }
        ordered.Add(record._config);
        for (int32_t waiting : record._requiredBy)
          records[waiting]._requireCount--;
        taken++;
      }
      remaining.Resize(kept);
    }
    if (taken == 0)
    {
      FatalErrorMessage("Circular addon dependency in '%s'", GetAddonName(*records[remaining[0]]._config).Text());
      return false;
    }
  }

  for (ParamFile *config : ordered)
    game.Update(*config, true);
  game.SetFile(&game);
  return true;
}

void CollectAddonReportItems(AutoArray<RefString> &items)
{
  GetAddonRegistry().ForEach([&items](const AddonEntry &addon) {
    QFBank *bank = FindBank(addon._prefix.Text());
    RefString bankName = bank ? bank->GetFilePath() : RefString();
    items.Add(addon._name + " in " + bankName);
  });
}
