// The banks of the mod folders, the core config and the preloading that the game config
// asks for: what the start-up opens and reads before the world is created.
// Stand-in: no bank is opened, no core config read and nothing preloaded yet.
#pragma once

#include "core/RefString.h"

// How the banks of one folder are searched and opened.
struct AddonBankSearch
{
  RefString _baseFolder;        // prefix of the folder searched ("" at start-up)
  RefString _subFolder;         // the folder inside each mod folder ("dta" at start-up)
  bool _nameIsPrefix = false;   // a bank without a "prefix" property is named after its file
  bool _openAtOnce = false;     // the entry table is read when the bank opens
  bool _keepHandle = false;     // the bank's read handle stays open
  bool _verifySignature = false; // the bank takes part in the data-signature checks
  bool _collectConfigFolders = false; // folders holding a config are collected
};

// Opens the banks of one mod folder ("" for the working folder) as the search describes.
void OpenModFolderBanks(const char *modFolder, const AddonBankSearch &search);
// Loads the core config ("config.cpp" or "config.bin" in the folder's "bin") into the game
// config; true when the folder had one (the walk over the mod folders stops there).
bool LoadCoreConfigFromModFolder(const char *modFolder);
// Loads the textures and models that the class PreloadTextures of the game config names.
void PreloadTexturesFromConfig();
// Keeps loaded, or indexes, the config classes that the class PreloadConfig names.
void PreloadConfigClasses();
