// The evaluator through which config files compute expressions with the script language:
// enumeration values, "__EVAL" values, "__EXEC" lines and raw values read as numbers or
// text, each file with a local variable space of its own; and the service that creates it.
#pragma once

#include "config/EvaluatorFunctions.h"
#include "core/RefCount.h"
#include "core/RefString.h"
#include "script/GameDataNamespace.h"
#include "script/GameVarSpace.h"

#include <cstdint>

// A config file's evaluator: expressions run on the global script state with the file's
// variables as local space and global names in the namespace the parse was given.
class GameStateEvaluator : public Evaluator
{
public:
  // An evaluator whose variables hang below parent (may be null), with global names in
  // space (may be null: the state's default then applies).
  GameStateEvaluator(GameVarSpace *parent, GameDataNamespace *space, bool serialize);

  // Pushes an evaluation context over the file's variables.
  void BeginContext() override;
  // Pops that context.
  void EndContext() override;
  // Empties the file's variables.
  void ClearVariables() override;
  // The number of an expression, in the file's context. An expression that gives nothing
  // or nil gives 0 and the record "Cannot evaluate value" in the current error scope.
  float EvaluateFloat(const char *text) override;
  // The number of an expression in whatever context is current; 0 for nothing.
  float EvaluateFloatPlain(const char *text) override;
  // The string of an expression that gives a string, else its text ("<null>" for nothing).
  RefString EvaluateString(const char *text) override;
  // Runs statements in the current context for their effect.
  void Execute(const char *text) override;
  // Assigns a number variable (an enumeration value): a local of the file with forceLocal.
  void SetVariable(const char *name, float value, bool readOnly, bool forceLocal) override;

  // Number of the file's variables.
  int32_t GetVariableCount() const { return _variables._variables.ItemCount(); }
  // The number of the file's variable name (any case); false when there is none.
  bool GetVariable(const char *name, float &value) const;

  // Writes the file's variables: the count as a 32-bit little-endian integer, then per
  // variable its name with a terminating zero and its number rounded to an integer
  // (RoundToInt32) as a 32-bit little-endian integer.
  void SaveVariables(SerializeBinStream &f) override;
  // Empties the variables and reads a table written by SaveVariables as read-only numbers.
  // A count that the remaining bytes cannot hold, or a name or value cut short, stops at
  // once: the variables stay empty, a log line is written and the stream's error is
  // LSUnsupportedFormat.
  void LoadVariables(SerializeBinStream &f) override;

  // value rounded by toInt: to the nearest integer, ties to even; beyond the 32-bit range
  // it saturates, NaN gives 0.
  static int32_t RoundToInt32(float value);

private:
  // Assigns in the file's context whether or not it is open.
  template <class Func> void InContext(Func &&func);

  Ref<GameDataNamespace> _namespace; // where global names are read and written; may be null
  GameVarSpace _variables;           // the file's variables
};

// The service that creates GameStateEvaluator objects.
class GameStateEvaluatorFunctions : public EvaluatorFunctions
{
public:
  constexpr GameStateEvaluatorFunctions() = default;
  Evaluator *CreateEvaluator(GameVarSpace *parent, GameDataNamespace *space, bool serialize) override;
};

// Installs GameStateEvaluatorFunctions as the config tree's evaluator service for the rest of
// the run (the start-up does it before the first config is read); at exit the neutral
// service comes back.
void InstallGameStateEvaluatorFunctions();
