#include "config/LocalizeStringFunctions.h"

#include "core/MemFunctions.h"

namespace
{

constinit NoDestroy<LocalizeStringFunctions> DefaultLocalizeStringFunctions;

} // namespace

LocalizeStringFunctions *GlobalLocalizeStringFunctions = &DefaultLocalizeStringFunctions._value;

RefString LocalizeStringFunctions::Localize(const char *key) { return RefString(key); }

LocalizeStringFunctions *SetLocalizeStringFunctions(LocalizeStringFunctions *functions)
{
  LocalizeStringFunctions *old = GlobalLocalizeStringFunctions;
  GlobalLocalizeStringFunctions = functions ? functions : &DefaultLocalizeStringFunctions._value;
  return old;
}
