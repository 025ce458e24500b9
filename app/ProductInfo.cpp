#include "app/ProductInfo.h"

#include "config/ParamFile.h"
#include "core/AppFrameFunctions.h"
#include "core/MemFunctions.h"
#include "core/UnixPath.h"
#include "files/FileOnDisk.h"
#include "script/GameDataNamespace.h"
#include "script/GameState.h"

#include <unistd.h>

namespace
{

const size_t MaxWorkingDirectory = 260; // bytes with the terminating NUL

// The values before the product information is read.
const char *const ProductDefaults[ProductKeyCount] = {"JNQ Core Engine", "JNQ Core Engine Other Profiles", "fps", "cfg",
                                                      "par", "pbo"};

struct ProductValues
{
  RefString _values[ProductKeyCount] = {ProductDefaults[0], ProductDefaults[1], ProductDefaults[2],
                                        ProductDefaults[3], ProductDefaults[4], ProductDefaults[5]};
  RefString _scriptsFolder{"scripts\\"};
  RefString _productFolder{"dta"};
};

ProductValues &Values()
{
  static NoDestroy<ProductValues> values;
  return values._value;
}

} // namespace

const char *const ProductKeyNames[ProductKeyCount] = {"profilePathDefault",     "profilePathCommon",
                                                      "extensionSave",          "extensionProfile",
                                                      "extensionWizardMission", "extensionAddon"};

RefString GetProductValue(ProductKey key) { return Values()._values[key]; }

void SetProductValue(ProductKey key, const RefString &value) { Values()._values[key] = value; }

RefString GetProfilePathDefault() { return GetProductValue(ProductProfilePathDefault); }
RefString GetProfilePathCommon() { return GetProductValue(ProductProfilePathCommon); }
RefString GetExtensionSave() { return GetProductValue(ProductExtensionSave); }
RefString GetExtensionProfile() { return GetProductValue(ProductExtensionProfile); }
RefString GetExtensionWizardMission() { return GetProductValue(ProductExtensionWizardMission); }
RefString GetExtensionAddon() { return GetProductValue(ProductExtensionAddon); }
RefString GetScriptsFolder() { return Values()._scriptsFolder; }
void SetScriptsFolder(const RefString &folder) { Values()._scriptsFolder = folder; }
RefString GetProductFolder() { return Values()._productFolder; }
int32_t GetDistributionId() { return 0; }

bool LoadProductInfo(ParamFile &file, GameDataNamespace *space, const char *folder)
{
  RefString text = RefString(folder) + "\\product.cpp";
  if (FileExistsOnDisk(text.Text()))
  {
    file.Parse(text.Text(), nullptr, nullptr, space);
    return true;
  }
  RefString binary = RefString(folder) + "\\product.bin";
  if (FileExistsOnDisk(binary.Text()))
  {
    file.ParseBin(binary.Text(), nullptr, nullptr, space);
    return true;
  }
  return false;
}

void ReadProductKeys(const ParamEntry &product)
{
  for (int32_t key = 0; key < ProductKeyCount; key++)
  {
    RefString value = (product >> ProductKeyNames[key])->GetValue();
    // The profile folders come from content: one that could leave the working folder (an
    // absolute path, a "..") is not taken.
    bool isPath = key == ProductProfilePathDefault || key == ProductProfilePathCommon;
    if (isPath && !value.IsEmpty() && !IsSafeContentPath(value.Text(), size_t(value.GetLength())))
    {
      LogLine("Product value %s '%s' is not a content path: using '%s'", ProductKeyNames[key], value.Text(),
              ProductDefaults[key]);
      value = RefString(ProductDefaults[key]);
    }
    SetProductValue(ProductKey(key), value);
  }
}

void ReadProductInformation(const char *folder, const RefString &fallback)
{
  Ref<GameDataNamespace> space = new GameDataNamespace(GGameState, "", false);
  ParamFile *product = new ParamFile();
  if (!LoadProductInfo(*product, space.GetRef(), folder) && !fallback.IsEmpty() &&
      LoadProductInfo(*product, space.GetRef(), (fallback + "\\" + folder).Text()))
  {
    // The fallback is the operating system's own path (the working directory): used as it is.
    if (chdir(fallback.Text()) != 0)
      LogLine("Cannot change the working directory to %s", fallback.Text());
  }
  ReadProductKeys(*product);
  delete product;
}

RefString GetWorkingDirectory()
{
  char buffer[MaxWorkingDirectory];
  size_t length = GetCurrentDirectoryUnix(sizeof buffer, buffer);
  if (length == 0 || length >= sizeof buffer)
    return RefString();
  return RefString(buffer);
}
