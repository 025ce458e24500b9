// The start-up hook that registers the config system's built-in string identifiers. It lives
// with the hook list, which config/ cannot include; the start-up installs it before it runs
// the hooks.
#pragma once

// Puts the hook of RegisterBuiltinStringIds (priority BuiltinStringIdsHookPriority) into the
// start-up hook list; a second call changes nothing.
void InstallBuiltinStringIdsHook();
