// The core language: the vocabulary every script state knows before any other subsystem
// adds its commands (the 14 core types, 56 unary functions, 49 binary operators with their
// priorities, 6 nular operators and 12 call-stack kinds, each table in registration order).
// Static initialisation builds the tables, installs them as the core language tables of
// GameState, and then builds the program's global script state (GGameState) with the
// static "default" namespace registered in it; an exit handler destroys the state.
#pragma once

#include "script/GameState.h"

#include <cstdint>

// The numbers of core entries.
inline constexpr int32_t CoreFunctionCount = 56;
inline constexpr int32_t CoreOperatorCount = 49;
inline constexpr int32_t CoreNularCount = 6;

// The core language tables (the same ones GetCoreLanguageTables gives once they are installed).
const GameStateTables &GetCoreTables();
