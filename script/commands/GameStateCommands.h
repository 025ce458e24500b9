// The registration of the engine's script command library into a script state at start-up:
// its types, unary functions, binary operators, nular operators and call-stack kinds, each
// in table order. The command table entries are built by the constructors of
// UnaryOperatorEntry, BinaryOperatorEntry and NularOperatorEntry (script/GameOperators.h).
#pragma once

#include "script/GameState.h"

// Turns the state's fallback to the "default" namespace off (every evaluation must then be
// given a namespace) and registers commands into it in table order. The program calls it
// for the global state (GGameState). Stand-in: the command library's own tables do not exist
// yet, so it registers whatever tables it is given.
void RegisterGameStateCommands(GameState &state, const GameStateTables &commands);

// The command library's tables: so far the type OBJECT and the commands "goto" (a string: the
// label) and "exit" of line-based scripts. Not yet: the engine's other types and commands.
const GameStateTables &GetGameStateCommandTables();
// Registers the command library's tables into the global state (GGameState), once per
// state; the start-up runs it as a start-up hook of priority GameStateCommandsHookPriority.
void RegisterGameStateCommands();
inline constexpr int32_t GameStateCommandsHookPriority = 2;
