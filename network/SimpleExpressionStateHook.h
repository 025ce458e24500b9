// The start-up hook that builds the simple-expression state. It lives with the hook list,
// which script/ cannot include; the start-up installs it before it runs the hooks.
#pragma once

// Puts the hook of SimpleExpressionState::Init (priority SimpleExpressionState::HookPriority)
// into the start-up hook list; a second call changes nothing.
void InstallSimpleExpressionStateHook();
