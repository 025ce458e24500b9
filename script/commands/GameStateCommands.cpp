#include "script/commands/GameStateCommands.h"

#include "core/MemFunctions.h"
#include "script/commands/GameDataObject.h"
#include "script/scripts/Script.h"

namespace
{

// The tables, built on first use: their entries read type records defined elsewhere.
struct CommandTables
{
  const GameTypeType *_types[1] = {&GObjectTypeRecord};
  UnaryOperatorEntry _functions[1] = {UnaryOperatorEntry(GameNothing, "goto", &ScriptGoToCommand, GameString)};
  NularOperatorEntry _nulars[1] = {NularOperatorEntry(GameNothing, "exit", &ScriptExitCommand)};
  GameStateTables _tables{_types, 1, _functions, 1, nullptr, 0, _nulars, 1, nullptr, 0};
};

} // namespace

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

const GameStateTables &GetGameStateCommandTables()
{
  static NoDestroy<CommandTables> tables;
  return tables._value._tables;
}

void RegisterGameStateCommands()
{
  // Start-up may run its hooks more than once in one process (tests do).
  static GameState *registered = nullptr;
  if (!GGameState || registered == GGameState)
    return;
  registered = GGameState;
  RegisterGameStateCommands(*GGameState, GetGameStateCommandTables());
}
