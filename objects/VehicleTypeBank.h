// The bank of entity types: types created by config class name and shared, with a cache
// of recently used types in three priority lists; and the shared weapon, magazine and
// AI-entity data released with it at shut-down.
// Stand-in: no type is loaded yet.
#pragma once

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
