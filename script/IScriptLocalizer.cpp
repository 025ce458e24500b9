#include "script/IScriptLocalizer.h"

namespace
{

IScriptLocalizer *InstalledLocalizer = nullptr;

} // namespace

IScriptLocalizer *SetScriptLocalizer(IScriptLocalizer *localizer)
{
  IScriptLocalizer *old = InstalledLocalizer;
  InstalledLocalizer = localizer;
  return old;
}

RefString LocalizeScriptText(const char *key)
{
  if (InstalledLocalizer)
    return InstalledLocalizer->Localize(key);
  return RefString(key);
}
