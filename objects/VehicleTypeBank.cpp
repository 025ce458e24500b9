#include "objects/VehicleTypeBank.h"

#include "config/GameConfig.h"
#include "config/ParamFile.h"
#include "core/StringFunctions.h"

VehicleTypeBank VehicleTypes;

Ref<EntityType> VehicleTypeBank::New(const char *name, const char *)
{
  if (!name || !name[0])
    return Ref<EntityType>();
  for (const Ref<EntityType> &type : _types)
    if (StrICmp(type->GetName().Text(), name) == 0)
      return type;
  ParamFile &config = GetGameConfig();
  for (const char *root : {"CfgVehicles", "CfgAmmo", "CfgNonAIVehicles"})
  {
    ParamEntryHandle cfg = config.FindEntry(root);
    if (!cfg || !cfg->IsClass())
      continue;
    ParamEntryHandle cls = cfg->FindEntry(name);
    if (cls && cls->IsClass())
    {
      Ref<EntityType> type(new EntityType(cls->GetName()));
      _types.Add(type);
      return type;
    }
  }
  return Ref<EntityType>();
}

void VehicleTypeBank::Add(EntityType *type)
{
  if (type)
    _types.Add(Ref<EntityType>(type));
}

void PreloadVehicleTypes() {}

void DrainVehicleTypeCache() {}

void ClearVehicleTypeBank() { VehicleTypes.Clear(); }

void ReleaseWeaponAndMagazineTypes() {}

void ReleaseEntityAISharedData() {}
