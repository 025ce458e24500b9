// The bank of entity types: one type per config class name (or internal "#" name), made
// by the class's "simulation" and loaded once, shared by reference; a named type nobody
// references any more waits in the bank's cache of idle types until the next request
// revives it or the bank frees it; and the shared weapon, magazine and AI-entity data
// released with it at shut-down.
// Stand-in: the cache is freed only when drained or cleared (not on memory demand), and
// every CfgVehicles simulation gives the one AI type class.
#pragma once

#include "core/AutoArray.h"
#include "core/Links.h"
#include "objects/EntityType.h"
#include "shapes/FrameAgedList.h"

#include <cstdint>

class VehicleTypeBank
{
public:
  // Deepest chain of base classes a type is created through.
  static constexpr int32_t MaxBaseDepth = 64;

  VehicleTypeBank() = default;
  VehicleTypeBank(const VehicleTypeBank &) = delete;
  VehicleTypeBank &operator=(const VehicleTypeBank &) = delete;
  // Frees the idle types.
  ~VehicleTypeBank();

  // The type of the class name: a live one, one revived from the cache, or a new one made
  // by the class's simulation and loaded (a type being loaded is found, not made again).
  // Null for an empty name, a class that is in none of the bank's config classes, a road
  // class, and a base chain deeper than MaxBaseDepth. shape is the model name (may be null).
  Ref<EntityType> New(const char *name, const char *shape = nullptr);
  // Whether a type of the class name can be had: the bank holds one, or CfgVehicles has
  // a class of that name.
  bool AcceptsClassName(const char *name);
  // Readies the bank's config classes CfgVehicles, CfgAmmo and CfgNonAIVehicles once;
  // later calls do nothing until the bank is cleared (the classes are looked up per type).
  void PreloadConfig();
  // Frees the idle types and forgets every type (types still referenced live on) and the
  // config classes.
  void Clear();
  // Frees every idle type.
  void DrainCache();
  // Number of types the bank can find (live or idle).
  int32_t Size() const;

  // The cache of idle types: a named type whose last reference went is appended with its
  // booked size; a revived or destroyed one leaves it.
  void AddToCache(EntityType *type);
  void RemoveFromCache(EntityType *type);
  const FrameAgedList &Cache() const { return _cache; }

private:
  // The type named name, live or idle, or null.
  EntityType *Find(const char *name) const;
  // A new type of name made by its config class's simulation (not loaded), with the class
  // entry to load it from; null when no config class of the bank has it.
  EntityType *Create(const char *name, const char *shape, ParamEntryHandle &cls);

  AutoArray<LLink<EntityType>> _types; // every type made, weakly; dead links are skipped
  FrameAgedList _cache;                // idle named types, oldest first
  int32_t _loadDepth = 0;              // types being loaded, nested through base classes
  bool _configReady = false;           // the config classes are bound
  bool _destroyed = false;             // the destructor ran (program exit)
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
