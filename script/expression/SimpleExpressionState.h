// The simple-expression state: a script state of its own with the core language, the
// EXPRESSION type and the EXPRESSION overloads of "+", "-", "*", "/", "min", "max",
// "randomGen", "factor" and "interpolate", which build steps instead of computing.
#pragma once

#include <cstdint>

class GameState;

class SimpleExpressionState
{
public:
  // Priority of the start-up hook that builds the state.
  static constexpr int32_t HookPriority = 2;

  // Builds the state (replacing and destroying any previous one); the start-up hook.
  static void Init();
  // The state, or null before Init.
  static GameState *Get();
};
