// The start-up hook that registers the script command library into the global script state.
// It lives with the hook list, which script/ cannot include; the start-up installs it before
// it runs the hooks.
#pragma once

// Puts the hook of RegisterGameStateCommands (priority GameStateCommandsHookPriority) into the
// start-up hook list; a second call changes nothing.
void InstallGameStateCommandsHook();
