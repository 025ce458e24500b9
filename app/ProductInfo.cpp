#include "app/ProductInfo.h"

#include "core/MemFunctions.h"
#include "core/UnixPath.h"

namespace
{

const size_t MaxWorkingDirectory = 260; // bytes with the terminating NUL

struct ProductValues
{
  RefString _values[ProductKeyCount] = {"JNQ Core Engine", "JNQ Core Engine Other Profiles", "fps", "cfg", "par",
                                        "pbo"};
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

bool LoadProductInfo(ParamFile &, GameDataNamespace *, const char *) { return false; }

RefString GetWorkingDirectory()
{
  char buffer[MaxWorkingDirectory];
  size_t length = GetCurrentDirectoryUnix(sizeof buffer, buffer);
  if (length == 0 || length >= sizeof buffer)
    return RefString();
  return RefString(buffer);
}
