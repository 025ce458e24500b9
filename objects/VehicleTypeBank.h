// The bank of entity types: types created by config class name and shared, with a cache
// of recently used types in three priority lists; and the shared weapon, magazine and
// AI-entity data released with it at shut-down.
// Stand-in: a type is a plain EntityType of its class name (nothing of the class is read);
// no cache lists, preloading or shared data yet.
#pragma once

#include "core/AutoArray.h"
#include "objects/EntityType.h"

// The bank of entity types by config class name.
class VehicleTypeBank
{
public:
  // The type of the class name, created on first use when CfgVehicles, CfgAmmo or
  // CfgNonAIVehicles has such a class; null otherwise. shape is the model to use (may be
  // null).
  Ref<EntityType> New(const char *name, const char *shape = nullptr);
  // Puts a type into the bank (it is found by its name from then on).
  void Add(EntityType *type);
  // Forgets every type.
  void Clear() { _types.Clear(); }

private:
  AutoArray<Ref<EntityType>> _types; // the types created so far
};

// The one bank of entity types.
extern VehicleTypeBank VehicleTypes;

// Preloads every entity type of CfgVehicles, CfgAmmo and CfgNonAIVehicles.
void PreloadVehicleTypes();
// Releases every type held by the three priority lists of the cache.
void DrainVehicleTypeCache();
// Empties the bank.
void ClearVehicleTypeBank();
// Releases the weapon types and the magazine types.
void ReleaseWeaponAndMagazineTypes();
// Releases the shared data of the AI-capable entities.
void ReleaseEntityAISharedData();
