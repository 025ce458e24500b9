// The banks of the mod folders, the core config and the preloading that the game config
// asks for: what the start-up opens and reads before the world is created (and, for the
// addon and campaign banks, in its user-data step).
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"

class ParamEntry;

// How the banks of one walk over the mod folders are searched and opened.
struct AddonBankSearch
{
  RefString _baseFolder;              // prepended to every mod folder ("" or ".")
  RefString _subFolder;               // the folder inside each mod folder ("dta", "addons", "Campaigns")
  bool _nameIsPrefix = false;         // a bank without a "prefix" property gets its name + "\"
                                      // (else the subfolder, "\", its name and "\")
  bool _collectConfigFolders = false; // folders holding an addon config are collected
  bool _openAtOnce = false;           // the entry table is read when the bank opens
  bool _keepHandle = false;           // the bank's read handle stays open
  bool _verifySignature = false;      // the bank takes part in the data-signature checks
  AutoArray<RefString> _configFolders; // collected folder prefixes, unique (ASCII case ignored)
};

// Opens the banks of one mod folder ("" for the working folder) as search describes: the
// ".pbo" files of base\mod\sub, names lower-cased and taken once, each through the bank
// acceptance (a refused bank is skipped) and, when collecting, the folder scan. A bank file
// that is open already (a second walk over the same folder) is skipped. An unreadable bank
// file ends the program ("Cannot open file '%s'"); a missing folder yields nothing. False,
// so a walk visits every folder.
bool OpenModFolderBanks(const char *modFolder, AddonBankSearch &search);
// Loads the core config of the mod folder ("" for the working folder): "bin\config.cpp" as
// text, else "bin\config.bin" binarized, into the game config, with the global game-data
// namespace; a syntax error ends the program. True when the folder has one (the walk over
// the mod folders stops there).
bool LoadCoreConfigFromModFolder(const char *modFolder);
// Whether the mod folder (empty for the root folder) holds a core config that
// LoadCoreConfigFromModFolder would load.
bool HasCoreConfig(const char *modFolder);

// The start-up's first word on missing content, before the per-key lines that follow from
// it: each folder of the ";"-separated list (the folders the options added) that does not
// exist gives one line naming it.
void ReportMissingModFolders(const char *list);
// One line when no folder of the mod list (nor the root folder) holds a core config; the
// banks of the mod folders are open. True when one does.
bool ReportMissingCoreConfig();

// Walks the class PreloadConfig of the game config: for each value, the class of that name
// in the game config (at the same place below) gets a fast lookup index ("fastFind"), is
// kept loaded (".") or is kept loaded with every class inside it ("*", also an unknown flag,
// which is reported); a missing class is reported.
void PreloadConfigClasses();
// Runs that walk for preload (a class) over target.
void PreloadConfigClass(const ParamEntry &preload, ParamEntry &target);
// Walks the class PreloadTextures of the game config: for each value, the entry of that
// name in the game config names a file that is preloaded as a texture ("\*" as it is, "*"
// with the default texture extension) or a model ("\@*" as it is, "@*" with the default
// model extension); missing entries and unknown flags are reported.
void PreloadTexturesFromConfig();
// Runs that walk for preload (a class) over target.
void PreloadTexturesInClass(const ParamEntry &preload, const ParamEntry &target);
// Loads the texture name (lower-cased) through the engine's texture bank and hands it to
// the bank's preload.
void PreloadTexture(const char *name);
// Loads the model name through the shape bank and preloads the textures and the permanent
// reference of each of its levels.
void PreloadModel(const char *name);
