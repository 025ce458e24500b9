#include "world/World.h"

#include "config/GameConfig.h"
#include "config/ParamArrayValue.h"
#include "config/ParamClass.h"
#include "config/ParamFile.h"
#include "core/StringFunctions.h"

#include <cstring>

namespace
{

// Adds name to the list in lower case, once.
void AddActiveAddon(ParamOwnerList &list, const char *name)
{
  if (IsLowerCaseText(name))
  {
    list.AddUnique(InternedString(name));
    return;
  }
  AutoArray<char> lower;
  lower.Resize(int32_t(std::strlen(name)) + 1);
  std::memcpy(lower.Data(), name, size_t(lower.Size()));
  StrLwr(lower.Data());
  list.AddUnique(InternedString(lower.Data()));
}

// Adds every item of the array entry named name in cls, when it is an array.
void AddActiveAddonArray(ParamOwnerList &list, const ParamEntry &cls, const char *name)
{
  ParamEntryHandle array = cls.FindEntry(name);
  if (!array || !array->IsArray())
    return;
  for (int32_t i = 0; i < array->GetSize(); i++)
    AddActiveAddon(list, (*array)[i].GetValue().Text());
}

} // namespace

World *GWorld = nullptr;

World::World(Engine *) {}

World::~World() {}

void World::Simulate(float, bool &draw, bool &drawSecondary)
{
  draw = false;
  drawSecondary = false;
}

void World::InitAITypes() {}

void World::InitFromConfig(Landscape *) {}

void World::ActivateAddons(const AutoArray<RefString> &addons, const char *worldName)
{
  _activeAddons.Clear();
  ParamFile &game = GetGameConfig();
  ParamEntryHandle cfgAddons = game >> "CfgAddons";
  ParamEntryHandle preload =
      cfgAddons->IsClass() && !cfgAddons->IsError() ? *cfgAddons >> "PreloadAddons" : ParamEntryHandle();
  if (preload && preload->IsClass())
    for (int32_t i = 0; i < preload->GetEntryCount(); i++)
    {
      ParamEntryHandle group = preload->GetEntry(i);
      if (group->IsClass())
        AddActiveAddonArray(_activeAddons, *group, "list");
    }
  for (const RefString &addon : addons)
    AddActiveAddon(_activeAddons, addon.Text());
  if (worldName && worldName[0])
  {
    ParamEntryHandle worlds = game.FindEntry("CfgWorlds");
    ParamEntryHandle world = worlds && worlds->IsClass() ? worlds->FindEntry(worldName) : ParamEntryHandle();
    if (world)
    {
      InternedString owner = world->GetOwnerName();
      if (!owner.IsEmpty())
        _activeAddons.AddUnique(owner); // owner names are kept in lower case
    }
  }
  // The closure under requiredAddons: names added during the walk are walked too.
  ParamEntryHandle patches = game.FindEntry("CfgPatches");
  if (!patches || !patches->IsClass())
    return;
  for (int32_t i = 0; i < _activeAddons.Size(); i++)
  {
    ParamEntryHandle patch = patches->FindEntry(_activeAddons[i].Text());
    if (patch && patch->IsClass())
      AddActiveAddonArray(_activeAddons, *patch, "requiredAddons");
  }
}

bool World::IsClassActive(const ParamClass &cls) const { return cls.IsVisible(_activeAddons); }

void World::UnloadSounds() {}

void World::DestroyUserDialog() {}

void World::SaveGame(int) {}

void World::ShowWarningMessage(const char *) {}

void World::ExecuteInMission(const char *) {}
