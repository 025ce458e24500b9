// The bank of entity types: types created by config class name and shared, with a cache
// of recently used types in three priority lists; and the shared weapon, magazine and
// AI-entity data released with it at shut-down.
// Stand-in: types are kept until the bank is cleared (no age cache), chosen only as AI
// types (CfgVehicles) or plain types (CfgAmmo, CfgNonAIVehicles, internal "#" names), not by
// their simulation; no type reads more than its base class.
#pragma once

#include "core/AutoArray.h"
#include "objects/EntityType.h"

#include <cstdint>

class VehicleTypeBank
{
public:
  // Deepest chain of base classes a type is created through.
  static constexpr int32_t MaxBaseDepth = 64;

  // The type of the class name, created on first use; null for an empty name or a class
  // that is in none of the bank's config classes. shape is the model name (may be null).
  Ref<EntityType> New(const char *name, const char *shape = nullptr);
  // Whether a type of the class name can be had: the bank holds one, or CfgVehicles has
  // a class of that name.
  bool AcceptsClassName(const char *name);
  // Puts a type into the bank (it is found by its name from then on).
  void Add(EntityType *type);
  // Readies the bank's config classes CfgVehicles, CfgAmmo and CfgNonAIVehicles once;
  // later calls do nothing until the bank is cleared (the classes are looked up per type).
  void PreloadConfig();
  // Empties the bank and forgets its config classes.
  void Clear();
  // Number of types created.
  int32_t Size() const { return _types.Size(); }

private:
  // The type of name created through at most depth further base classes.
  EntityType *NewAtDepth(const char *name, int32_t depth);
  // A new type of name, or null when no config class of the bank has it.
  Ref<EntityType> Create(const char *name, int32_t depth);

  RefArray<EntityType> _types; // every type created, by creation order
  bool _configReady = false;   // the config classes are bound
};

// The one type bank.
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

// Whether the model's shape is loaded already and is plain: its class property empty or
// one of "treehard", "treesoft", "bushhard", "bushsoft". Stand-in: the shape bank cannot
// be asked without loading, so no model counts as loaded.
bool IsPlainLoadedModel(const RefString &model, int32_t flags);

// The config class name of a model: "Land_" and the model file's base name (after the last
// backslash, up to the first dot), blanks replaced by underscores.
RefString ModelClassName(const char *model);
