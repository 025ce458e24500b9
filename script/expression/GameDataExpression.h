// GameDataExpression: the script value of type EXPRESSION that the simple-expression state
// builds while it compiles a formula: the steps computed so far.
#pragma once

#include "script/GameData.h"
#include "script/GameType.h"
#include "script/expression/SimpleExpression.h"

// The EXPRESSION record (name "EXPRESSION", display text "Expression") and its type.
extern const GameTypeType GExpressionTypeRecord;
extern const GameType GameExpression;

class GameDataExpression : public GameData
{
public:
  GameDataExpression() = default;
  explicit GameDataExpression(const SimpleExpressionSteps &steps) : _steps(steps) {}

  // The creator of the EXPRESSION record: no steps.
  static GameData *CreateObject(ParamArchive *archive);
  const GameType &GetType() const override;
  // "Simple expression code".
  RefString GetString() const override;
  RefString GetText() const override;
  // A copy of the steps.
  GameData *Clone() const override;
  // Only the same value object.
  bool IsEqualTo(const GameData *other) const override { return other == this; }
  const char *GetTypeName() const override { return "expression"; }

  SimpleExpressionSteps _steps; // the formula's steps
};
