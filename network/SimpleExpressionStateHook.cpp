#include "network/SimpleExpressionStateHook.h"

#include "network/StartupHook.h"
#include "script/expression/SimpleExpressionState.h"

namespace
{

StartupHook SimpleExpressionHook(SimpleExpressionState::HookPriority, SimpleExpressionState::Init);

} // namespace

void InstallSimpleExpressionStateHook()
{
  if (!SimpleExpressionHook.IsLinked())
    RegisterStartupHook(&SimpleExpressionHook);
}
