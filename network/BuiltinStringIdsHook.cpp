#include "network/BuiltinStringIdsHook.h"

#include "config/BuiltinStringIds.h"
#include "network/StartupHook.h"

namespace
{

StartupHook BuiltinStringIdsHook(BuiltinStringIdsHookPriority, RegisterBuiltinStringIds);

} // namespace

void InstallBuiltinStringIdsHook()
{
  if (!BuiltinStringIdsHook.IsLinked())
    RegisterStartupHook(&BuiltinStringIdsHook);
}
