// The product information: where user profiles live and the file extensions of saves,
// profiles, wizard missions and addons, read by the start-up from "\product.cpp" or
// "\product.bin" in the product folder "dta".
// Stand-in: the values and their keys exist; the product files are not read yet.
#pragma once

#include "core/RefString.h"

class GameDataNamespace;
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
// Loads the product information of folder into file ("\product.cpp" before
// "\product.bin"); false when neither could be read.
bool LoadProductInfo(ParamFile &file, GameDataNamespace *space, const char *folder);
// The current working directory; empty when it cannot be read or is 260 bytes or longer.
RefString GetWorkingDirectory();
