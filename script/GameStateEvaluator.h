// The evaluator through which config files compute expressions and keep their variables.
// Stand-in: numbers and number variables only (no expressions yet).
#pragma once

#include "config/EvaluatorFunctions.h"
#include "core/AutoArray.h"
#include "core/RefString.h"

#include <cstdint>

// A config file's evaluator over its own table of number variables.
class GameStateEvaluator : public Evaluator
{
  struct Variable
  {
    using RelocatableTag = void; // a handle and a number
    RefString _name;
    float _value = 0;
  };
  AutoArray<Variable> _variables; // in the order they were first set

public:
  // The parent variable space, namespace and serialization flag are not used yet.
  GameStateEvaluator(GameVarSpace *parent, GameDataNamespace *space, bool serialize);

  // Empties the variable table.
  void ClearVariables() override;
  // A number or the name of a variable; anything else records "Cannot evaluate value" in the
  // open error scope and gives 0.
  float EvaluateFloat(const char *text) override;
  // The same without recording anything.
  float EvaluateFloatPlain(const char *text) override;
  // The printed form ("%g") of the number; "" when the text has no value.
  RefString EvaluateString(const char *text) override;
  // Sets a number variable (names compare without regard to ASCII case).
  void SetVariable(const char *name, float value, bool readOnly, bool forceLocal) override;

  // Number of variables.
  int32_t GetVariableCount() const { return _variables.Size(); }
  // The value of the variable named name; false when there is none.
  bool GetVariable(const char *name, float &value) const;

  // Writes the variable table: the count as a 32-bit little-endian integer, then per
  // variable its name with a terminating zero and its value rounded to the nearest integer
  // (ties to even, saturated) as a 32-bit little-endian integer.
  void SaveVariables(SerializeBinStream &f) override;
  // Empties the table and reads one written by SaveVariables. A count that the remaining
  // bytes cannot hold, or a name or value cut short, leaves the table empty, logs and sets
  // the stream's error to LSUnsupportedFormat.
  void LoadVariables(SerializeBinStream &f) override;

  // value rounded to the nearest integer, ties to even; beyond the 32-bit range it saturates,
  // NaN gives 0.
  static int32_t RoundToInt32(float value);

private:
  // The number of text; false when it has none.
  bool Evaluate(const char *text, float &value) const;
};

// The service that creates GameStateEvaluator objects.
class GameStateEvaluatorFunctions : public EvaluatorFunctions
{
public:
  constexpr GameStateEvaluatorFunctions() = default;
  Evaluator *CreateEvaluator(GameVarSpace *parent, GameDataNamespace *space, bool serialize) override;
};

// Installs GameStateEvaluatorFunctions as the config tree's evaluator service (at start-up).
void InstallGameStateEvaluatorFunctions();
