// The product information: where user profiles live and the file extensions of saves,
// profiles, wizard missions and addons, read by the start-up from "\product.cpp" or
// "\product.bin" in the product folder "dta" and kept in process-wide strings.
#pragma once

#include "core/RefString.h"

#include <cstdint>

class GameDataNamespace;
class ParamEntry;
class ParamFile;

// The product values, in the order the start-up reads them.
enum ProductKey
{
  ProductProfilePathDefault,
  ProductProfilePathCommon,
  ProductExtensionSave,
  ProductExtensionProfile,
  ProductExtensionWizardMission,
  ProductExtensionAddon,
  ProductKeyCount
};
// The config key of each value ("profilePathDefault", ...).
extern const char *const ProductKeyNames[ProductKeyCount];

// A product value; before the start-up reads it, its built-in default.
RefString GetProductValue(ProductKey key);
// Sets a product value.
void SetProductValue(ProductKey key, const RefString &value);

// The getters of the six values.
RefString GetProfilePathDefault();
RefString GetProfilePathCommon();
RefString GetExtensionSave();
RefString GetExtensionProfile();
RefString GetExtensionWizardMission();
RefString GetExtensionAddon();
// The folder of script files, "scripts\" until the start-up takes the game config's
// "scriptsPath" (not a product key).
RefString GetScriptsFolder();
void SetScriptsFolder(const RefString &folder);
// The product folder, "dta".
RefString GetProductFolder();
// The distribution number: 0.
int32_t GetDistributionId();

// Loads the product information of folder into file: folder + "\product.cpp" as config
// text when it exists on disk, else folder + "\product.bin" as a binarized config. True
// when either file exists, whatever its parse reports; false when neither does.
bool LoadProductInfo(ParamFile &file, GameDataNamespace *space, const char *folder);
// Sets the six values from product, in key order: each key's text, or "" for a missing
// key (the lookup logs "No entry '%s'." and the empty entry "'%s' is not a value").
void ReadProductKeys(const ParamEntry &product);
// The start-up's product step: loads the product information from folder, else from
// fallback + "\" + folder (fallback not empty), which on success becomes the working
// directory; then reads the six values (from an empty config when nothing was found).
void ReadProductInformation(const char *folder, const RefString &fallback);
// The current working directory; empty when it cannot be read or is 260 bytes or longer.
RefString GetWorkingDirectory();
