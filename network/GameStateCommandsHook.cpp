#include "network/GameStateCommandsHook.h"

#include "network/StartupHook.h"
#include "script/commands/GameStateCommands.h"

namespace
{

void RegisterCommands() { RegisterGameStateCommands(); }

StartupHook CommandsHook(GameStateCommandsHookPriority, RegisterCommands);

} // namespace

void InstallGameStateCommandsHook()
{
  if (!CommandsHook.IsLinked())
    RegisterStartupHook(&CommandsHook);
}
