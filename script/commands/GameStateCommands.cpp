#include "script/commands/GameStateCommands.h"

void RegisterGameStateCommands(GameState &state, const GameStateTables &commands)
{
  state.SetUseDefaultNamespace(false);
  for (int32_t i = 0; i < commands._typeCount; i++)
    state.NewType(commands._types[i]);
  state.NewFunctions(commands._functions, commands._functionCount);
  state.NewOperators(commands._operators, commands._operatorCount);
  state.NewNularOps(commands._nulars, commands._nularCount);
  for (int32_t i = 0; i < commands._callStackKindCount; i++)
    state.NewCallStackKind(commands._callStackKinds[i]);
}
