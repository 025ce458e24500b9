// The addon registry: the addons declared by the CfgPatches classes of the addon configs,
// with the folders they came from; the loading of the addon configs, their order by the
// addons they require (preloaded addons first) and their merge into the game config.
#pragma once

#include "core/AutoArray.h"
#include "core/MapStringToClass.h"
#include "core/RefString.h"

#include <cstdint>

class IParamClassSource;
class ParamFile;

// The program's own version as a version number ("1.10").
constexpr int32_t AppVersionNumber = 1100;

// A version text as a number: the digits before the first point times 1000, plus up to
// three digits after it weighted 100, 10 and 1; the first other character ends the number
// ("1.10" 1100, "1.5" 1500, "2" 2000, "1.0559" 1055). Saturates instead of overflowing.
int32_t ParseVersionNumber(const char *text);

// One registered addon.
struct AddonEntry
{
  RefString _name;   // the class name in CfgPatches, case kept
  RefString _prefix; // the folder its config was found in, ending with a backslash

  using RelocatableTag = void; // handles only

  const char *GetKey() const { return _name.Text(); }
};

// The registry: addon names compared exactly (letter case counts). Lives for the whole run.
using AddonRegistryMap = MapStringToClass<AddonEntry>;
AddonRegistryMap &GetAddonRegistry();
// Empties the registry (at exit; tests).
void ClearAddonRegistry();

// The configs loaded by LoadAddonConfigs and not merged yet; owns them.
class PendingAddonConfigs
{
public:
  PendingAddonConfigs() = default;
  ~PendingAddonConfigs() { Clear(); }
  PendingAddonConfigs(const PendingAddonConfigs &) = delete;
  PendingAddonConfigs &operator=(const PendingAddonConfigs &) = delete;

  // Takes config over; the caller's pointer becomes null.
  void Add(ParamFile *&config);
  // Destroys every config.
  void Clear();
  int32_t Size() const { return _configs.Size(); }
  ParamFile *operator[](int32_t index) const { return _configs[index]; }
  // The configs, in order (MergeAddonConfigs sorts them in place).
  AutoArray<ParamFile *> &Configs() { return _configs; }

private:
  AutoArray<ParamFile *> _configs;
};

// The program's pending configs.
PendingAddonConfigs &GetPendingAddonConfigs();

// For each folder prefix (ending with a backslash, or empty) in order: loads its string
// table into "Global", then its "config.cpp" (else "config.bin"); a config whose CfgPatches
// registers is named after its first patch entry and joins the pending configs.
void LoadAddonConfigs(const AutoArray<RefString> &prefixes);
// Checks the CfgPatches of config and registers its addon names under prefix. False (the
// config is rejected) without CfgPatches, with an empty one, or when an entry requires a
// newer program version (entries registered before it stay). A name registered already
// keeps its first folder and is reported; the config is still accepted.
bool RegisterAddonPatches(const char *prefix, const ParamFile &config);
// The name of the first class of the config's CfgPatches; "" when there is none.
RefString GetAddonName(const ParamFile &config);
// The name of entry 0 of the config's CfgPatches, of any kind; "" when it has none.
RefString GetFirstPatchName(const ParamFile &config);
// The owner of an addon config read from fileName: one that never unloads for text, one
// that reads classes again from the file (rooted in the game config) when binarized.
IParamClassSource *CreateAddonConfigOwner(const char *fileName, bool binarized);
// Orders the pending configs (folder order of CompareConfigFolders, preloaded addons first, every config after the
// configs it requires) and merges them into the game config, then binds every value of the
// game config to it. A cycle of requirements is a fatal error naming an addon of the cycle;
// then nothing is merged and false is returned. The caller empties the pending configs.
bool MergeAddonConfigs();
// Appends, for every registered addon, its name, " in " and the name of the bank that
// brought it (the crash report's addon list).
void CollectAddonReportItems(AutoArray<RefString> &items);
